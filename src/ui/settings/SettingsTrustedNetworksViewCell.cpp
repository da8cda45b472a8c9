/*
 * Shows the current Wi-Fi network with a button to trust it, above the list of trusted networks.
 * The header moves between loading, connected and not detected: showLoadingSSID() starts the
 * progress bar and updateSSID() ends it with a name or without one. setNetworks() fills the list,
 * sets the lock and resizes the cell. The cell changes no network itself: it emits addRequested
 * and removeRequested, and its list changes when setNetworks() is called. The lock and the
 * connection state together decide whether the add button shows.
 */
#include "ui/settings/SettingsTrustedNetworksViewCell.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/extensions/DaemonText.h"
#include "ui/kit/style/FocusRing.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"
#include "ui/settings/SettingsNetworkItem.h"
#include "ui/settings/SettingsStyle.h"
#include "ui/settings/SsidText.h"
#include "ui/settings/TrustedNetworkItemDelegate.h"
#include "ui/settings/TrustedNetworksListModel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Fixed height of the part above the list; setNetworks() adds the rows' height to it.
constexpr int headerHeight = SettingsNetworkRules::listRowBaseHeight;

} // namespace

SettingsTrustedNetworksViewCell::SettingsTrustedNetworksViewCell(linguaset::Localizer &localizer,
                                                                 Scheduler &scheduler, QWidget *parent)
    : QWidget(parent), m_localizer(localizer), m_scheduler(scheduler)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    header->setFixedHeight(headerHeight);
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 10, 0, 8);
    headerColumn->setSpacing(4);
    m_currentWifiNetworkTitle = new QLabel(header);
    m_currentWifiNetworkTitle->setObjectName(QStringLiteral("currentWifiNetworkTitle"));
    m_currentWifiNetworkTitle->setTextFormat(Qt::PlainText);
    m_currentWifiNetworkTitle->setFont(FontConstants::interRegular(SettingsStyle::Font::rowDescription));
    SettingsStyle::setTextColor(m_currentWifiNetworkTitle, SettingsStyle::enabledDescriptionColor);
    headerColumn->addWidget(m_currentWifiNetworkTitle);

    auto *ssidRow = new QHBoxLayout;
    ssidRow->setSpacing(12);
    m_newTrustedNetworkTitleField = new QLabel(header);
    m_newTrustedNetworkTitleField->setObjectName(QStringLiteral("newTrustedNetworkTitleField"));
    // A network name can hold markup characters; as plain text, a name like <b>home</b> is shown
    // as it is written.
    m_newTrustedNetworkTitleField->setTextFormat(Qt::PlainText);
    m_newTrustedNetworkTitleField->setFont(FontConstants::interMedium(SettingsStyle::Font::rowTitle));
    m_newTrustedNetworkTitleField->setTextInteractionFlags(Qt::NoTextInteraction);
    m_newTrustedNetworkTitleField->setMinimumWidth(40);
    // Ignoring the size hint keeps a long name from widening the row: the label takes the width
    // left over, down to its minimum of 40.
    m_newTrustedNetworkTitleField->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    SettingsStyle::setTextColor(m_newTrustedNetworkTitleField, Qt::white);
    ssidRow->addWidget(m_newTrustedNetworkTitleField, 1);
    m_addToTrustedButton = new QPushButton(header);
    m_addToTrustedButton->setObjectName(QStringLiteral("addToTrustedButton"));
    FocusRing::attach(m_addToTrustedButton);
    m_addToTrustedButton->setCursor(Qt::PointingHandCursor);
    m_addToTrustedButton->setFont(FontConstants::interMedium(SettingsStyle::Font::listItem));
    m_addToTrustedButton->setFixedHeight(26);
    m_addToTrustedButton->setStyleSheet(
        QStringLiteral("QPushButton { color: #B3FFFFFF; background: %1; border: none; border-radius: 6px;"
                       " padding: 0 14px; }"
                       "QPushButton:hover { background: %2; }"
                       "QPushButton:focus { border: 1px solid %3; }")
            .arg(NSColor::accentBlue().name(), NSColor::accentBlue().lighter(115).name(),
                 NSColor::lightAccentBlue().name()));
    m_addToTrustedButton->hide();
    // The hidden button keeps its room, so the name beside it does not change width when the
    // button comes and goes.
    QSizePolicy keep = m_addToTrustedButton->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_addToTrustedButton->setSizePolicy(keep);
    ssidRow->addWidget(m_addToTrustedButton);
    headerColumn->addLayout(ssidRow);

    m_progressIndicator = new QProgressBar(header);
    m_progressIndicator->setObjectName(QStringLiteral("progressIndicator"));
    m_progressIndicator->setTextVisible(false);
    m_progressIndicator->setFixedHeight(3);
    m_progressIndicator->setStyleSheet(
        QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 1px; }"
                       "QProgressBar::chunk { background: %2; border-radius: 1px; }")
            .arg(SettingsStyle::offSwitchColor.name(), NSColor::accentBlue().name()));
    // Likewise the bar's 3 points stay reserved, and the header's lines do not shift when loading
    // ends.
    keep = m_progressIndicator->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_progressIndicator->setSizePolicy(keep);
    m_progressIndicator->hide();
    headerColumn->addWidget(m_progressIndicator);
    column->addWidget(header);

    m_model = new TrustedNetworksListModel(this);
    m_itemDelegate = new TrustedNetworkItemDelegate(QString(), this);
    m_trustedNetworksTableView = new QListView(this);
    m_trustedNetworksTableView->setObjectName(QStringLiteral("trustedNetworksTableView"));
    m_trustedNetworksTableView->setModel(m_model);
    m_trustedNetworksTableView->setItemDelegate(m_itemDelegate);
    m_trustedNetworksTableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_trustedNetworksTableView->setFrameShape(QFrame::NoFrame);
    m_trustedNetworksTableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list needs no scrolling of its own, since setNetworks() makes it as tall as all its
    // rows.
    m_trustedNetworksTableView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_trustedNetworksTableView->setUniformItemSizes(true);
    m_trustedNetworksTableView->setMouseTracking(true);
    m_trustedNetworksTableView->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_trustedNetworksTableView->setFixedHeight(0);
    // Lets eventFilter() see the list's key presses before the list does.
    m_trustedNetworksTableView->installEventFilter(this);
    column->addWidget(m_trustedNetworksTableView);
    column->addStretch(1);

    connect(m_addToTrustedButton, &QPushButton::clicked, this,
            &SettingsTrustedNetworksViewCell::addRequested);
    // Queued: the removal rebuilds the list, which must not happen inside the list's own event.
    connect(m_itemDelegate, &TrustedNetworkItemDelegate::removeRequested, this,
            &SettingsTrustedNetworksViewCell::requestRemoval, Qt::QueuedConnection);
    setupTexts();
    // The cell starts out loading, with the progress timer running until updateSSID() or the end
    // of its duration.
    showLoadingSSID();
}

