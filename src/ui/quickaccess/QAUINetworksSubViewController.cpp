/*
 * Shows the locations of one group as fixed-height rows and sizes itself, and with it the host
 * window, to their number. The data source has to be set before configure(), which stores the
 * group, reloads the rows and then computes the heights. m_shown holds the list taken at that
 * moment; scrolling, sizing and clicks count on it, so a row number keeps its meaning if the data
 * source changes later. A chosen row comes back through the table's click delegate to
 * activateRow(), which informs the menu delegate and hides the host window.
 */
#include "ui/quickaccess/QAUINetworksSubViewController.h"

#include "platform/logging/Logger.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/style/NSColor.h"
#include "ui/quickaccess/QAUIFlagImage.h"
#include "ui/quickaccess/QAUIRowListModel.h"
#include "ui/quickaccess/QAUIRowTableView.h"
#include "ui/router/MenuControllerProtocol.h"

#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int submenuWidth = 240;
constexpr int kNetworksMargin = 10;

QAUIRowStyle locationRowStyle()
{
    QAUIRowStyle style;
    // The row height already contains the 2 of spacing, so heights are computed as rows times
    // rowHeight with no gap added.
    style.rowHeight = QAUINetworksSubViewController::rowHeight;
    style.spacing = 2;
    style.iconSize = 20;
    style.circularIcon = true;
    style.hoverColor = NSColor::panelBackground();
    style.selectedColor = NSColor::panelBackground();
    return style;
}

NSButtonWithHandCursor *makeArrow(const QString &imageName, const QString &name,
                                  const QString &accessibleName)
{
    auto *arrow = new NSButtonWithHandCursor;
    arrow->setObjectName(name);
    arrow->setAccessibleName(accessibleName);
    arrow->setImage(NSImage::imageNamed(imageName));
    // Pressing an arrow leaves the keyboard focus where it was, and holding it down repeats the
    // click, so the list keeps stepping.
    arrow->setFocusPolicy(Qt::NoFocus);
    arrow->setAutoRepeat(true);
    return arrow;
}

} // namespace

QAUINetworksSubViewController::QAUINetworksSubViewController(const ViewContext &context, QWidget *parent)
    : NSViewControllerBase(context, parent), m_table(new QAUIRowTableView(locationRowStyle())),
      m_headerArrow(makeArrow(QStringLiteral("qauiArrowUp"), QStringLiteral("headerArrow"),
                              QStringLiteral("Scroll up"))),
      m_footerArrow(makeArrow(QStringLiteral("qauiArrowDown"), QStringLiteral("footerArrow"),
                              QStringLiteral("Scroll down")))
{
    setObjectName(QStringLiteral("QAUINetworksSubViewController"));
    setFixedWidth(submenuWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, kNetworksMargin, 6, kNetworksMargin);
    layout->setSpacing(0);
    layout->addWidget(m_headerArrow);
    layout->addWidget(m_table);
    layout->addWidget(m_footerArrow);
    m_table->setObjectName(QStringLiteral("networksTableView"));
    m_table->setClickDelegate(this);
    connect(m_headerArrow, &QAbstractButton::clicked, this, [this] { scrollStepUp(); });
    connect(m_footerArrow, &QAbstractButton::clicked, this, [this] { scrollStepDown(); });
    // Everything starts collapsed because the number of locations is unknown until configure()
    // runs; updateHeightView() then sets the real heights.
    m_headerArrow->setFixedHeight(0);
    m_footerArrow->setFixedHeight(0);
    m_headerArrow->hide();
    m_footerArrow->hide();
    m_table->setFixedHeight(0);
}

QList<ZQNetworkItem> QAUINetworksSubViewController::networks() const
{
    if (!m_dataSource)
        return {};
    return m_networkItemType == QAUINetworkGroupsViewItem::privateNetworks ? m_dataSource->privateLocations()
                                                                           : m_dataSource->publicLocations();
}

int QAUINetworksSubViewController::firstVisibleRow() const
{
    // The table scrolls per item, so the scroll bar's value is a row index and not a pixel offset.
    // Switching the scroll mode would break this and both step methods.
    return m_table->verticalScrollBar()->value();
}

int QAUINetworksSubViewController::visibleRowCount() const
{
    const int rows = m_table->rowModel()->rowCount();
    // Counts whole rows by height, but no more than remain from the first visible one. With 3 rows
    // and a height of 102 both sides give 3.
    return std::min(rows - firstVisibleRow(), m_table->height() / rowHeight);
}

