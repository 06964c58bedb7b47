#include "overviewdisc.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <utility>

#include "accessiblefactory.h"
#include "focusring.h"
#include "panellayout.h"
#include "pixelsink.h"

namespace {

constexpr int kShiftStep = 8; // map pixels per arrow with Shift
constexpr int kArm = 3;       // the crosshair's arms, in pixels beside the pixel they point at

bool OwnKey(const QKeyEvent& key)
{
    if (key.modifiers() & Qt::AltModifier) {
        return false; // Alt+Left is the way back wherever the focus is
    }
    if (key.modifiers() & Qt::ControlModifier) {
        // A zoom by 16 at the crosshair; the other Ctrl keys are the window's.
        return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter ||
               key.key() == Qt::Key_Backspace;
    }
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

// The disc: an image that zooms in or out at its crosshair.
class DiscAccessible final : public QAccessibleWidget {
public:
    explicit DiscAccessible(OverviewDisc* disc) : QAccessibleWidget(disc, QAccessible::Graphic) {}

    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() +
               QStringList{OverviewDisc::ZoomInAction(), OverviewDisc::ZoomOutAction()};
    }
    QString localizedActionDescription(const QString& name) const override
    {
        if (name == OverviewDisc::ZoomInAction()) {
            return QStringLiteral("Zoom in by 2 around the point under the crosshair");
        }
        if (name == OverviewDisc::ZoomOutAction()) {
            return QStringLiteral("Zoom out by 2 around the point under the crosshair");
        }
        return QAccessibleWidget::localizedActionDescription(name);
    }
    void doAction(const QString& name) override
    {
        auto* disc = static_cast<OverviewDisc*>(widget());
        if (name == OverviewDisc::ZoomInAction()) {
            disc->PressAt(Qt::LeftButton);
        } else if (name == OverviewDisc::ZoomOutAction()) {
            disc->PressAt(Qt::RightButton);
        } else {
            QAccessibleWidget::doAction(name);
        }
    }
};

} // namespace

namespace {

const QPoint kCentre(panel::kDiscCentreX - panel::kMap.left, panel::kDiscCentreY - panel::kMap.top);

} // namespace

OverviewDisc::OverviewDisc(QWidget* parent)
    : QWidget(parent),
      m_layer(panel::kMap.width, panel::kMap.height, QImage::Format_ARGB32_Premultiplied),
      m_crosshair(kCentre)
{
    m_layer.fill(Qt::transparent);
    ProvideAccessible<OverviewDisc, DiscAccessible>();
    setObjectName(QStringLiteral("OverviewDisc"));
    setGeometry(panel::kMap.left, panel::kMap.top, panel::kMap.width, panel::kMap.height);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents); // presses reach the window, as before
    setAttribute(Qt::WA_NoSystemBackground);
    setAccessibleName(QStringLiteral("Overview map"));
}

QPoint OverviewDisc::Crosshair() const
{
    return pos() + m_crosshair;
}

void OverviewDisc::PlotPixel(int x, int y, uint32_t colour)
{
    const QPoint at = QPoint(x, y) - pos();
    if (!m_layer.rect().contains(at)) {
        return;
    }
    m_layer.setPixel(at, qRgb(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff));
    m_plotted = m_plotted.united(QRect(x, y, 1, 1));
}

QRect OverviewDisc::TakePlotted()
{
    return std::exchange(m_plotted, QRect());
}

void OverviewDisc::CentreCrosshair()
{
    m_crosshair = kCentre;
    update();
}

void OverviewDisc::PressAt(Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    emit Pressed(button, modifiers & Qt::ControlModifier, Crosshair());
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
        PressAt((event->modifiers() & Qt::ShiftModifier) ? Qt::RightButton : Qt::LeftButton,
                event->modifiers());
        break;
    case Qt::Key_Backspace:
        PressAt(Qt::RightButton, event->modifiers());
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
            emit CrosshairMoved(Crosshair());
            return;
        }
    }
    emit EdgeReached();
}

void OverviewDisc::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_layer);
    if (!hasFocus()) {
        return;
    }
    if (m_focus.Visible()) { // the ring around the disc's hole, as around a focused hot area
        const QPointF centre(panel::kDiscCentreX - panel::kMap.left + 0.5,
                             panel::kDiscCentreY - panel::kMap.top + 0.5);
        const qreal outer = panel::kDiscHoleRadius + 2; // the ring's outer edge
        DrawFocusRing(painter, QRectF(centre - QPointF(outer, outer), QSizeF(2 * outer, 2 * outer)),
                      outer);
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
    m_focus.FocusIn(event->reason());
    QWidget::focusInEvent(event);
    update();
}

void OverviewDisc::focusOutEvent(QFocusEvent* event)
{
    m_focus.FocusOut(event->reason());
    QWidget::focusOutEvent(event);
    update();
}
