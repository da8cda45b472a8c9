/*
 * Runs the general settings tab: a language row, a version row with an update check, and a switch
 * for each other item. Values flow from SettingsActions through inputs() into the rows whenever
 * reloadList() runs. A switch change flows back through handleValueChanged(), which sends it on
 * and, on failure, shows a message and reloads the rows. Updates are observed between
 * viewWillAppear() and viewWillDisappear(). Answers to requests are matched by m_appearance, so a
 * failure from an earlier appearance does not show up in a later one.
 */
#include "ui/settings/SettingsGeneralController.h"

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "shared/GlobalConstants.h"
#include "shared/LocalizationKey.h"
#include "shared/Scheduler.h"
#include "shared/StringExtensions.h"
#include "states/ThreadCallStack.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"
#include "ui/kit/views/ServiceNotAnswering.h"
#include "ui/settings/SettingsLanguageViewCell.h"
#include "ui/settings/SettingsStyle.h"
#include "ui/settings/SettingsSwitchViewCell.h"
#include "ui/settings/SettingsUpdateViewCell.h"

#include <QLabel>
#include <QPushButton>
#include <QTextStream>
#include <QVBoxLayout>

SettingsGeneralController::SettingsGeneralController(SettingsActions &actions, Environment environment,
                                                     Scheduler &scheduler, NotificationCenter &notifications,
                                                     linguaset::Localizer &localizer, QObject *parent)
    : SettingsTabPage(notifications, localizer, parent), m_actions(actions),
      m_environment(std::move(environment)), m_scheduler(scheduler), m_localizer(localizer)
{
}

// Drops the pointers to widgets of the released page. They are filled again by buildView(); until
// then the check in reloadList() keeps them from being used.
void SettingsGeneralController::pageReleased()
{
    m_messageLabel = nullptr;
    m_rows.clear();
    m_languageCell = nullptr;
    m_updateCell = nullptr;
    m_switchCells.clear();
}

void SettingsGeneralController::buildView()
{
    m_rows.clear();
    m_switchCells.clear();
    QVBoxLayout *column = m_page.create(QStringLiteral("settingsGeneralPage"));
    m_messageLabel = makeSettingsMessageLabel(m_page.widget(), QStringLiteral("settingsGeneralMessage"));
    column->addWidget(m_messageLabel);
    QVBoxLayout *rows = addSettingsRowsArea(column, QStringLiteral("generalTableView"));
    QWidget *content = rows->parentWidget();

    // Each switch cell gets this function instead of a fixed snapshot, so it can ask for current
    // values. It captures this, so the controller must be alive whenever a cell calls it.
    const auto facts = [this] { return inputs(); };
    for (const SettingsGeneralItem item : SettingsGeneralRules::allItems()) {
        QWidget *row = nullptr;
        switch (item) {
        case SettingsGeneralItem::languagePreferences:
            m_languageCell = new SettingsLanguageViewCell(m_localizer, content);
            connect(m_languageCell, &SettingsLanguageViewCell::didSelectLanguage, this,
                    &SettingsGeneralController::didSelectLanguage);
            row = m_languageCell;
            break;
        case SettingsGeneralItem::appVersion:
            m_updateCell = new SettingsUpdateViewCell(m_localizer, content);
            connect(m_updateCell, &SettingsUpdateViewCell::checkUpdatesTapped, this,
                    &SettingsGeneralController::checkUpdatesTapped);
            row = m_updateCell;
            break;
        // Items other than the two above become switches, so a new item in allItems() gets a
        // switch row without a change here.
        default: {
            auto *cell = new SettingsSwitchViewCell(m_localizer, facts, content);
            // The enum's number makes the name unique: an item with value 3 gives
            // SettingsSwitchViewCell_3.
            cell->setObjectName(QStringLiteral("SettingsSwitchViewCell_%1").arg(int(item)));
            connect(cell, &SettingsSwitchViewCell::valueChanged, this,
                    [this](SettingsGeneralItem changed, bool on) {
                        QTextStream(stdout) << m_localizer.text(SettingsGeneralRules::titleKey(changed))
                                            << QStringLiteral(" - changed - ") << boolText(on) << Qt::endl;
                        handleValueChanged(changed, on);
                    });
            // Kept by item so that reloadList() and switchCell() can find the cell; m_rows keeps
            // the display order.
            m_switchCells[item] = cell;
            row = cell;
            break;
        }
        }
        rows->addWidget(row);
        m_rows.append(row);
    }
    // Takes the spare height, so the rows stay together at the top.
    rows->addStretch(1);
    // Comes last because it configures the language and update cells, which must exist by then.
    reloadList();
}

