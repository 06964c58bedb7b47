/*
 * Provides a focusable pane slightly larger than the 3D view. It paints only a focus ring in its
 * margin, decides keyboard-versus-other focus through FocusVisibility, and appears to assistive
 * technology as a graphic described by the camera text passed to DescribeCamera.
 */
#include "viewpane.h"

#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QPainter>

#include "accessiblefactory.h"
#include "focusring.h"
#include "panellayout.h"

namespace {

constexpr int kMargin = 2; // px around the view, where the ring shows

class ViewAccessible final : public QAccessibleWidget {
public:
    explicit ViewAccessible(ViewPane* pane) : QAccessibleWidget(pane, QAccessible::Graphic) {}
    // Listing no actions replaces those the base class would offer.
    QStringList actionNames() const override { return {}; }
};

} // namespace

ViewPane::ViewPane(QWidget* parent) : QWidget(parent)
{
    ProvideAccessible<ViewPane, ViewAccessible>();
    setObjectName(QStringLiteral("ViewPane"));
    // Grown by kMargin on every side, so a ring drawn along the pane's inside edge falls just
    // outside the view.
    setGeometry(panel::kView.left - kMargin, panel::kView.top - kMargin,
                panel::kView.width + 2 * kMargin, panel::kView.height + 2 * kMargin);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    setAccessibleName(QStringLiteral("3D view"));
}

void ViewPane::DescribeCamera(const QString& camera)
{
    setAccessibleDescription(camera);
}

void ViewPane::paintEvent(QPaintEvent*)
{
    if (hasFocus() && m_focus.Visible()) {
        QPainter painter(this);
        DrawFocusRing(painter, rect(), kMargin);
    }
}

void ViewPane::focusInEvent(QFocusEvent* event)
{
    m_focus.FocusIn(event->reason());
    QWidget::focusInEvent(event);
    // Repaints so the ring appears or vanishes with the focus change.
    update();
}

void ViewPane::focusOutEvent(QFocusEvent* event)
{
    m_focus.FocusOut(event->reason());
    QWidget::focusOutEvent(event);
    update();
}
