/*
 * Keeps the status section's list model in step with the daemon. facts() gathers a snapshot,
 * QAUIStatusRules turns it into rows, titles and on/off values, and reloadRows() writes them into
 * the item model that the cell delegate paints. The constructor fills the rows directly; later
 * refreshes go through refreshStatusView(), which defers the rebuild to the scheduler and then
 * reports the height. State kept between rebuilds includes the collapsed choice, held by the
 * actions object or locally, and the last facts read while the daemon was reachable.
 */
#include "ui/quickaccess/sections/QAUIStatusView.h"

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "services/quickaccess/QAUISectionActions.h"
#include "shared/LocalizationKey.h"
#include "shared/Scheduler.h"
#include "states/DaemonModel.h"
#include "ui/kit/assets/ImageResource.h"
#include "ui/kit/style/FocusRing.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/quickaccess/sections/QAUIHoverListView.h"
#include "ui/quickaccess/sections/QAUIRowPainting.h"
#include "ui/quickaccess/sections/QAUIStatusOptionViewCell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace std::chrono_literals;
using namespace qauirows;

// No actions are set yet at this point, so the first rows come from the local collapsed choice and
// the daemon model alone. setActions() does not refresh by itself; a caller that sets them later
// has to do so for them to show.
QAUIStatusView::QAUIStatusView(QAUISectionContext &context, QWidget *parent)
    : QAUIStackMemberView(context.localizer, parent), m_context(context), m_rows(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("QAUIStatusView"));
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(8, 0, 8, 6);
    layout->setSpacing(0);

    auto *header = new QWidget(view());
    // This 37 and the bottom margin of 6 above make up QAUIStatusRules::chromeHeight (43). A
    // change to either belongs there too, or the reported height no longer fits the content.
    header->setFixedHeight(37);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(8, 6, 4, 0);
    m_statusTitle = new QLabel(header);
    m_statusTitle->setObjectName(QStringLiteral("statusTitle"));
    m_statusTitle->setFont(FontConstants::interMedium(12));
    QPalette titlePalette = m_statusTitle->palette();
    titlePalette.setColor(QPalette::WindowText, secondaryColor());
    m_statusTitle->setPalette(titlePalette);
    m_hideStatusViewButton = new QToolButton(header);
    m_hideStatusViewButton->setObjectName(QStringLiteral("hideStatusViewButton"));
    FocusRing::attach(m_hideStatusViewButton);
    m_hideStatusViewButton->setAutoRaise(true);
    m_hideStatusViewButton->setCursor(Qt::PointingHandCursor);
    m_hideStatusViewButton->setFocusPolicy(Qt::TabFocus);
    m_hideStatusViewButton->setIconSize(QSize(16, 16));
    m_hideStatusViewButton->setFixedSize(24, 24);
    m_hideStatusViewButton->setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid transparent; border-radius: 4px; background: transparent; }"
        "QToolButton:hover { background: rgba(255,255,255,20); }"
        "QToolButton:focus { border-color: rgba(255,255,255,60); }"));
    headerLayout->addWidget(m_statusTitle, 1);
    headerLayout->addWidget(m_hideStatusViewButton);
    layout->addWidget(header);

    m_optionsTableView = new QAUIHoverListView(view());
    m_optionsTableView->setObjectName(QStringLiteral("optionsTableView"));
    m_optionsTableView->setModel(m_rows);
    // setItemDelegate() does not take ownership, so the list is made the delegate's parent to have
    // it deleted.
    m_optionsTableView->setItemDelegate(new QAUIStatusOptionViewCell(m_optionsTableView));
    // Rows are read, not chosen.
    m_optionsTableView->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_optionsTableView, 1);

    connect(m_hideStatusViewButton, &QToolButton::clicked, this, &QAUIStatusView::toggleStatusView);
    setupTitle();
    reloadRows();
}

QAUIStatusView::~QAUIStatusView() = default;

bool QAUIStatusView::isCollapsed() const
{
    // Once actions are set their answer wins, and a choice kept locally before that is not carried
    // over.
    return m_actions ? m_actions->isStatusViewHidden() : m_localCollapsed;
}

QAUIStatusFacts QAUIStatusView::facts() const
{
    QAUIStatusFacts facts;
    facts.isCollapsed = isCollapsed();
    const DaemonModel &model = m_context.model;
    // Without the daemon nobody vouches for a protection: the rows of the last known policy stay,
    // under their titles, and every one reads off.
    if (!model.isDaemonReachable()) {
        // Copies just the fields that decide which rows appear and how they are titled; the
        // remaining flags stay false. isCollapsed was already taken from the live choice, so the
        // section can still fold and unfold while the daemon is away.
        facts.isTrustedNetworkPolicyActive = m_lastKnownRows.isTrustedNetworkPolicyActive;
        facts.isTrustedWiredNetwork = m_lastKnownRows.isTrustedWiredNetwork;
        facts.alwaysOnSetting = m_lastKnownRows.alwaysOnSetting;
        return facts;
    }
    if (m_actions) {
        facts.isTrustedNetworkPolicyActive = m_actions->isTrustedNetworkPolicyActive();
        facts.isTrustedWiredNetwork = m_actions->isTrustedWiredNetwork();
        facts.enableAlwaysOn = m_actions->enableAlwaysOn();
        facts.isStandaloneTrustedNetworkConnected = m_actions->isStandaloneTrustedNetworkConnected();
    }
    // Without settings alwaysOnSetting stays false, so a trusted wired network alone does not
    // retitle the Always-On row.
    if (const auto settings = model.settings())
        facts.alwaysOnSetting = settings->alwaysOn.value;
    if (const std::optional<ZQNetworkItem> current = model.currentLocation()) {
        facts.currentSplitTunneling = current->splitTunneling;
        facts.currentDnsFiltering = current->dnsFiltering;
    }
    facts.isSWGProtectionActive = model.webGateway().isSWGProtectionActive();
    return facts;
}

