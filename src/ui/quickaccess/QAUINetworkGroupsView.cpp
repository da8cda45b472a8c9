/*
 * Turns the daemon's locations into a table with one row for each group that has any, and passes
 * row clicks to a delegate that owns the submenu. The location list is shared state: a model
 * signal replaces it, reloadGroups() builds the rows from it, and contentHeight() and
 * activateRow() work the groups out from it afresh. Which group is open is not stored here but
 * asked of the delegate whenever rows are built or clicked.
 */
#include "ui/quickaccess/QAUINetworkGroupsView.h"

#include "platform/logging/Logger.h"
#include "states/DaemonModel.h"
#include "ui/kit/assets/NSImage.h"
#include "ui/kit/style/NSColor.h"
#include "ui/quickaccess/QAUIRowListModel.h"
#include "ui/quickaccess/QAUIRowTableView.h"
#include "ui/quickaccess/QAUISelectableRow.h"

#include <QVBoxLayout>

namespace {

// Used for both the row style and contentHeight(), so the reported height follows the drawn rows.
constexpr int groupRowHeight = 34;

QAUIRowStyle groupRowStyle()
{
    QAUIRowStyle style;
    style.rowHeight = groupRowHeight;
    style.spacing = 2;
    style.iconSize = 20;
    style.accessory = NSImage::imageNamed(QStringLiteral("qauiNetworksArrow"));
    style.hoverColor = NSColor::panelBackground();
    style.selectedColor = NSColor::accentBlue();
    return style;
}

QColor faint(QColor color)
{
    // Replaces the colour's own alpha rather than scaling it; the colour is a copy, so the
    // caller's stays as it was.
    color.setAlphaF(0.2f);
    return color;
}

} // namespace

QAUINetworkGroupsView::QAUINetworkGroupsView(QAUISectionContext &context, QWidget *parent)
    : QAUIStackMemberView(context.localizer, parent), m_context(context),
      m_hoverColor(NSColor::panelBackground()), m_selectionColor(NSColor::accentBlue()),
      m_table(new QAUIRowTableView(groupRowStyle()))
{
    setObjectName(QStringLiteral("QAUINetworkGroupsView"));
    m_table->setObjectName(QStringLiteral("networkItemsTableView"));
    m_table->setAccessibleName(QStringLiteral("Network groups"));
    m_table->setClickDelegate(this);
    setView(m_table);
    m_networks = m_context.model.locations();
    // The signal only swaps the list; the rows stay as they are until reloadGroups() runs.
    connect(&m_context.model, &DaemonModel::locationsChanged, this,
            [this](std::shared_ptr<ZQNetworksModel> networks) { m_networks = std::move(networks); });
}

void QAUINetworkGroupsView::reloadGroups()
{
    m_groups = qauinetworkgroups::availableGroups(m_networks.get());
    QList<QAUIRowListModel::Row> rows;
    const std::optional<QAUINetworkGroupsViewItem> opened =
        m_delegate.get() ? m_delegate.get()->openedNetworkItemType() : std::nullopt;
    int openedRow = -1;
    for (QAUINetworkGroupsViewItem group : m_groups) {
        // An empty optional equals no group, so without a delegate or an open submenu openedRow
        // stays -1 and no row is marked.
        if (opened == group)
            openedRow = int(rows.size());
        rows.append({qauinetworkgroups::title(group, m_context.localizer),
                     NSImage::imageNamed(qauinetworkgroups::iconName(group)), qauinetworkgroups::name(group),
                     opened == group ? faint(m_hoverColor) : m_hoverColor});
    }
    m_table->rowModel()->setRows(std::move(rows));
    // The open submenu's row keeps its selected look across a reload.
    m_table->rowModel()->setMarkedRow(openedRow);
    reportHeight(contentHeight(), false);
}

void QAUINetworkGroupsView::deselectAll()
{
    // reloadGroups() marks the row again if the delegate still reports its group as open, so the
    // submenu must be closed before this call for the mark to stay off.
    m_table->rowModel()->setMarkedRow(-1);
    reloadGroups();
}

int QAUINetworkGroupsView::contentHeight() const
{
    return groupRowHeight * int(qauinetworkgroups::availableGroups(m_networks.get()).size());
}

void QAUINetworkGroupsView::activateRow(int row)
{
    const QList<QAUINetworkGroupsViewItem> available = qauinetworkgroups::availableGroups(m_networks.get());
    // The table may still hold rows from an earlier list: with two rows drawn and one group left,
    // a click on row 1 is dropped here.
    if (row < 0 || row >= available.size() || row >= m_table->rowModel()->rowCount())
        return;
    const QAUINetworkGroupsViewItem group = available.at(row);
    logweave::uiLogger().info(QStringLiteral("QAUI: networkGroups didClickRow row=%1, item=%2")
                                  .arg(row)
                                  .arg(qauinetworkgroups::name(group)));
    QAUINetworkGroupsViewDelegate *target = m_delegate.get();
    if (target)
        target->showSubmenuController(group, QAUISelectableRow(m_table, row));
    // Asked only after the call above, which may have opened or closed a submenu, so the hover
    // colours match the new state.
    const std::optional<QAUINetworkGroupsViewItem> opened =
        target ? target->openedNetworkItemType() : std::nullopt;
    for (int i = 0; i < m_table->rowModel()->rowCount() && i < available.size(); ++i)
        m_table->rowModel()->setHoverColor(i, opened == available.at(i) ? faint(m_hoverColor) : m_hoverColor);
}

void QAUINetworkGroupsView::updateLocale()
{
    reloadGroups();
}

void QAUINetworkGroupsView::tableViewDidClickRow(HoverableTableView *, int row)
{
    activateRow(row);
}
