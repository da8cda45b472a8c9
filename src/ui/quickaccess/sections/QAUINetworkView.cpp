/*
 * Turns the connection state into rows of an item model and keeps them current as addresses, time
 * ticks, hover changes and language changes arrive. m_items is the wanted row list and m_rows what
 * the table shows; the table is often rebuilt a turn later, so the two can differ for a while and
 * row access checks its bounds. A full redraw runs through reloadTable, configureSelectedLocation
 * and updateStateView in that order, while a new address or time goes through reloadRow. Clicks
 * and key presses end in m_actions or m_delegate, either of which may be null.
 */
#include "ui/quickaccess/sections/QAUINetworkView.h"

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "services/quickaccess/QAUISectionActions.h"
#include "shared/LocalizationKey.h"
#include "states/DaemonModel.h"
#include "ui/kit/extensions/PickOrigin.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/quickaccess/sections/QAUIFlagLoader.h"
#include "ui/quickaccess/sections/QAUIHoverListView.h"
#include "ui/quickaccess/sections/QAUINetworkItemViewCell.h"
#include "ui/quickaccess/sections/QAUIRowPainting.h"

#include <QApplication>
#include <QLabel>
#include <QStandardItemModel>
#include <QVBoxLayout>

using namespace std::chrono_literals;
using namespace qauirows;

QAUINetworkView::QAUINetworkView(QAUISectionContext &context, QWidget *parent)
    : QAUIStackMemberView(context.localizer, parent), m_context(context),
      m_flagLoader(&QAUIFlagLoader::resourceLoader()), m_rows(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("QAUINetworkView"));
    auto *layout = new QVBoxLayout(view());
    // The 12 at the bottom and the title's fixed 41 add up to QAUINetworkRules::chromeHeight, so a
    // change here must be made there too or the reported height no longer fits.
    layout->setContentsMargins(8, 0, 8, 12);
    layout->setSpacing(0);
    m_networkTitle = new QLabel(view());
    m_networkTitle->setObjectName(QStringLiteral("networkTitle"));
    m_networkTitle->setFixedHeight(41);
    m_networkTitle->setContentsMargins(8, 8, 8, 0);
    m_networkTitle->setFont(FontConstants::interMedium(12));
    QPalette titlePalette = m_networkTitle->palette();
    titlePalette.setColor(QPalette::WindowText, secondaryColor());
    m_networkTitle->setPalette(titlePalette);
    layout->addWidget(m_networkTitle);
    m_networkOptionsTableView = new QAUIHoverListView(view());
    m_networkOptionsTableView->setObjectName(QStringLiteral("networkOptionsTableView"));
    m_networkOptionsTableView->setModel(m_rows);
    m_networkOptionsTableView->setItemDelegate(new QAUINetworkItemViewCell(m_networkOptionsTableView));
    layout->addWidget(m_networkOptionsTableView, 1);

    // The state area depends on the highlight, so each highlight change recomputes the status line
    // or button.
    connect(m_networkOptionsTableView, &QAUIHoverListView::highlightedRowChanged, this,
            &QAUINetworkView::updateStateView);
    connect(m_networkOptionsTableView, &QAUIHoverListView::rowClicked, this, &QAUINetworkView::rowClicked);
    connect(m_networkOptionsTableView, &QAUIHoverListView::rowActivated, this,
            &QAUINetworkView::rowActivated);

    // The title text needs both widgets to exist, and reloadTable draws whatever updateItems has
    // put in m_items, so this order matters.
    setupTitle();
    updateItems();
    reloadTable();
    // The first value goes through the debounce like every later one.
    setIpAddressValue(
        ZQPublicIPInfo(m_context.localizer.text(LocalizationKey::connectionIpAddressRefreshingLabel)));
}

QAUINetworkView::~QAUINetworkView()
{
    // Drops a redraw that is still waiting, as its callback uses this view.
    if (m_ipDebounce)
        m_ipDebounce->invalidate();
}

void QAUINetworkView::setFlagLoader(QAUIFlagLoader *loader)
{
    // Null goes back to the shared resource loader, so m_flagLoader can be used without a check.
    m_flagLoader = loader ? loader : &QAUIFlagLoader::resourceLoader();
}

void QAUINetworkView::updateItems()
{
    m_items = QAUINetworkRules::items(m_context.model.connectionState());
}

