#pragma once

#include <QList>

class QLayout;
class QWidget;

// Takes every item out of layout, in order. Widgets are hidden, unparented and returned (the
// caller owns them); spacers and nested layouts are deleted.
QList<QWidget *> removeAllArrangedSubviews(QLayout *layout);

// Empties layout and deletes its widgets.
void clearLayout(QLayout *layout);
