/*
 * Gives marked widgets an accessible interface whose role and checked state come from dynamic
 * properties on the widget. setAccessibleRole() installs the factory and stores the role; Qt then
 * asks roleFactory() for an interface, which makes a RoleAccessible for a marked widget.
 * setAccessibleChecked() stores the state before it sends the event, so a reader that asks in
 * reply already gets the new value.
 */
#include "ui/kit/extensions/AccessibleRole.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <mutex>

namespace {

constexpr char kRoleProperty[] = "vivAccessibleRole";
constexpr char kCheckedProperty[] = "vivAccessibleChecked";

bool isChoice(QAccessible::Role role)
{
    return role == QAccessible::RadioButton || role == QAccessible::PageTab;
}

class RoleAccessible : public QAccessibleWidget
{
public:
    RoleAccessible(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QAccessible::Role role() const override
    {
        // Read on each call, so a role set after the interface was made takes effect; the
        // constructor's role is the fallback.
        const QVariant role = widget()->property(kRoleProperty);
        return role.isValid() ? QAccessible::Role(role.toInt()) : QAccessibleWidget::role();
    }

    QString text(QAccessible::Text t) const override
    {
        QString text = QAccessibleWidget::text(t);
        // An accessible name set on the widget wins; a button without one is named by its text.
        if (t == QAccessible::Name && text.isEmpty()) {
            if (const auto *button = qobject_cast<const QAbstractButton *>(widget()))
                text = button->text();
        }
        return text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const bool checked = widget()->property(kCheckedProperty).toBool();
        // A radio button reports its choice as checked and a page tab as selected, both from the
        // same property.
        if (role() == QAccessible::RadioButton) {
            state.checkable = true;
            state.checked = checked;
        } else if (role() == QAccessible::PageTab) {
            state.selectable = true;
            state.selected = checked;
        }
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // Offered under the same conditions that doAction() checks, so a disabled choice does not
        // list a press.
        if (isChoice(role()) && widget()->isEnabled())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &actionName) override
    {
        if (actionName != pressAction() || !isChoice(role()) || !widget()->isEnabled()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        if (auto *button = qobject_cast<QAbstractButton *>(widget())) {
            button->click();
            return;
        }
        // A row that draws its own choice answers Space.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        // sendEvent() delivers before it returns, so the event can live on the stack.
        QCoreApplication::sendEvent(widget(), &press);
    }
};

QAccessibleInterface *roleFactory(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    const QVariant role = object->property(kRoleProperty);
    // Null lets Qt go on to its other factories, which keeps unmarked widgets as they were.
    if (!role.isValid())
        return nullptr;
    return new RoleAccessible(static_cast<QWidget *>(object), QAccessible::Role(role.toInt()));
}

} // namespace

void setAccessibleRole(QWidget *widget, QAccessible::Role role)
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(roleFactory); });
    if (widget)
        widget->setProperty(kRoleProperty, int(role));
}

void setAccessibleChecked(QWidget *widget, bool checked)
{
    // An unset property reads as false, so a first call with false stores nothing and sends no
    // event.
    if (!widget || widget->property(kCheckedProperty).toBool() == checked)
        return;
    widget->setProperty(kCheckedProperty, checked);
    if (!QAccessible::isActive())
        return;
    // These flags name which states changed, not their new values. Both are set because the widget
    // may be a radio button or a page tab.
    QAccessible::State changed;
    changed.checked = true;
    changed.selected = true;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
}

void announceAlert(QWidget *widget)
{
    if (!widget || !QAccessible::isActive() ||
        widget->property(kRoleProperty) != QVariant(int(QAccessible::AlertMessage)))
        return;
    QAccessibleEvent event(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}