void QAUINetworksSubViewController::scrollStepUp()
{
    const int first = firstVisibleRow();
    // EnsureVisible scrolls only as far as needed, so asking for the row just above the first one
    // moves the list by exactly one row.
    if (first > 0)
        m_table->scrollTo(m_table->rowModel()->index(first - 1), QAbstractItemView::EnsureVisible);
}

void QAUINetworksSubViewController::scrollStepDown()
{
    const int first = firstVisibleRow();
    const int visible = visibleRowCount();
    // The row just below the visible ones is brought in. With 10 locations and 7 in view, first =
    // 0 asks for row 7 and the list then starts at row 1; at first = 3 the test 3 < 3 fails and
    // the list stays at its end.
    if (first < int(m_shown.size()) - visible)
        m_table->scrollTo(m_table->rowModel()->index(first + visible), QAbstractItemView::EnsureVisible);
}

void QAUINetworksSubViewController::configure(QAUINetworkGroupsViewItem networkItemType)
{
    m_networkItemType = networkItemType;
    // The rows must be loaded first, since the height is computed from m_shown and the table's row
    // count.
    reloadData();
    updateHeightView();
}

void QAUINetworksSubViewController::reloadData()
{
    // The group's list is shared, not copied; the table makes only the rows it draws.
    m_shown = networks();
    // The maker holds its own reference to the list, so rows drawn later still come from the list
    // their count was taken from, even after m_shown is assigned anew.
    m_table->rowModel()->setRows(int(m_shown.size()), [shown = m_shown](int row) {
        const ZQNetworkItem &network = shown.at(row);
        // A title of nothing but spaces counts as empty and the id is shown instead; any other
        // title is shown untrimmed.
        const QString title = network.title().trimmed().isEmpty() ? network.id : network.title();
        return QAUIRowListModel::Row{title, qauiflag::image(network.iconSource), network.id};
    });
    // The scroll position of the group shown before must not carry over to the new one.
    m_table->verticalScrollBar()->setValue(0);
}

void QAUINetworksSubViewController::updateHeightView()
{
    const int count = int(m_shown.size());
    QWidget *host = window();
    // window() returns the widget itself while it sits in no other window. There is no host to
    // size then, so the heights stay as they were although the rows are already loaded.
    if (host == this) {
        logweave::uiLogger().info(
            QStringLiteral("QAUI: updateHeightView skipped — child window frame unavailable, type=") +
            qauinetworkgroups::name(m_networkItemType));
        return;
    }
    m_arrowHeight = count > maxVisibleRows ? arrowHeight : 0;
    for (NSButtonWithHandCursor *arrow : {m_headerArrow, m_footerArrow}) {
        arrow->setFixedHeight(m_arrowHeight);
        arrow->setVisible(m_arrowHeight > 0);
    }
    // With 5 locations there are no arrows: the list is 5 * 34 = 170 high and the view 2 * (0 +
    // 10) + 170 = 190. With 10 the list stops at 7 * 34 = 238, and the view is 2 * (24 + 10) + 238
    // = 306.
    const int listHeight = count > maxVisibleRows ? maxVisibleRows * rowHeight : m_table->rowsHeight();
    m_table->setFixedHeight(listHeight);
    // The window follows its content's size and keeps its top-left corner.
    setFixedHeight(2 * (m_arrowHeight + kNetworksMargin) + listHeight);
    // Applies the new height at once rather than when the posted layout request is handled.
    if (QLayout *hostLayout = host->layout())
        hostLayout->activate();
}

void QAUINetworksSubViewController::activateRow(int row)
{
    if (row < 0 || row >= m_shown.size())
        return;
    logweave::uiLogger().info(QStringLiteral("QAUI: submenu didClickRow row=%1, type=%2")
                                  .arg(row)
                                  .arg(qauinetworkgroups::name(m_networkItemType)));
    m_table->resetHover();
    if (m_delegate)
        m_delegate->locationSelected(m_shown.at(row));
    QWidget *host = window();
    // Has to be read before hide(), because a hidden window is no longer active. The parent is
    // activated only if the submenu had the activation, so focus is not pulled from some other
    // window.
    const bool wasActive = host->isActiveWindow();
    host->hide();
    if (wasActive && host->parentWidget())
        host->parentWidget()->activateWindow();
}

void QAUINetworksSubViewController::tableViewDidClickRow(HoverableTableView *, int row)
{
    activateRow(row);
}