// The timer's callback uses this cell and its progress bar, so the timer is cancelled before they
// go.
SettingsTrustedNetworksViewCell::~SettingsTrustedNetworksViewCell()
{
    stopProgress();
}

// Rewrites the fixed texts in the localizer's present language. The network line is touched only
// while it holds a translated text, either loading or not detected; a real network name is left
// alone.
void SettingsTrustedNetworksViewCell::setupTexts()
{
    m_addToTrustedButton->setText(m_localizer.text(LocalizationKey::addToTrustedNetworksButtonTitle));
    m_addToTrustedButton->setAccessibleName(m_addToTrustedButton->text());
    m_currentWifiNetworkTitle->setText(m_localizer.text(LocalizationKey::currentWifiNetworkTitle));
    m_itemDelegate->setRemoveTitle(m_localizer.text(LocalizationKey::removeButtonTitle));
    m_trustedNetworksTableView->setAccessibleName(
        m_localizer.text(LocalizationKey::settingsNetworkTrustedNetworksList));
    if (m_isLoading)
        m_newTrustedNetworkTitleField->setText(
            m_localizer.text(LocalizationKey::newTrustedNetworkPlaceholder));
    else if (!m_isConnectedToWifi)
        m_newTrustedNetworkTitleField->setText(m_localizer.text(LocalizationKey::notDetectedTitle));
    // Asks the rows already on screen to be painted again, so that they pick up the new remove
    // title.
    m_trustedNetworksTableView->viewport()->update();
}

