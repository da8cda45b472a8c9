/*
 * Builds the tab's page and carries a protocol change from the click to the daemon's answer. Both
 * row signals end in setProtocol, which raises the in-progress flag, sends the request and has a
 * delayed task lower the flag after the answer. Rows hold no truth of their own: reloadList
 * gathers the inputs afresh and hands them to each row. The widgets are forgotten in pageReleased
 * while the flags stay in the controller, so refreshes have to work with no page present.
 */
#include "ui/settings/SettingsProtocolController.h"

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "shared/LocalizationKey.h"
#include "shared/Scheduler.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"
#include "ui/kit/views/ServiceNotAnswering.h"
#include "ui/settings/SettingsProtocolViewCell.h"
#include "ui/settings/SettingsStyle.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

SettingsProtocolController::SettingsProtocolController(SettingsActions &actions, Scheduler &scheduler,
                                                       NotificationCenter &notifications,
                                                       linguaset::Localizer &localizer, QObject *parent)
    : SettingsTabPage(notifications, localizer, parent), m_actions(actions), m_scheduler(scheduler),
      m_localizer(localizer)
{
}

// Drops the pointers to the page's widgets, so the null checks and the empty m_rows turn later
// refreshes into no-ops. The in-progress flag is kept on purpose of the running change: a page
// built again before the unlock comes up locked.
void SettingsProtocolController::pageReleased()
{
    m_limitedNetworkInfoView = nullptr;
    m_limitedNetworkTitleLabel = nullptr;
    m_limitedNetworkDescriptionLabel = nullptr;
    m_messageLabel = nullptr;
    m_progressIndicator = nullptr;
    m_list = nullptr;
    m_rows.clear();
}

