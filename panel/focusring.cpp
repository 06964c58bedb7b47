/*
 * Tracks whether a widget's focus should be shown, and draws the ring that shows it. FocusIn and
 * FocusOut update a single flag from the focus reason, and widgets call DrawFocusRing from their
 * paint events while that flag is set.
 */
#include "focusring.h"

#include <QPainter>
#include <QPen>
#include <QRectF>

#include "panellayout.h"

namespace {

// Focus that leaves or comes back with the window's activation, not by a person's move.
bool WithTheWindow(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

} // namespace

void FocusVisibility::FocusIn(Qt::FocusReason reason)
{
    // Activation changes leave the flag untouched, so a ring shown before a dialog opened shows
    // again once it closes.
    if (!WithTheWindow(reason)) {
        m_visible = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                    reason == Qt::ShortcutFocusReason;
    }
}

void FocusVisibility::FocusOut(Qt::FocusReason reason)
{
    if (!WithTheWindow(reason)) {
        m_visible = false;
    }
}

void DrawFocusRing(QPainter& painter, const QRectF& area, qreal cornerRadius)
{
    constexpr qreal kWidth = 2.0; // px
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(QRgb(panel::kTeal)), kWidth));
    painter.setBrush(Qt::NoBrush);
    // The pen straddles its outline, so insetting half its width keeps the stroke inside area; the
    // radius shrinks equally to stay concentric.
    const qreal inset = kWidth / 2;
    painter.drawRoundedRect(area.adjusted(inset, inset, -inset, -inset), cornerRadius - inset,
                            cornerRadius - inset);
    painter.restore();
}