// Gathers the facts that the rules and cells work from. When there are no pending or applied
// settings, the matching field keeps its default.
SettingsGeneralInputs SettingsGeneralController::inputs() const
{
    SettingsGeneralInputs in;
    if (const std::shared_ptr<const ZQSettings> pending = m_actions.unappliedSettings())
        in.pending = *pending;
    in.alwaysOnInForce = m_actions.enableAlwaysOn();
    in.extensiveLogsEnabled = m_actions.isExtensiveLogsCollectionEnabled();
    if (const std::shared_ptr<const ZQSettings> applied = m_actions.settings())
        in.appliedAutoUpdate = applied->autoUpdate.value;
    return in;
}

QString SettingsGeneralController::versionText() const
{
    return m_localizer.text(LocalizationKey::settingsAppVersion,
                            {GlobalConstants::appVersion(), GlobalConstants::appBuildNumber()});
}

void SettingsGeneralController::reloadList()
{
    // Updates can arrive while no page exists, before the first build or after a release; the cell
    // pointers are null then.
    if (!m_page.widget())
        return;
    const SettingsGeneralInputs in = inputs();
    m_languageCell->configure(m_localizer.locale());
    m_updateCell->configure(versionText(), SettingsGeneralRules::isCheckForUpdatesEnabled(in));
    for (const auto &[item, cell] : m_switchCells)
        cell->configure(item);
}

QList<QWidget *> SettingsGeneralController::rowViews() const
{
    return m_rows;
}

// Gives null for the language and version items, which have no switch, and for each item while no
// page is built.
SettingsSwitchViewCell *SettingsGeneralController::switchCell(SettingsGeneralItem item) const
{
    const auto it = m_switchCells.find(item);
    return it == m_switchCells.end() ? nullptr : it->second;
}

void SettingsGeneralController::viewWillAppear()
{
    // Builds the page if needed; without it reloadList() would return at once and the page would
    // not be refreshed.
    view();
    reloadList();
    m_settingsUpdates.start(this, [this] { updateSettings(); });
}

void SettingsGeneralController::viewWillDisappear()
{
    m_settingsUpdates.stop();
    // Marks requests still under way as old. One sent at count 3 finds 4 when its answer comes
    // after the page has left, and its failure is not shown.
    ++m_appearance;
}

void SettingsGeneralController::updateSettings()
{
    logweave::uiLogger().info(QStringLiteral("Updating settings dispatched..."));
    QPointer<SettingsGeneralController> self(this);
    // With a zero delay the reload is handed to the scheduler instead of being done inside the
    // notification call. The controller may be gone when the task runs, hence the guarded pointer.
    m_scheduler.scheduleAfter(
        std::chrono::milliseconds(0),
        [self] {
            if (!self)
                return;
            logweave::uiLogger().info(QStringLiteral("Updating settings now"));
            self->reloadList();
        },
        this);
}

void SettingsGeneralController::vpnStatusChanged()
{
    // Same scheduled reload as in updateSettings(), since the VPN status can change what the rows
    // allow.
    QPointer<SettingsGeneralController> self(this);
    m_scheduler.scheduleAfter(
        std::chrono::milliseconds(0),
        [self] {
            if (self)
                self->reloadList();
        },
        this);
}

void SettingsGeneralController::updateLocale()
{
    reloadList();
}

QString SettingsGeneralController::messageText() const
{
    return shownSettingsMessage(m_messageLabel);
}

// Logs the failure in detail and shows the user a general text. An empty error means that the
// caller knows no reason, as with the extensive logs switch.
void SettingsGeneralController::showFailure(const QString &what, const std::optional<ZQError> &error)
{
    logweave::uiLogger().warning(
        QStringLiteral("SettingsGeneralController: %1 failed: %2")
            .arg(what, error ? error->description() : QStringLiteral("refused or no answer")));
    // The log entry above is written even when there is no page to show the message on.
    if (!m_messageLabel)
        return;
    // A service that gives no answer has its own text. For other failures, and for an empty error,
    // two generic texts are joined by a space.
    m_messageLabel->setText(error && servicenotanswering::isNoAnswer(*error)
                                ? servicenotanswering::text(m_localizer)
                                : m_localizer.text(LocalizationKey::genericErrorNotification) +
                                      QLatin1Char(' ') +
                                      m_localizer.text(LocalizationKey::genericErrorNotificationLower));
    m_messageLabel->show();
}

void SettingsGeneralController::clearFailure()
{
    if (m_messageLabel)
        m_messageLabel->hide();
}