void SettingsProtocolController::buildView()
{
    QVBoxLayout *column = m_page.create(QStringLiteral("settingsProtocolPage"));
    QWidget *page = m_page.widget();

    m_limitedNetworkInfoView = new QWidget(page);
    m_limitedNetworkInfoView->setObjectName(QStringLiteral("limitedNetworkInfoView"));
    m_limitedNetworkInfoView->setAutoFillBackground(true);
    QPalette notePalette = m_limitedNetworkInfoView->palette();
    notePalette.setColor(QPalette::Window, NSColor::panelBackground());
    m_limitedNetworkInfoView->setPalette(notePalette);
    auto *note = new QVBoxLayout(m_limitedNetworkInfoView);
    note->setContentsMargins(14, 10, 14, 10);
    note->setSpacing(4);
    m_limitedNetworkTitleLabel = new QLabel(m_limitedNetworkInfoView);
    m_limitedNetworkTitleLabel->setObjectName(QStringLiteral("limitedNetworkTitleLabel"));
    m_limitedNetworkTitleLabel->setTextFormat(Qt::PlainText);
    m_limitedNetworkTitleLabel->setFont(FontConstants::interMedium(SettingsStyle::Font::rowTitle));
    SettingsStyle::setTextColor(m_limitedNetworkTitleLabel, Qt::white);
    m_limitedNetworkDescriptionLabel = new QLabel(m_limitedNetworkInfoView);
    m_limitedNetworkDescriptionLabel->setObjectName(QStringLiteral("limitedNetworkDescriptionLabel"));
    m_limitedNetworkDescriptionLabel->setTextFormat(Qt::PlainText);
    m_limitedNetworkDescriptionLabel->setWordWrap(true);
    m_limitedNetworkDescriptionLabel->setFont(
        FontConstants::interRegular(SettingsStyle::Font::rowDescription));
    SettingsStyle::setTextColor(m_limitedNetworkDescriptionLabel, SettingsStyle::enabledDescriptionColor);
    note->addWidget(m_limitedNetworkTitleLabel);
    note->addWidget(m_limitedNetworkDescriptionLabel);
    m_limitedNetworkInfoView->hide();
    column->addWidget(m_limitedNetworkInfoView);

    m_messageLabel = makeSettingsMessageLabel(page, QStringLiteral("settingsProtocolMessage"));
    column->addWidget(m_messageLabel);

    m_progressIndicator = new QProgressBar(page);
    m_progressIndicator->setObjectName(QStringLiteral("progressIndicator"));
    // An equal minimum and maximum of 0 makes Qt show a busy bar without a percentage, as the
    // length of the wait for the daemon is not known.
    m_progressIndicator->setRange(0, 0);
    m_progressIndicator->setTextVisible(false);
    m_progressIndicator->setFixedHeight(3);
    m_progressIndicator->setStyleSheet(
        QStringLiteral(
            "QProgressBar { background: %1; border: none; } QProgressBar::chunk { background: %2; }")
            .arg(SettingsStyle::offSwitchColor.name(), NSColor::accentBlue().name()));
    QSizePolicy keep = m_progressIndicator->sizePolicy();
    // The bar keeps its 3 pixels while hidden, so the rows below do not jump when a change starts
    // or ends.
    keep.setRetainSizeWhenHidden(true);
    m_progressIndicator->setSizePolicy(keep);
    m_progressIndicator->hide();
    column->addWidget(m_progressIndicator);

    m_list = new QWidget(page);
    m_list->setObjectName(QStringLiteral("protocolsTableView"));
    auto *rows = new QVBoxLayout(m_list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    QWidget *previous = nullptr;
    // The rows follow the order of allProtocols, and reloadList pairs row and protocol by index,
    // so both must go on using the same list.
    for (const VPNProtocols protocol : VPNProtocolTexts::allProtocols()) {
        auto *cell = new SettingsProtocolViewCell(m_localizer, m_list);
        cell->setObjectName(QStringLiteral("SettingsProtocolViewCell_") +
                            VPNProtocolTexts::rawValue(protocol).trimmed());
        connect(cell, &SettingsProtocolViewCell::rowClicked, this,
                &SettingsProtocolController::onProtocolsTableClicked);
        connect(cell, &SettingsProtocolViewCell::protocolSelected, this,
                &SettingsProtocolController::protocolSelected);
        rows->addWidget(cell);
        m_rows.append(cell);
        // Chains each row to the one before it, so Tab walks the protocols from top to bottom.
        if (previous)
            QWidget::setTabOrder(previous, cell);
        previous = cell;
    }
    column->addWidget(m_list);
    column->addStretch(1);
    // Runs once all widgets exist. The note comes before the list because it also refreshes
    // m_isLimitedNetwork, which the rows are then configured with.
    updateLimitedNetworkNote();
    updateProtocolChangeProgress();
    reloadList();
}

// Mixes a fresh read of the daemon's protocol with two remembered members. The limited flag is
// only as recent as the last updateLimitedNetworkNote call; before the first one it is empty,
// which the rules count as not limited.
SettingsProtocolInputs SettingsProtocolController::inputs() const
{
    SettingsProtocolInputs in;
    in.daemonProtocol = m_actions.currentVPNProtocol();
    in.isLimitedNetwork = m_isLimitedNetwork;
    in.changeInProgress = m_isProtocolChangeInProgress;
    return in;
}

// Refreshes the note, the lock and the rows in case something moved while the page was away, then
// starts the updates that call updateSettings until viewWillDisappear stops them.
void SettingsProtocolController::viewWillAppear()
{
    view();
    updateLimitedNetworkNote();
    updateProtocolChangeProgress();
    reloadList();
    m_settingsUpdates.start(this, [this] { updateSettings(); });
}

// Raising m_appearance outdates the number captured by a request still under way, so its error
// will not turn up on a later showing.
void SettingsProtocolController::viewWillDisappear()
{
    m_settingsUpdates.stop();
    ++m_appearance;
}

// Hands the reload to the scheduler with a zero delay instead of calling it directly. The QPointer
// turns it into nothing if the controller is gone by then.
void SettingsProtocolController::vpnStatusChanged()
{
    QPointer<SettingsProtocolController> self(this);
    m_scheduler.scheduleAfter(
        std::chrono::milliseconds(0),
        [self] {
            if (self)
                self->reloadList();
        },
        this);
}

// Rows look up their texts each time they are configured, so a reload is enough to translate them.
void SettingsProtocolController::updateLocale()
{
    updateLimitedNetworkNote();
    reloadList();
}

// Schedules the refresh of note and rows. The note has to go first, since it stores the limited
// flag that reloadList reads.
void SettingsProtocolController::updateSettings()
{
    logweave::uiLogger().info(QStringLiteral("Updating settings dispatched..."));
    QPointer<SettingsProtocolController> self(this);
    m_scheduler.scheduleAfter(
        std::chrono::milliseconds(0),
        [self] {
            if (!self)
                return;
            logweave::uiLogger().info(QStringLiteral("Updating settings now"));
            self->updateLimitedNetworkNote();
            self->reloadList();
        },
        this);
}

void SettingsProtocolController::updateLimitedNetworkNote()
{
    // Stored before the widget check, because the click handlers and inputs() use the flag whether
    // or not a page exists. An unknown value hides the note below.
    m_isLimitedNetwork = m_actions.isLimitedNetwork();
    if (!m_limitedNetworkInfoView)
        return;
    m_limitedNetworkInfoView->setVisible(m_isLimitedNetwork.value_or(false));
    m_limitedNetworkTitleLabel->setText(m_localizer.text(LocalizationKey::limitedNetworkNoteTitle));
    m_limitedNetworkDescriptionLabel->setText(
        m_localizer.text(LocalizationKey::limitedNtworkNoteDescription));
}

// Gives all rows one and the same snapshot, so they agree on which protocol is in use. The loop
// ends with the shorter list; after pageReleased there are no rows and nothing happens.
void SettingsProtocolController::reloadList()
{
    const SettingsProtocolInputs in = inputs();
    const QList<VPNProtocols> &protocols = VPNProtocolTexts::allProtocols();
    for (qsizetype i = 0; i < m_rows.size() && i < protocols.size(); ++i)
        m_rows.at(i)->configure(protocols.at(i), in);
}

void SettingsProtocolController::updateProtocolChangeProgress()
{
    if (!m_page.widget())
        return;
    // Disabling the container disables the rows inside it too, which keeps mouse and key input
    // from them until the change is released.
    m_list->setEnabled(!m_isProtocolChangeInProgress);
    m_progressIndicator->setVisible(m_isProtocolChangeInProgress);
}

QString SettingsProtocolController::messageText() const
{
    return shownSettingsMessage(m_messageLabel);
}

// Tests the limited network first, so a click refused for that reason leaves no log line.
void SettingsProtocolController::onProtocolsTableClicked(VPNProtocols protocol)
{
    if (SettingsProtocolRules::isLimited(inputs()))
        return;
    logweave::uiLogger().info(QStringLiteral("Change protocol via tableview cell..."));
    if (m_isProtocolChangeInProgress) {
        logweave::uiLogger().info(QStringLiteral("Change protocol in progress -> return"));
        return;
    }
    setProtocol(protocol);
}

// Applies the same two guards as a row click in the other order; this changes only what is logged.
// A limited network still stops the request.
void SettingsProtocolController::protocolSelected(VPNProtocols protocol)
{
    logweave::uiLogger().info(QStringLiteral("Change protocol via button..."));
    if (m_isProtocolChangeInProgress) {
        logweave::uiLogger().info(QStringLiteral("Change protocol in progress -> return"));
        return;
    }
    if (SettingsProtocolRules::isLimited(inputs()))
        return;
    setProtocol(protocol);
}

// Sends the change and reports it to analytics. It has no guard of its own: the two click handlers
// make sure that no change is running and the network is not limited.
void SettingsProtocolController::setProtocol(VPNProtocols protocol)
{
    const std::shared_ptr<const ZQSettings> settings = m_actions.settings();
    // Read before the request goes out, as the daemon's value may be the new one afterwards.
    // Without settings the saved protocol is passed as an empty string.
    const VPNProtocols previous = currentVPNProtocol(m_actions.currentVPNProtocol(),
                                                     settings ? settings->vpnProtocol.value : QString());
    logweave::uiLogger().info(QStringLiteral("Set protocol called..."));
    // Must be raised before the two refreshes below, which read it, and before the request, whose
    // answer leads to lowering it.
    m_isProtocolChangeInProgress = true;
    if (m_messageLabel)
        m_messageLabel->hide();
    updateProtocolChangeProgress();
    reloadList();
    // Chosen when the request is sent, not when it is answered: connected now means a 5000 ms hold
    // even if the connection has dropped by the time of the answer.
    const std::chrono::milliseconds delay = SettingsProtocolRules::releaseDelay(m_actions.isConnectedToVPN());
    logweave::uiLogger().info(QStringLiteral("Apply protocol change..."));
    QPointer<SettingsProtocolController> self(this);
    // The showing's number is captured by value. Sent at 2 with the page closed since,
    // m_appearance is 3: an error is then logged but not shown, and the unlock below is still
    // scheduled.
    m_actions.changeVPNProtocol(xpcProtocolValue(protocol), [self, delay, shown = m_appearance](
                                                                std::optional<ZQError> error) {
        if (!self)
            return;
        logweave::uiLogger().info(QStringLiteral("Protocol has been changed, update UI..."));
        if (error && shown != self->m_appearance) {
            logweave::uiLogger().info(
                QStringLiteral("Protocol change: the answer for a closed page is not shown"));
        } else if (error) {
            logweave::uiLogger().warning(QStringLiteral("Protocol change failed: ") + error->description());
            if (self->m_messageLabel) {
                // A service that did not answer gets its own text; other errors get the two
                // generic sentences joined by a space.
                self->m_messageLabel->setText(
                    servicenotanswering::isNoAnswer(*error)
                        ? servicenotanswering::text(self->m_localizer)
                        : self->m_localizer.text(LocalizationKey::genericErrorNotification) +
                              QLatin1Char(' ') +
                              self->m_localizer.text(LocalizationKey::genericErrorNotificationLower));
                self->m_messageLabel->show();
            }
        }
        // Scheduled on success and failure alike, otherwise a failed change would leave the list
        // locked for good.
        self->m_scheduler.scheduleAfter(
            delay,
            [self] {
                if (!self)
                    return;
                // Lowered before the refreshes that read it. The reload asks for the daemon's
                // protocol again, so after a failure the mark stands on whatever the daemon
                // reports.
                self->m_isProtocolChangeInProgress = false;
                self->updateProtocolChangeProgress();
                self->reloadList();
            },
            self.data());
    });
    // Sent without waiting for the answer, so the event stands for the user's choice and not for a
    // successful change.
    m_actions.sendAnalytics(SettingsProtocolRules::changeEvent(
        protocol, previous, m_localizer.text(SettingsProtocolRules::titleKey(protocol))));
}
