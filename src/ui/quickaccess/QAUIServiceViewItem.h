#pragma once

#include <QList>
#include <QString>

namespace linguaset {
class Localizer;
}
class NSImage;

// The actions of the quick-access window's service rows, in their default order.
enum class QAUIServiceViewItem { support, settings, signOut, quit };

namespace qauiserviceitem {

// All four, in order.
QList<QAUIServiceViewItem> defaultItems();
QString title(QAUIServiceViewItem item, const linguaset::Localizer &localizer);
QString imageName(QAUIServiceViewItem item);
// The case name ("support", "settings", "signOut", "quit").
QString name(QAUIServiceViewItem item);

} // namespace qauiserviceitem

// Receives the service row the user chose.
class ServiceViewDelegate
{
public:
    virtual ~ServiceViewDelegate() = default;
    virtual void selectedItem(QAUIServiceViewItem item) = 0;
};