void SettingsGeneralController::handleValueChanged(SettingsGeneralItem item, bool newValue)
{
    // Read now and captured below, so the log names the title as it was when the user made the
    // change, even if the language changes before the answer.
    const QString title = m_localizer.text(SettingsGeneralRules::titleKey(item));
    // A message from an earlier failed change would otherwise stay beside this new attempt.
    clearFailure();
    QPointer<SettingsGeneralController> self(this);
    // Items known to the daemon go to it as settings; extensive log collection has its own call.
    // An item that fits neither goes straight on to saving and analytics.
    if (const std::optional<ZQSettingsGeneralItem> daemonItem = SettingsGeneralRules::daemonItem(item)) {
        m_actions.setGeneralSetting(
            *daemonItem, newValue, [self, title, shown = m_appearance](std::optional<ZQError> error) {
                // An empty error means success, and the switch already shows the new value, so
                // there is nothing to do.
                if (!self || !error)
                    return;
                // The captured count tells whether the page has left since the request was sent.
                // The outdated failure is logged but not shown.
                if (shown != self->m_appearance) {
                    logweave::uiLogger().info(
                        QStringLiteral("SettingsGeneralController: the answer for a closed page is dropped"));
                    return;
                }
                self->showFailure(QStringLiteral("'%1'").arg(title), error);
                self->reloadList(); // the switch shows the daemon's value again
            });
        if (item == SettingsGeneralItem::automaticUpdates)
            m_actions.checkForNewVersion();
    } else if (item == SettingsGeneralItem::extensiveLogsCollection) {
        m_actions.setExtensiveLogsCollectionEnabled(
            newValue, [self, title, shown = m_appearance](bool taken) {
                // This call answers with a plain yes or no, so a refusal reaches showFailure()
                // without an error and gives the generic text.
                if (!self || taken)
                    return;
                if (shown != self->m_appearance) {
                    logweave::uiLogger().info(
                        QStringLiteral("SettingsGeneralController: the answer for a closed page is dropped"));
                    return;
                }
                self->showFailure(QStringLiteral("'%1'").arg(title), std::nullopt);
                // The user has already moved the switch; reloading takes it back to the state
                // reported by inputs().
                self->reloadList();
            });
    }
    // Reached from each branch, and does not wait for the answers handled above.
    saveSettings();
    // The event type can depend on the direction of the change. Items without a type send nothing.
    if (const std::optional<AnalyticsEventType> type = SettingsGeneralRules::analyticsType(item, newValue)) {
        m_actions.sendAnalytics(AnalyticsEvent(AnalyticsCategory::userInteraction, *type, std::nullopt,
                                               AnalyticsTrigger::button(title)));
    }
}

void SettingsGeneralController::checkUpdatesTapped(const QString &title)
{
    handleCheckUpdates();
    m_actions.sendAnalytics(AnalyticsEvent(AnalyticsCategory::userInteraction,
                                           AnalyticsEventType::checkForUpdatesClick, std::nullopt,
                                           AnalyticsTrigger::button(title)));
}

// Asks for a newer version and then chooses the window: app info when there is none, else the
// update window after updateWindowDelay.
void SettingsGeneralController::handleCheckUpdates()
{
    if (!m_actions.checkForNewVersion()) {
        logweave::uiLogger().info(QStringLiteral("SettingsGeneralController: the application is up to date"));
        // The environment's functions may be unset, and calling an empty std::function throws; the
        // same check guards presentUpdateWindow below.
        if (m_environment.presentAppInfo)
            m_environment.presentAppInfo();
        return;
    }
    logweave::uiLogger().info(
        QStringLiteral("SettingsGeneralController: a newer version is available; opening the update "
                       "window"));
    logweave::uiLogger().info(QStringLiteral("Call stack:\n") + threadCallStack(20));
    QPointer<SettingsGeneralController> self(this);
    m_scheduler.scheduleAfter(
        updateWindowDelay,
        [self] {
            if (!self)
                return;
            // The page is looked up when the delay ends, not when the task is scheduled, so a page
            // released or rebuilt meanwhile is not used through an old pointer. An unset function
            // and a false result both end in the warning.
            if (!self->m_environment.presentUpdateWindow ||
                !self->m_environment.presentUpdateWindow(self->m_page.widget()))
                logweave::uiLogger().warning(
                    QStringLiteral("SettingsGeneralController: can't show the update window"));
        },
        this);
}

void SettingsGeneralController::didSelectLanguage(linguaset::AppLocale locale)
{
    logweave::uiLogger().info(QStringLiteral("SettingsGeneralController: language changed to ") +
                              linguaset::localeCode(locale));
    // The localizer switches first, then the same locale is passed to the actions as its code.
    m_localizer.changeLocale(locale);
    m_actions.setupLocale(linguaset::localeCode(locale));
}
