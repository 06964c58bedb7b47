#include "overviewdisc.h"

#include <QKeyEvent>
#include <QPainter>

#include "focusring.h"
#include "overviewmap.h"
#include "panellayout.h"

namespace {

constexpr int kShiftStep = 8; // map pixels per arrow with Shift
constexpr int kArm = 3;       // the crosshair's arms, in pixels beside the pixel they point at

bool OwnKey(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
        return true;
    default:
        return false;
    }
}

} // namespace

OverviewDisc::OverviewDisc(QWidget* parent)
    : QWidget(parent), m_crosshair(panel::kDiscCentreX - panel::kPlotOriginX,
                                   panel::kDiscCentreY - panel::kPlotOriginY)
{
    setObjectName(QStringLiteral("OverviewDisc"));
    setGeometry(panel::kPlotOriginX, panel::kPlotOriginY, panel::kMapSide, panel::kMapSide);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents); // presses reach the window, as before
    setAttribute(Qt::WA_NoSystemBackground);
    setAccessibleName(QStringLiteral("Overview map"));
}

QPoint OverviewDisc::Crosshair() const
{
    return pos() + m_crosshair;
}

bool OverviewDisc::event(QEvent* event)
{
    // While the disc has focus, its keys are its own, not the window's shortcuts.
    if (event->type() == QEvent::ShortcutOverride && OwnKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void OverviewDisc::keyPressEvent(QKeyEvent* event)
{
    const int step = (event->modifiers() & Qt::ShiftModifier) ? kShiftStep : 1;
    switch (event->key()) {
    case Qt::Key_Left:
        Move(-step, 0);
        break;
    case Qt::Key_Right:
        Move(step, 0);
        break;
    case Qt::Key_Up:
        Move(0, -step);
        break;
    case Qt::Key_Down:
        Move(0, step);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit Pressed((event->modifiers() & Qt::ShiftModifier) ? Qt::RightButton : Qt::LeftButton,
                     Crosshair());
        break;
    case Qt::Key_Backspace:
        emit Pressed(Qt::RightButton, Crosshair());
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
}

// Moves the crosshair by up to (dx, dy), as far as it stays on the disc.
void OverviewDisc::Move(int dx, int dy)
{
    for (int scale = std::max(std::abs(dx), std::abs(dy)); scale > 0; --scale) {
        const QPoint to = m_crosshair + QPoint(dx == 0 ? 0 : (dx > 0 ? scale : -scale),
                                               dy == 0 ? 0 : (dy > 0 ? scale : -scale));
        if (OnOverviewDisc(pos().x() + to.x(), pos().y() + to.y())) {
            m_crosshair = to;
            update();
            return;
        }
    }
}

void OverviewDisc::paintEvent(QPaintEvent*)
{
    if (!hasFocus()) {
        return; // the map beneath shows as it is
    }
    QPainter painter(this);
    if (m_focusVisible) { // the ring around the disc, as around a focused hot area
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(QRgb(panel::kTeal)), 2.0));
        const QPointF centre(panel::kDiscCentreX - panel::kPlotOriginX + 0.5,
                             panel::kDiscCentreY - panel::kPlotOriginY + 0.5);
        painter.drawEllipse(centre, panel::kDiscHoleRadius + 1, panel::kDiscHoleRadius + 1);
        painter.restore();
    }
    const QPoint c = m_crosshair;
    const QColor dark(0, 0, 0), light(QRgb(panel::kTeal));
    // Four arms around the pixel it points at, which stays visible; a dark outline keeps them
    // readable on bright blue.
    const QRect arms[] = {
        QRect(c.x() - kArm, c.y(), kArm - 1, 1), QRect(c.x() + 2, c.y(), kArm - 1, 1),
        QRect(c.x(), c.y() - kArm, 1, kArm - 1), QRect(c.x(), c.y() + 2, 1, kArm - 1)};
    for (const QRect& arm : arms) {
        painter.fillRect(arm.adjusted(-1, -1, 1, 1), dark);
    }
    for (const QRect& arm : arms) {
        painter.fillRect(arm, light);
    }
}

void OverviewDisc::focusInEvent(QFocusEvent* event)
{
    m_focusVisible = FocusFromKeyboard(event->reason());
    QWidget::focusInEvent(event);
    update();
}

void OverviewDisc::focusOutEvent(QFocusEvent* event)
{
    m_focusVisible = false;
    QWidget::focusOutEvent(event);
    update();
}