void QAUINetworkView::reloadView()
{
    // The list is renewed at once because the height reported below is computed from it; only the
    // table waits for the next turn. Connected gives 32 + 24 + 24 + 2 * 2 + 53 = 137, connecting
    // 32 + 53 = 85.
    updateItems();
    m_context.scheduler.scheduleAfter(
        0ms, [this] { reloadTable(); }, this);
    // reloadTable clears the highlight, so hover is worked out again once the new rows have been
    // in place for a while.
    m_context.scheduler.scheduleAfter(
        500ms, [this] { m_networkOptionsTableView->refreshHover(); }, this);
    reportHeight(contentHeight(), true);
}

void QAUINetworkView::updateIpAddress(const ZQPublicIPInfo &ipAddress)
{
    logweave::uiLogger().info(QStringLiteral("QAUI - updateIPAddress on UI"));
    setIpAddressValue(ipAddress);
}

void QAUINetworkView::setIpAddressValue(const ZQPublicIPInfo &value)
{
    // The value is stored at once, so a full redraw in the meantime already shows it; only the
    // row's own redraw waits. Each call restarts the wait: changes at 0 s and 1 s give one redraw,
    // at 2.5 s.
    m_ipAddressValue = value;
    if (m_ipDebounce)
        m_ipDebounce->invalidate();
    m_ipDebounce = m_context.scheduler.scheduleAfter(
        ipAddressDebounce, [this] { reloadIpAddress(); }, this);
}

void QAUINetworkView::updateTimeConnected(const QString &timeConnected)
{
    // Kept in every state, so the next full redraw while connected starts from the latest text.
    m_timeConnectedValue = timeConnected;
    if (m_context.model.connectionState() != XQVPNConnectionState::connected)
        return;
    updateItems();
    const qsizetype index = m_items.indexOf(QAUINetworkViewItem::timeConnected);
    // Just after connecting the table may still hold one row while the time row's index is 2. The
    // tick is then only stored, and reloadTable picks it up through rowValue.
    if (index < 0 || index >= m_rows->rowCount())
        return;
    m_context.scheduler.scheduleAfter(
        0ms, [this] { reloadRow(QAUINetworkViewItem::timeConnected); }, this);
}

void QAUINetworkView::updateVPNState()
{
    logweave::uiLogger().info(QStringLiteral("QAUI - updateVPNState"));
    // The old address text stays until an answer comes in through updateIpAddress; only the other
    // states put the placeholder back.
    if (m_context.model.connectionState() == XQVPNConnectionState::connected) {
        requestAddress();
        return;
    }
    logweave::uiLogger().info(QStringLiteral("QAUI - show refreshing ip, not connected"));
    setIpAddressValue(
        ZQPublicIPInfo(m_context.localizer.text(LocalizationKey::connectionIpAddressRefreshingLabel)));
}

void QAUINetworkView::showEvent(QShowEvent *event)
{
    QAUIStackMemberView::showEvent(event);
    // No state check is needed here, since the deferred step in requestAddress makes it.
    requestAddress();
}

void QAUINetworkView::requestAddress()
{
    // The flag folds several calls in one turn, such as a show together with a state change, into
    // one request. Without actions it stays unset, so a call after setActions still works.
    if (m_addressRequested || !m_actions)
        return;
    m_addressRequested = true;
    m_context.scheduler.scheduleAfter(
        0ms,
        [this] {
            // Cleared before the checks, so a request dropped by them does not block later ones.
            m_addressRequested = false;
            // Tested when the step runs, not when it was queued, because the view may have been
            // hidden or the connection lost in between.
            if (!isVisible() || m_context.model.connectionState() != XQVPNConnectionState::connected)
                return;
            logweave::uiLogger().info(QStringLiteral("QAUI - request public IP"));
            m_actions->refreshPublicIp();
        },
        this);
}

void QAUINetworkView::setupTitle()
{
    m_networkTitle->setText(m_context.localizer.text(LocalizationKey::networkTitle));
    m_networkOptionsTableView->setAccessibleName(m_networkTitle->text());
}

void QAUINetworkView::reloadIpAddress()
{
    logweave::uiLogger().info(QStringLiteral("QAUI - NSTableView not nil"));
    // The debounce may fire after the state has changed, so the list is renewed first. If the IP
    // row is gone, the value just stays stored.
    updateItems();
    if (!m_items.contains(QAUINetworkViewItem::publicIp))
        return;
    logweave::uiLogger().info(QStringLiteral("QAUI - selectedIndex not nil -> performUpdate"));
    reloadRow(QAUINetworkViewItem::publicIp);
}

int QAUINetworkView::contentHeight() const
{
    return QAUINetworkRules::contentHeight(m_context.model.connectionState(), m_items);
}

