/*
 * Lays out a thin line above a table of action rows and turns a click on a row into an item for
 * the delegate. The order of displayedItems() ties the two together: reloadData() fills the
 * table's model from it and tableViewDidClickRow() looks the clicked index up in it again, so rows
 * and items must stay in step. The constructor, configure() and updateLocale() therefore each end
 * by rebuilding the rows.
 */
#include "ui/quickaccess/QAUIServiceView.h"

#include "ui/kit/assets/NSImage.h"
#include "ui/kit/style/NSColor.h"
#include "ui/kit/views/NSViewLayerBacked.h"
#include "ui/quickaccess/QAUIRowListModel.h"
#include "ui/quickaccess/QAUIRowTableView.h"

#include <QVBoxLayout>

namespace {

constexpr int rowHeight = 32;

QAUIRowStyle serviceRowStyle()
{
    QAUIRowStyle style;
    style.rowHeight = rowHeight;
    style.iconSize = 20;
    style.hoverColor = NSColor::fromHex(QStringLiteral("#FFFFFF0D"));
    style.selectedColor = NSColor::fromHex(QStringLiteral("#FFFFFF0D"));
    return style;
}

} // namespace

QAUIServiceView::QAUIServiceView(QAUISectionContext &context, QWidget *parent)
    : QAUIStackMemberView(context.localizer, parent), m_context(context), m_topLine(new NSViewLayerBacked),
      m_table(new QAUIRowTableView(serviceRowStyle()))
{
    setObjectName(QStringLiteral("QAUIServiceView"));
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_topLine->setObjectName(QStringLiteral("topLine"));
    m_topLine->setFixedHeight(1);
    m_topLine->setBgColor(NSColor::fromHex(QStringLiteral("#FFFFFF1A")));
    m_topLine->refreshLayer();
    layout->addWidget(m_topLine);
    layout->addSpacing(4);
    m_table->setObjectName(QStringLiteral("serviceTableView"));
    m_table->setAccessibleName(QStringLiteral("Services"));
    m_table->setClickDelegate(this);
    layout->addWidget(m_table, 1);
    layout->addSpacing(5);
    setView(content);
    reloadData();
}

QList<QAUIServiceViewItem> QAUIServiceView::displayedItems() const
{
    return m_configuredItems.isEmpty() ? qauiserviceitem::defaultItems() : m_configuredItems;
}

void QAUIServiceView::configure(const QList<QAUIServiceViewItem> &items)
{
    // An empty list brings back the default items, so this cannot be used to show no rows.
    m_configuredItems = items;
    reloadData();
}

int QAUIServiceView::contentHeight() const
{
    // The 10 is the fixed part of the layout: 1 for the line, 4 above the table and 5 below it.
    // Four rows give 32 * 4 + 10 = 138. A change to the constructor's spacings must be repeated
    // here.
    return rowHeight * int(displayedItems().size()) + 10;
}

void QAUIServiceView::updateLocale()
{
    // Rows hold finished title text, so a new language shows only after they are built again.
    reloadData();
}

void QAUIServiceView::reloadData()
{
    QList<QAUIRowListModel::Row> rows;
    for (QAUIServiceViewItem item : displayedItems()) {
        rows.append({qauiserviceitem::title(item, m_context.localizer),
                     NSImage::imageNamed(qauiserviceitem::imageName(item)), qauiserviceitem::name(item)});
    }
    m_table->rowModel()->setRows(std::move(rows));
}

void QAUIServiceView::tableViewDidClickRow(HoverableTableView *, int row)
{
    const QList<QAUIServiceViewItem> items = displayedItems();
    if (row < 0 || row >= items.size())
        return;
    if (ServiceViewDelegate *target = m_delegate.get())
        target->selectedItem(items.at(row));
}