QList<QAUIStatusViewItem> QAUIStatusView::displayedItems() const
{
    // Has to choose the list the same way as reloadRows(), or the height counted from it would not
    // match the rows shown.
    return m_configuredItems.isEmpty() ? QAUIStatusRules::defaultItems(facts()) : m_configuredItems;
}

void QAUIStatusView::setupTitle()
{
    m_statusTitle->setText(m_context.localizer.text(LocalizationKey::statusTitle));
    m_hideStatusViewButton->setAccessibleName(m_context.localizer.text(LocalizationKey::statusTitle));
}

void QAUIStatusView::toggleStatusView()
{
    // The flipped choice is written to whichever place isCollapsed() reads, so the deferred
    // refresh sees the new value.
    const bool collapsed = !isCollapsed();
    if (m_actions)
        m_actions->setStatusViewHidden(collapsed);
    else
        m_localCollapsed = collapsed;
    refreshStatusView();
}

void QAUIStatusView::refreshStatusView()
{
    // Calls are not merged here: two in a row ask for two rebuilds, with the same end result,
    // because reloadRows() starts from an empty model.
    m_context.scheduler.scheduleAfter(
        0ms,
        [this] {
            logweave::uiLogger().info(QStringLiteral("QAUIStatusView: Refresh"));
            reloadRows();
            // contentHeight() evaluates the facts again instead of counting model rows. Running it
            // right after reloadRows() in the same callback keeps the two in agreement.
            reportHeight(contentHeight(), true);
        },
        this);
    m_context.scheduler.scheduleAfter(
        500ms, [this] { m_optionsTableView->refreshHover(); }, this);
}

void QAUIStatusView::reloadRows()
{
    const QAUIStatusFacts current = facts();
    const bool reachable = m_context.model.isDaemonReachable();
    // Stored just while reachable, so the last answered policy survives however many refreshes run
    // during an outage. If the daemon has not answered yet, the defaults stand and the default
    // list has no trusted-network row.
    if (reachable)
        m_lastKnownRows = current;
    // Works from the snapshot above rather than displayedItems(), which would read the facts a
    // second time, so rows, titles and values share one reading.
    const QList<QAUIStatusViewItem> items =
        m_configuredItems.isEmpty() ? QAUIStatusRules::defaultItems(current) : m_configuredItems;
    const linguaset::Localizer &text = m_context.localizer;
    // The model owns its items and clear() deletes them, so a pointer to a row must not be kept
    // across a reload.
    m_rows->clear();
    for (QAUIStatusViewItem item : items) {
        auto *row = new QStandardItem;
        const QString title = text.text(QAUIStatusRules::titleKey(item, current));
        QColor color;
        QString badge;
        if (item == QAUIStatusViewItem::dpc) {
            // Nor for the device's posture: it reads inactive.
            const QAUIStatusDPCBadge posture = QAUIStatusDPCBadge::forStatus(
                reachable ? m_context.model.posture() : DPCComplianceStatus::pending);
            color = posture.color;
            badge = text.text(posture.textKey);
        } else {
            // Reachability is tested here as well because facts() still carries the last known
            // policy: a trusted wired network with the always-on setting would otherwise leave the
            // Always-On row reading on during an outage.
            const bool on = reachable && QAUIStatusRules::isOn(item, current);
            const QAUIStatusOptionBadge option = QAUIStatusOptionBadge::forState(on);
            color = option.dotColor;
            badge = text.text(option.textKey);
            // The posture row does not get this role; reading it there gives an invalid variant,
            // which converts to false.
            row->setData(on, IsOnRole);
        }
        row->setData(int(item), KindRole);
        row->setData(title, TitleRole);
        row->setData(badge, BadgeTextRole);
        row->setData(color, BadgeColorRole);
        // Gives assistive tools title and state as one phrase: title "A" with badge "B" is read as
        // "A: B".
        row->setData(QString(title + QStringLiteral(": ") + badge), Qt::AccessibleTextRole);
        m_rows->appendRow(row);
    }
    const bool collapsed = isCollapsed();
    // Collapsed: the arrow invites expanding.
    m_hideStatusViewButton->setIcon(
        (collapsed ? ImageResource::qauiStatusArrowDown() : ImageResource::qauiStatusArrowUp())
            .image()
            .icon());
}

int QAUIStatusView::contentHeight() const
{
    // Counts the rows to be displayed, not those in the model, so it reflects a new collapsed
    // choice even before the pending rebuild has run. For a visible section with default rows,
    // expanded with an active trusted-network policy, that is 6 * 24 + 43 = 187; collapsed without
    // the policy it is 2 * 24 + 43 = 91.
    return QAUIStatusRules::contentHeight(int(displayedItems().size()), m_isVisible);
}

void QAUIStatusView::updateLocale()
{
    // The header text changes at once, the row titles with the deferred rebuild, since their text
    // is looked up when a row is built.
    setupTitle();
    refreshStatusView();
}