QString QAUINetworkView::rowValue(QAUINetworkViewItem item) const
{
    switch (item) {
    case QAUINetworkViewItem::publicIp:
        return m_ipAddressValue.ipAddress;
    case QAUINetworkViewItem::timeConnected:
        return m_timeConnectedValue;
    // This row's value is the state text, which updateStateView writes.
    case QAUINetworkViewItem::selectedLocation:
        break;
    }
    return {};
}

void QAUINetworkView::reloadRow(QAUINetworkViewItem item)
{
    // The index comes from m_items and is trusted only if the table's row there has the same kind.
    // If a queued time tick runs after a disconnect has shortened the list, the index is -1 and
    // the whole table is rebuilt.
    const qsizetype index = m_items.indexOf(item);
    // The table catches up with a changed list.
    if (index < 0 || index >= m_rows->rowCount() ||
        m_rows->item(int(index))->data(KindRole).toInt() != int(item)) {
        reloadTable();
        return;
    }
    const QString value = rowValue(item);
    // One change for the row.
    const QModelIndex at = m_rows->index(int(index), 0);
    // Starting from the row's present data keeps its kind and title in the written set, and the
    // title is needed for the accessible text.
    QMap<int, QVariant> roles = m_rows->itemData(at);
    roles.insert(ValueRole, value);
    roles.insert(Qt::AccessibleTextRole,
                 QString(roles.value(TitleRole).toString() + QStringLiteral(" ") + value));
    m_rows->setItemData(at, roles);
}

void QAUINetworkView::reloadTable()
{
    const linguaset::Localizer &text = m_context.localizer;
    // Reset before the rows go, because the highlighted index belongs to the old rows.
    m_networkOptionsTableView->setHighlightedRow(-1);
    m_rows->clear();
    for (QAUINetworkViewItem item : std::as_const(m_items)) {
        auto *row = new QStandardItem;
        // The kind is stored as the enum's number, which reloadRow compares with the item it is
        // about to update.
        row->setData(int(item), KindRole);
        // The location row gets only its kind here; configureSelectedLocation fills in the rest.
        if (item != QAUINetworkViewItem::selectedLocation) {
            const QString title = text.text(item == QAUINetworkViewItem::publicIp
                                                ? LocalizationKey::mainConnectionPublicIp
                                                : LocalizationKey::mainConnectionTimeConnected);
            row->setData(title, TitleRole);
            row->setData(rowValue(item), ValueRole);
            row->setData(QString(title + QStringLiteral(" ") + rowValue(item)), Qt::AccessibleTextRole);
        }
        // The model takes ownership of the row and deletes it on the next clear().
        m_rows->appendRow(row);
    }
    // Runs last because it looks the location row up in the finished table.
    configureSelectedLocation();
}

void QAUINetworkView::configureSelectedLocation()
{
    const qsizetype index = m_items.indexOf(QAUINetworkViewItem::selectedLocation);
    if (index < 0 || index >= m_rows->rowCount())
        return;
    const std::optional<ZQNetworkItem> current = m_context.model.currentLocation();
    // Compared before the next line overwrites the location the row showed until now.
    const bool sameLocation = isSameNetwork(m_rowNetwork, current);
    m_rowNetwork = current;
    QStandardItem *row = m_rows->item(int(index));
    row->setData(QAUINetworkRules::selectedLocationTitle(current), TitleRole);
    row->setData(current.has_value(), HasNetworkRole);
    if (current) {
        row->setData(current->id, NetworkIdRole);
        if (!sameLocation)
            row->setData(QVariant(), FlagRole);
        // The loader may answer after this view is gone or the location has changed, so the
        // callback holds a guarded pointer and the id instead of a row or a bare this.
        QPointer<QAUINetworkView> self(this);
        const QString id = current->id;
        // The image is passed on through a queued call on the application object, so the model is
        // touched on the GUI thread and never from inside loadFlag. The row is looked up again
        // there, as the table may have been rebuilt.
        m_flagLoader->loadFlag(*current, [self, id](NSImage image) {
            QMetaObject::invokeMethod(
                qApp,
                [self, id, image] {
                    // A late image for another location is dropped.
                    if (!self || !self->m_rowNetwork || self->m_rowNetwork->id != id)
                        return;
                    const qsizetype at = self->m_items.indexOf(QAUINetworkViewItem::selectedLocation);
                    if (at >= 0 && at < self->m_rows->rowCount())
                        self->m_rows->item(int(at))->setData(QVariant::fromValue(image), FlagRole);
                },
                Qt::QueuedConnection);
        });
    }
    // Must follow the title, which the accessible text joins with the state text.
    updateStateView();
}

