#pragma once

#include "focusring.h"

#include <QImage>
#include <QWidget>

#include "pixelsink.h"

// The overview disc as the keyboard and assistive technology reach it: a focusable square over
// the map that lets the mouse through to the window. While it has focus, a small crosshair
// shows over the map, drawn on top of it (and, when the focus came from the keyboard, a ring
// around the disc): the arrows move it one map pixel (eight with Shift) and keep it on the
// disc; Enter zooms in there as a left press at that window pixel would, Shift+Enter and
// Backspace zoom out as a right press would, and with Ctrl each zooms by 16 (so here Ctrl+Enter
// zooms rather than creates). Assistive technology sees the image "Overview
// map", described by the window it shows, with the actions "Zoom in at the crosshair" and
// "Zoom out at the crosshair".
//
// It also holds the map itself: the pixels the surface compilation plots, on a layer of the
// 75 x 75 square around the disc, transparent where nothing is plotted, so that a repaint of
// the window does not erase them.
class OverviewDisc : public QWidget, public PixelSink {
    Q_OBJECT

public:
    static QString ZoomInAction() { return QStringLiteral("Zoom in at the crosshair"); }
    static QString ZoomOutAction() { return QStringLiteral("Zoom out at the crosshair"); }

    explicit OverviewDisc(QWidget* parent);

    QPoint Crosshair() const; // in window pixels
    // Puts the crosshair back on the disc's centre pixel, the one nearest the point a zoom has
    // just centred the map on.
    void CentreCrosshair();
    // A press of `button` at the crosshair, as the mouse would give it there.
    // With Ctrl, the zoom is by 16, as Ctrl held on a click is.
    void PressAt(Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {});

    // PixelSink: one pixel of the map, at window pixel (x, y), in the 0x00BBGGRR layout.
    void PlotPixel(int x, int y, uint32_t colour) override;
    // The pixels plotted since the last call, in window pixels, which a repaint of the window
    // must include to show them; empty when there are none.
    QRect TakePlotted();

signals:
    // A press on the disc at a window pixel, as the mouse would give it.
    void Pressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at);
    // The crosshair has moved to a window pixel.
    void CrosshairMoved(QPoint at);
    // An arrow asked the crosshair to leave the disc: it stays where it is.
    void EdgeReached();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Move(int dx, int dy);

    QImage m_layer;          // the map's pixels, transparent where unplotted
    QRect m_plotted;         // plotted pixels not yet on screen, in window pixels
    QPoint m_crosshair;      // in this widget's pixels, which are the map's
    FocusVisibility m_focus; // whether the focus is shown
};
