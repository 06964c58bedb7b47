#pragma once

#include <QLabel>

#include "panellayout.h"

// A text label of bar characters over a painted slot, and everything it knows of itself: its
// font, how far it can go, and what it tells assistive technology.
// - A marker shows the position of a setting on its slider: n spaces, then one bar character.
//   Assistive technology reads it as a slider over the setting's own values (a marker at
//   position n stands for minimum + n * step), with a text such as "iterations 40"; its
//   increase and decrease ask for one step of the setting's command.
// - A progress bar grows by one bar character per step of its work, to `steps` characters.
//   Assistive technology reads it as a progress bar whose value follows the characters shown.
class BarLabel : public QLabel {
    Q_OBJECT

public:
    // What a marker stands for: the setting's value at position 0, its step, its last
    // position, and the word that names the number ("iterations").
    struct Scale {
        int minimum;
        int step;
        int positions;
        const char* word;
    };

    static BarLabel* Marker(const panel::Bar& place, const Scale& scale, QWidget* parent);
    static BarLabel* Progress(const panel::Bar& place, int steps, QWidget* parent);

    // Shows the text, which shows `length` (the characters of a progress bar, the position of a
    // marker's bar), and tells assistive technology of the new value.
    void SetBarText(const QString& text, int length);

    bool IsMarker() const { return m_marker; }
    int Position() const { return m_length; } // a marker's spaces; a progress bar's characters
    int Value() const; // the setting's value at the marker, or the progress bar's length
    int Minimum() const { return m_scale.minimum; }
    int Maximum() const { return m_scale.minimum + m_scale.positions * m_scale.step; }
    int Step() const { return m_scale.step; }
    QString ValueText() const; // "iterations 40", "12 of 25"

signals:
    // Assistive technology asks for the setting one step up (+1) or down (-1).
    void StepRequested(int direction);

private:
    BarLabel(const panel::Bar& place, bool marker, const Scale& scale, QWidget* parent);

    bool m_marker;
    Scale m_scale;
    int m_length = 0; // what the text shows
};