void QAUINetworkView::updateStateView()
{
    const qsizetype index = m_items.indexOf(QAUINetworkViewItem::selectedLocation);
    if (index < 0 || index >= m_rows->rowCount())
        return;
    const bool highlighted = m_networkOptionsTableView->highlightedRow() == int(index);
    // The row keeps the location of its last redraw, so it can differ from the model's current
    // one; while connected, the button then offers to connect instead of disconnect. Without
    // actions both flags read false.
    const QAUIVPNStateFace face = QAUIVPNStateFace::decide(
        highlighted, m_context.model.connectionState(),
        isSameNetwork(m_rowNetwork, m_context.model.currentLocation()),
        m_actions && m_actions->enableAlwaysOn(), m_actions && m_actions->isForcedUpdateAvailable());
    const QString stateText = m_context.localizer.text(face.textKey);
    const QModelIndex at = m_rows->index(int(index), 0);
    QMap<int, QVariant> roles = m_rows->itemData(at);
    roles.insert(IsButtonRole, face.isButton);
    roles.insert(CheckIconRole, face.showsCheckIcon);
    // This text is also what rowClicked measures to find the button, so the drawn and the
    // clickable area share one source.
    roles.insert(ValueRole, stateText);
    roles.insert(Qt::AccessibleTextRole,
                 QString(roles.value(TitleRole).toString() + QStringLiteral(", ") + stateText));
    m_rows->setItemData(at, roles);
}

void QAUINetworkView::rowClicked(int row, QPoint pos)
{
    if (row < 0 || row >= m_items.size())
        return;
    // m_items can be longer than the table for a turn, in which case there is no item here.
    QStandardItem *item = m_rows->item(row);
    if (m_items.at(row) == QAUINetworkViewItem::selectedLocation && item &&
        item->data(IsButtonRole).toBool()) {
        // The bounds start at (0, 0), so pos is compared relative to the row, whose height is 32
        // without the gap.
        const QRectF bounds(QPointF(0, 0),
                            QSizeF(m_networkOptionsTableView->viewport()->width(),
                                   QAUINetworkRules::rowHeight(QAUINetworkViewItem::selectedLocation)));
        if (QAUINetworkItemViewCell::buttonRect(bounds, item->data(ValueRole).toString()).contains(pos)) {
            onConnectButtonClick(m_rowNetwork);
            return;
        }
    }
    // A click on a row hands the current location on; no row stays selected.
    if (const std::optional<ZQNetworkItem> current = m_context.model.currentLocation(); current && m_delegate)
        m_delegate->didSelectNetwork(*current);
}

void QAUINetworkView::rowActivated(int row)
{
    if (row < 0 || row >= m_items.size())
        return;
    // Return does what the row's visible button offers.
    QStandardItem *item = m_rows->item(row);
    if (m_items.at(row) == QAUINetworkViewItem::selectedLocation && item &&
        item->data(IsButtonRole).toBool()) {
        onConnectButtonClick(m_rowNetwork);
        return;
    }
    // The button case has returned above and rowClicked tests the same condition, so it never
    // reads this position and goes straight to handing on the current location.
    rowClicked(row, QPoint(-1, -1));
}

void QAUINetworkView::onConnectButtonClick(const std::optional<ZQNetworkItem> &network)
{
    // Read at press time, so the decision follows the connection as it is now and not as it was
    // when the button was drawn.
    const std::optional<ZQNetworkItem> current = m_context.model.currentLocation();
    switch (QAUIConnectButtonDecision::decide(network, current, m_context.model.connectionState())) {
    case QAUIConnectButtonDecision::Action::connectTap:
        if (m_actions)
            m_actions->connectTap(this);
        break;
    case QAUIConnectButtonDecision::Action::selectNetwork:
        if (m_delegate && network) {
            // This Connect's next click is the second half of this one, not a tap of its own.
            const PickOrigin origin(this);
            // origin lives to the end of this block and so covers the whole delegate call.
            m_delegate->didSelectNetwork(*network);
        }
        break;
    case QAUIConnectButtonDecision::Action::nothing:
        break;
    }
}

void QAUINetworkView::updateLocale()
{
    // Rows hold translated text, so they are built anew; m_items stays, as language does not
    // affect which rows exist.
    setupTitle();
    reloadTable();
}
