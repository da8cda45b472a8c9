/*
 * Empties layouts, either handing the widgets to the caller or deleting them; nested layouts are
 * cleared by mutual recursion.
 */
#include "ui/kit/extensions/LayoutExtensions.h"

#include <QLayout>
#include <QWidget>

QList<QWidget *> removeAllArrangedSubviews(QLayout *layout)
{
    QList<QWidget *> removed;
    if (!layout)
        return removed;
    // The remaining items move up after each take, so index 0 reaches them all.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            removed.append(widget);
        } else if (QLayout *nested = item->layout()) {
            // Widgets of a nested layout are deleted, not added to the returned list.
            clearLayout(nested);
        }
        delete item;
    }
    return removed;
}

void clearLayout(QLayout *layout)
{
    const QList<QWidget *> widgets = removeAllArrangedSubviews(layout);
    // Deferred to the event loop, so a widget may be cleared from within its own signal.
    for (QWidget *widget : widgets)
        widget->deleteLater();
}
