/*
 * Makes marked top-level widgets read as windows with a name. markAccessibleWindow() installs the
 * factory once and sets a property; when Qt asks for an interface, the factory checks that
 * property and returns an AccessibleWindow, which works out the name from the current title on
 * each request.
 */
#include "ui/kit/extensions/AccessibleWindow.h"

#include "shared/GlobalConstants.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#include <mutex>

namespace {

constexpr char kAccessibleWindowProperty[] = "vivAccessibleWindow";

class AccessibleWindow : public QAccessibleWidget
{
public:
    explicit AccessibleWindow(QWidget *window) : QAccessibleWidget(window, QAccessible::Window) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        const QString title = widget()->windowTitle();
        return title.isEmpty() ? GlobalConstants::appProductName() : title;
    }
};

QAccessibleInterface *accessibleWindowFactory(const QString &, QObject *object)
{
    auto *widget = object && object->isWidgetType() ? static_cast<QWidget *>(object) : nullptr;
    // The mark alone is not enough: a marked widget that is embedded in a parent at this moment
    // gets null, and Qt looks for another interface.
    if (widget && widget->isWindow() && widget->property(kAccessibleWindowProperty).toBool())
        return new AccessibleWindow(widget);
    return nullptr;
}

} // namespace

void markAccessibleWindow(QWidget *window)
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(accessibleWindowFactory); });
    if (window)
        window->setProperty(kAccessibleWindowProperty, true);
}
