#include "accessibility.h"

#include <QAccessibleWidget>

#include "accessiblefactory.h"
#include "fveltrano.h"

namespace {

// The main window: a frame named by its title ("Veltrano").
class FrameAccessible final : public QAccessibleWidget {
public:
    explicit FrameAccessible(fVeltrano* window) : QAccessibleWidget(window, QAccessible::Window) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            return widget()->windowTitle();
        }
        return QAccessibleWidget::text(t);
    }
};

} // namespace

void InstallAccessibility()
{
    ProvideAccessible<fVeltrano, FrameAccessible>();
}
