#pragma once

#include <QWidget>

// Where the program speaks: an invisible notification that assistive technology hears whenever
// it is told something, whatever has the focus. The results of keys and clicks go through
// here ("distance 240", "created, centre −0.5 + 0 i, width 4").
class Announcer : public QWidget {
    Q_OBJECT

public:
    explicit Announcer(QWidget* parent);

    void Say(const QString& text);
    const QString& LastSaid() const { return m_said; }

private:
    QString m_said;
};