// Replaces the list and fits the heights to it. With three networks the list is 3 *
// trustedNetworkRowHeight tall and the cell is headerHeight more; with none the list has height 0
// and just the header remains.
void SettingsTrustedNetworksViewCell::setNetworks(const QList<ZQWiFiNetwork> &networks, bool locked)
{
    m_locked = locked;
    m_model->setNetworks(networks, locked);
    m_trustedNetworksTableView->setFixedHeight(SettingsNetworkRules::trustedNetworkRowHeight *
                                               int(networks.size()));
    // A locked or empty list is skipped by the Tab key, as there is nothing in it to remove.
    m_trustedNetworksTableView->setFocusPolicy(locked || networks.isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
    setFixedHeight(headerHeight + SettingsNetworkRules::trustedNetworkRowHeight * int(networks.size()));
    // The lock may have changed, and the add button depends on it.
    updateAddButton();
}

const QList<ZQWiFiNetwork> &SettingsTrustedNetworksViewCell::networksUIValue() const
{
    return m_model->networks();
}

void SettingsTrustedNetworksViewCell::showLoadingSSID()
{
    m_isLoading = true;
    // Cleared as well as hiding the button, because a setNetworks() during loading calls
    // updateAddButton(), which would otherwise show it again for the previous network.
    m_isConnectedToWifi = false;
    m_ssid.reset();
    m_addToTrustedButton->hide();
    m_newTrustedNetworkTitleField->setText(m_localizer.text(LocalizationKey::newTrustedNetworkPlaceholder));
    m_newTrustedNetworkTitleField->setToolTip(QString());
    m_progressIndicator->show();
    startProgress(progressIndicatorDuration);
}

// Ends the loading state. A missing name and an empty one are treated alike, as not detected.
void SettingsTrustedNetworksViewCell::updateSSID(const std::optional<QString> &ssid)
{
    m_isLoading = false;
    stopProgress();
    m_progressIndicator->hide();
    if (ssid && !ssid->isEmpty()) {
        // The name is kept as it was given; the display form made below is just for the label, its
        // tooltip and its accessible name.
        m_ssid = ssid;
        m_isConnectedToWifi = true;
        const QString shown = SsidText::display(*ssid);
        m_newTrustedNetworkTitleField->setText(shown);
        m_newTrustedNetworkTitleField->setToolTip(daemontext::toolTip(shown));
        m_newTrustedNetworkTitleField->setAccessibleName(shown);
    } else {
        m_ssid.reset();
        m_isConnectedToWifi = false;
        m_newTrustedNetworkTitleField->setText(m_localizer.text(LocalizationKey::notDetectedTitle));
        m_newTrustedNetworkTitleField->setToolTip(QString());
        m_newTrustedNetworkTitleField->setAccessibleName(m_newTrustedNetworkTitleField->text());
    }
    updateAddButton();
}

void SettingsTrustedNetworksViewCell::updateAddButton()
{
    m_addToTrustedButton->setVisible(m_isConnectedToWifi && !m_locked);
}

// Fills the bar from 0 to 100 in steps of one, spread over the duration.
void SettingsTrustedNetworksViewCell::startProgress(std::chrono::milliseconds duration)
{
    // Drops a timer still running, so loading twice in a row does not leave two of them advancing
    // the bar.
    stopProgress();
    m_progressIndicator->setRange(0, 100);
    m_progressIndicator->setValue(0);
    // A duration of 3000 ms gives a step every 30 ms. Below 100 ms the division yields 0, which is
    // raised to 1 ms, so the shortest run is about 100 ms.
    const auto interval = std::chrono::milliseconds(qMax<qint64>(1, duration.count() / 100));
    m_progressTimer = m_scheduler.scheduleRepeating(
        interval,
        [this] {
            // The hundredth tick fills the bar and the next one stops the timer and hides it. The
            // loading text stays, since only updateSSID() ends that state.
            if (m_progressIndicator->value() >= 100) {
                stopProgress();
                m_progressIndicator->hide();
                return;
            }
            m_progressIndicator->setValue(m_progressIndicator->value() + 1);
        },
        this);
}

// Can be called with no timer running. The timer is invalidated before the pointer is dropped, so
// that it is told to stop as well as let go.
void SettingsTrustedNetworksViewCell::stopProgress()
{
    if (m_progressTimer) {
        m_progressTimer->invalidate();
        m_progressTimer.reset();
    }
}

// Serves both the row's remove action and the keyboard. The lock is checked here because the
// delegate's signal is queued, and the list may have been locked by the time it arrives.
void SettingsTrustedNetworksViewCell::requestRemoval(int row)
{
    if (m_locked)
        return;
    // If the model has no network for the row, nothing is emitted.
    if (const std::optional<ZQWiFiNetwork> network = m_model->network(row))
        Q_EMIT removeRequested(*network);
}

bool SettingsTrustedNetworksViewCell::eventFilter(QObject *watched, QEvent *event)
{
    // Delete (or Backspace) removes the network under the keyboard's focus.
    if (watched == m_trustedNetworksTableView && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) {
            // The list allows no selection, so the current index marks the row; with no current
            // row this passes -1.
            requestRemoval(m_trustedNetworksTableView->currentIndex().row());
            // The key is consumed even when nothing was removed, so the list does not handle it as
            // well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
