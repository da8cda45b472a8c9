/*
 * Gives the label its heading role through an accessibility factory that the first constructed
 * label installs for the whole process.
 */
#include "ui/kit/controls/HeadingLabel.h"

#include <QAccessibleWidget>

#include <mutex>

namespace {

class HeadingAccessible : public QAccessibleWidget
{
public:
    explicit HeadingAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Heading) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            // An explicitly set accessible name wins over the label's text.
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? static_cast<const QLabel *>(widget())->text() : name;
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *headingFactory(const QString &className, QObject *object)
{
    // The string must match the class name in the meta-object, so renaming the class means
    // changing it here too. Null leaves other objects to other factories.
    if (className == QLatin1String("HeadingLabel") && object && object->isWidgetType())
        return new HeadingAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

HeadingLabel::HeadingLabel(QWidget *parent) : QLabel(parent)
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(headingFactory); });
    // Markup in a title is shown literally, so the spoken name matches the visible text.
    setTextFormat(Qt::PlainText);
}
