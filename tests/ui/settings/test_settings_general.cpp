// The General tab offscreen over a fake daemon: its rows, what each switch sends, refused and
// unanswered changes, the locked switch row, check for updates and the language choice.

#include "FakeSettingsActions.h"

#include "models/settings/LocaleStorage.h"
#include "platform/localization/LocaleStorageProtocol.h"
#include "platform/localization/Localizer.h"
#include "platform/utilities/NotificationCenter.h"
#include "services/servicelayer/SettingsUpdatedNotification.h"
#include "shared/GlobalConstants.h"
#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"
#include "ui/kit/buttons/TooltipHoverButton.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/settings/HoverMenuItemView.h"
#include "ui/settings/ProtocolIndicatorView.h"
#include "ui/settings/SettingsContainerController.h"
#include "ui/settings/SettingsGeneralController.h"
#include "ui/settings/SettingsLanguageViewCell.h"
#include "ui/settings/SettingsSwitch.h"
#include "ui/settings/SettingsSwitchViewCell.h"
#include "ui/settings/SettingsUpdateViewCell.h"

#include <QAccessible>
#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <QWidgetAction>

using namespace std::chrono_literals;
using G = SettingsGeneralItem;
using linguaset::AppLocale;

namespace {

// Holds the locale as an optional, so a test can tell that nothing was saved from a saved English.
// The language test reads the field directly to see what the localizer passed on.
class MemoryLocaleStorage : public linguaset::LocaleStorageProtocol
{
public:
    std::optional<AppLocale> loadLocale() override { return stored; }
    void saveLocale(AppLocale locale) override { stored = locale; }
    std::optional<AppLocale> stored;
};

// A key-value store on a map. The next-start test hands one instance to two storages in turn, so
// what the first writes is what the second finds, as a settings file would carry it from one run
// to the next.
class MemoryStore : public KeyValueStore
{
public:
    void setValue(const std::optional<QString> &value, const QString &key) override
    {
        // An absent value removes the key instead of storing an empty string, so a later read
        // gives nullopt and not a present but empty text.
        if (value)
            values.insert(key, *value);
        else
            values.remove(key);
    }
    std::optional<QString> string(const QString &key) const override
    {
        // The key is looked up first because QMap::value gives an empty QString for a missing key.
        // An empty string that was stored therefore still comes back as a value, which the "empty,
        // no system language" case relies on.
        return values.contains(key) ? std::optional(values.value(key)) : std::nullopt;
    }
    QMap<QString, QString> values;
};

ZQError refusal()
{
    // The daemon's text here differs from the sentence refusedChanges expects on the tab, so that
    // test also shows that the raw error text does not reach the user.
    return ZQError::fromStatus(4, u"Setting is enforced by policy"_qs, std::nullopt);
}

// Enter and leave are delivered straight to the widget, with no real pointer involved. sendEvent
// returns after the event has been handled, so the caller can compare colours on its next line.
void hover(QWidget *widget, bool inside)
{
    if (inside) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &leave);
    }
}

} // namespace

// Qt Test runs init before and cleanup after each test function and each data row, while the
// members live as long as the whole class. A state that a test changes must be put back in one of
// the two, or it leaks into the next case.
class TestSettingsGeneral : public QObject
{
    Q_OBJECT

private:
    // Declared first, so it is constructed before the other members and destroyed after them.
    TestEnvironment m_environment;
    linguaset::Localizer m_localizer;
    MemoryLocaleStorage m_storage;
    FakeScheduler m_scheduler;
    NotificationCenter m_notifications;
    FakeSettingsActions m_actions;
    // Declared after the fakes and the localizer it is built from, so it would be destroyed before
    // them even without the reset in cleanup.
    std::unique_ptr<SettingsGeneralController> m_general;
    int m_appInfoShown = 0;
    // The number of analytics events already sent when the popover was asked for; -1 means it was
    // not asked for. It lets a test check the order of the two, which a plain count of popovers
    // could not show.
    int m_analyticsWhenShown = -1;
    // One entry for each request, holding the widget the update window was to open over, so a test
    // checks both how often and where.
    QList<QWidget *> m_updateWindowsOver;

    // Brings the tab up in the order willAppear, then didAppear, once its window is exposed. Tests
    // set the fake's records before calling this, so that the rows start from those values.
    void show()
    {
        QWidget *page = m_general->view();
        page->resize(640, 600);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        m_general->viewWillAppear();
        m_general->viewDidAppear();
    }

    // Asks the controller for the cell at each use and keeps no pointer. The item must be one that
    // has a switch row, since the cell is used unchecked.
    SettingsSwitch *switchOf(G item) { return m_general->switchCell(item)->settingSwitch(); }

    // The same value in the applied and the pending records.
    void setBoth(ZQSettingBoolItem ZQSettings::*field, bool value, bool enforced = false)
    {
        // A pointer to member picks the setting, so one helper serves all the boolean fields.
        // get() supplies the plain pointer that the ->* operator needs. Tests that need the two
        // records to differ overwrite one of them afterwards.
        m_actions.applied.get()->*field = ZQSettingBoolItem(value, enforced);
        m_actions.pending.get()->*field = ZQSettingBoolItem(value, enforced);
    }

private Q_SLOTS:
    void init()
    {
        // Drops the calls and answers recorded by the previous case. The controller that used them
        // was destroyed in cleanup, and the object keeps its address for the new one built below.
        m_actions = FakeSettingsActions();
        m_storage.stored.reset();
        // English is set while no storage is attached, since cleanup detached the last one. The
        // reset therefore cannot reach m_storage, and its value stays empty until a test chooses a
        // language.
        m_localizer.setLocale(AppLocale::en);
        m_localizer.setLocaleStorage(&m_storage);
        m_appInfoShown = 0;
        m_analyticsWhenShown = -1;
        m_updateWindowsOver.clear();
        SettingsGeneralController::Environment environment;
        environment.presentAppInfo = [this] {
            ++m_appInfoShown;
            // Taken inside the callback, because the count must be the one at the moment of
            // showing and not the one after the click has been handled.
            m_analyticsWhenShown = int(m_actions.analytics.size());
        };
        environment.presentUpdateWindow = [this](QWidget *over) {
            m_updateWindowsOver.append(over);
            return true;
        };
        m_general = std::make_unique<SettingsGeneralController>(m_actions, std::move(environment),
                                                                m_scheduler, m_notifications, m_localizer);
    }

    void cleanup()
    {
        // The tab goes first and the clock moves afterwards, so delayed work still queued, such as
        // the update window's 0.5 s, runs out here with the tab gone and not during the next case.
        m_general.reset();
        m_scheduler.advance(10s);
        // Detached before the locale is set back. languageAtTheNextStart attaches a storage that
        // is local to the test and already destroyed at this point, so setLocale must not find it;
        // the reset to English is not saved either.
        m_localizer.setLocaleStorage(nullptr);
        m_localizer.setLocale(AppLocale::en);
    }

    // Eight rows in order, none selectable; texts from the localizer, the version filled in.
    void rows()
    {
        show();
        const QList<QWidget *> rows = m_general->rowViews();
        QCOMPARE(rows.size(), 8);
        QVERIFY(qobject_cast<SettingsLanguageViewCell *>(rows.at(0)));
        QVERIFY(qobject_cast<SettingsUpdateViewCell *>(rows.at(4)));
        for (int i = 0; i < rows.size(); ++i) {
            // The rules' item list gives the expected order, and the row at the same index must
            // match it in height and kind.
            const G item = SettingsGeneralRules::allItems().at(i);
            QCOMPARE(rows.at(i)->height(), item == G::appVersion ? 80 : 40);
            // A switch row must name the item of its position. The rows that are not switch rows
            // have to be the language and the version, so a row of the wrong class fails in either
            // branch.
            if (auto *cell = qobject_cast<SettingsSwitchViewCell *>(rows.at(i)))
                QCOMPARE(cell->tabType(), std::optional(item));
            else
                QVERIFY(item == G::languagePreferences || item == G::appVersion);
        }
        QCOMPARE(m_general->languageCell()->titleLabel()->text(), u"Language"_qs);
        QCOMPARE(m_general->switchCell(G::useGatewayDNS)->settingTitleField()->text(), u"Use gateway DNS"_qs);
        QCOMPARE(m_general->updateCell()->settingTitleField()->text(),
                 u"Version %1 (%2)"_qs.arg(GlobalConstants::appVersion(), GlobalConstants::appBuildNumber()));
        QCOMPARE(m_general->updateCell()->checkUpdatesButton()->text(), u"Check for updates"_qs);
        // The information tooltips name the application where the text does.
        QCOMPARE(m_general->switchCell(G::connectOnLaunch)->infoButton()->popoverMsg(),
                 u"Connect automatically when %1 starts."_qs.arg(GlobalConstants::appProductName()));
    }

    // Tab walks the page's controls, each one named; the scrolling page area is no stop.
    void tabOrder()
    {
        show();
        QWidget *page = m_general->view();
        // Keyboard focus needs an active window; without one focusWidget() is null and Tab would
        // have nothing to move.
        QApplication::setActiveWindow(page);
        QVERIFY(QTest::qWaitForWindowActive(page));
        page->setFocus(Qt::TabFocusReason);
        QList<QWidget *> stops;
        // The walk ends at the first widget met twice. With the seven stops expected below that
        // happens on the eighth Tab; 40 is just a bound that keeps a focus chain which does not
        // close from looping on.
        for (int i = 0; i < 40; ++i) {
            // The key goes to whatever holds the focus after the previous step, and to the page
            // while nothing does.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : page, Qt::Key_Tab);
            QWidget *focused = QApplication::focusWidget();
            QVERIFY(focused);
            if (stops.contains(focused))
                break;
            stops << focused;
        }
        QStringList names;
        for (QWidget *stop : std::as_const(stops)) {
            QVERIFY2(page->isAncestorOf(stop), stop->metaObject()->className());
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(stop);
            // A widget without an accessible interface adds an empty name, so the comparison below
            // fails with a readable list instead of the test crashing on a null pointer.
            names << (accessible ? accessible->text(QAccessible::Name).trimmed() : QString());
        }
        // The language menu and the switches, in the rows' order.
        QCOMPARE(names, (QStringList{u"Language: English"_qs, u"Connect on launch"_qs, u"Notifications"_qs,
                                     u"Security notifications"_qs, u"Automatic updates"_qs,
                                     u"Extended logging"_qs, u"Use gateway DNS"_qs}));
    }

    // A click sends the item's position and its value; three items also send analytics, and
    // automatic updates run the version check. The switch keeps the user's position.
    void switchSends_data()
    {
        QTest::addColumn<G>("item");
        QTest::addColumn<bool>("newValue");
        QTest::addColumn<int>("daemonItem"); // -1: extensive logs
        QTest::addColumn<QList<int>>("analytics");
        QTest::addColumn<int>("versionChecks");
        // Read as: turning connect on launch on sends position 0 and event 39; the next row turns
        // it off with the same position and event 40. The position is the daemon's own and not the
        // row's index, as row 0 of the tab is the language.
        QTest::newRow("connect on launch on") << G::connectOnLaunch << true << 0 << QList<int>{39} << 0;
        QTest::newRow("connect on launch off") << G::connectOnLaunch << false << 0 << QList<int>{40} << 0;
        QTest::newRow("notifications on") << G::enableNotifications << true << 1 << QList<int>{41} << 0;
        QTest::newRow("notifications off") << G::enableNotifications << false << 1 << QList<int>{42} << 0;
        QTest::newRow("security notifications on")
            << G::enableIASecurityNotifications << true << 2 << QList<int>{} << 0;
        QTest::newRow("security notifications off")
            << G::enableIASecurityNotifications << false << 2 << QList<int>{} << 0;
        // The version check runs in both directions, so switching automatic updates off expects 1
        // as well.
        QTest::newRow("automatic updates on") << G::automaticUpdates << true << 3 << QList<int>{46} << 1;
        QTest::newRow("automatic updates off") << G::automaticUpdates << false << 3 << QList<int>{47} << 1;
        // Position 5 follows 3 here: no switch on this tab sends 4.
        QTest::newRow("gateway DNS on") << G::useGatewayDNS << true << 5 << QList<int>{} << 0;
        QTest::newRow("gateway DNS off") << G::useGatewayDNS << false << 5 << QList<int>{} << 0;
        QTest::newRow("extensive logs on") << G::extensiveLogsCollection << true << -1 << QList<int>{} << 0;
        QTest::newRow("extensive logs off") << G::extensiveLogsCollection << false << -1 << QList<int>{} << 0;
    }
    void switchSends()
    {
        QFETCH(G, item);
        QFETCH(bool, newValue);
        QFETCH(int, daemonItem);
        // The five settings all start at the opposite value, so the click on any of them leads to
        // newValue, and a change sent for a neighbouring item would show up in the checks.
        for (auto field :
             {&ZQSettings::connectOnLaunch, &ZQSettings::showNotifications,
              &ZQSettings::showIASecurityNotifications, &ZQSettings::autoUpdate, &ZQSettings::stubDNSLeak})
            setBoth(field, !newValue);
        // Extended logging has its own flag outside the settings records, and further down its
        // change arrives through a separate list.
        m_actions.extensiveLogsEnabled = !newValue;
        show();
        // Proves that the prepared value reached the switch. Without it a click could seem to work
        // on a switch that had started in the wrong position.
        QCOMPARE(switchOf(item)->on(), !newValue);

        QTest::mouseClick(switchOf(item), Qt::LeftButton);
        if (daemonItem >= 0) {
            QCOMPARE(m_actions.generalChanges.size(), 1);
            QCOMPARE(int(m_actions.generalChanges.first().item), daemonItem);
            QCOMPARE(m_actions.generalChanges.first().isOn, newValue);
            QVERIFY(m_actions.extensiveLogsChanges.isEmpty());
        } else {
            QVERIFY(m_actions.generalChanges.isEmpty());
            QCOMPARE(m_actions.extensiveLogsChanges.size(), 1);
            QCOMPARE(m_actions.extensiveLogsChanges.first().first, newValue);
        }
        QTEST(m_actions.analyticsTypes(), "analytics");
        // For items without analytics the list is empty and the loop checks nothing; the
        // comparison above has already covered that case.
        for (const AnalyticsEvent &event : m_actions.analytics) {
            QCOMPARE(event.category, 0);
            QCOMPARE(event.triggeredBy->text,
                     std::optional(m_general->switchCell(item)->settingTitleField()->text()));
        }
        QTEST(m_actions.versionChecks, "versionChecks");
        // No completion has been called yet, so this is the position while the daemon's answer is
        // still outstanding.
        QCOMPARE(switchOf(item)->on(), newValue);
        QVERIFY(m_actions.locales.isEmpty());
    }

    // A refused or unanswered change shows a message and the daemon's value again; an accepted
    // one leaves the user's position and no message.
    void refusedChanges_data()
    {
        QTest::addColumn<G>("item");
        QTest::addColumn<bool>("taken");
        QTest::newRow("general refused") << G::enableNotifications << false;
        QTest::newRow("general taken") << G::enableNotifications << true;
        QTest::newRow("extensive logs refused") << G::extensiveLogsCollection << false;
        QTest::newRow("extensive logs taken") << G::extensiveLogsCollection << true;
    }
    void refusedChanges()
    {
        QFETCH(G, item);
        QFETCH(bool, taken);
        // The starting value for the general cases. Extended logging starts from the fake's own
        // flag, and the check after the click confirms that it was off too.
        setBoth(&ZQSettings::showNotifications, false);
        show();
        QTest::mouseClick(switchOf(item), Qt::LeftButton);
        QVERIFY(switchOf(item)->on());
        // The two calls answer differently: extended logging with a bool that is true when
        // accepted, the general settings with an optional error that is empty when accepted.
        if (item == G::extensiveLogsCollection)
            m_actions.extensiveLogsChanges.first().second(taken);
        else
            m_actions.generalChanges.first().completion(taken ? std::nullopt : std::optional(refusal()));
        // The switch started off and was clicked on, so "accepted" and "on" are the same value:
        // taken leaves it on, refused puts it back to off. The message must be empty in exactly
        // the accepted case.
        QCOMPARE(switchOf(item)->on(), taken);
        QCOMPARE(m_general->messageText().isEmpty(), taken);
        if (!taken)
            QCOMPARE(m_general->messageText(), u"Something went wrong. Please try again later."_qs);

        // The next change clears the message.
        QTest::mouseClick(switchOf(item), Qt::LeftButton);
        // The second change has not been answered, so it is the click that clears the message and
        // not a successful result.
        QVERIFY(m_general->messageText().isEmpty());
    }

    // A completion after the tab is gone does nothing.
    void lateAnswerAfterTheTabIsGone()
    {
        show();
        QTest::mouseClick(switchOf(G::enableNotifications), Qt::LeftButton);
        QTest::mouseClick(switchOf(G::extensiveLogsCollection), Qt::LeftButton);
        // The fake still holds both completions after the controller is destroyed. Calling them
        // must not reach the old controller, so the test passes by getting to its end.
        m_general.reset();
        m_actions.generalChanges.first().completion(refusal());
        m_actions.extensiveLogsChanges.first().second(false);
    }

    // Enforced: the switch stays but is disabled at half opacity, the title greyed, the lock
    // shows the administrator's tooltip 220 wide; a toggle that still arrives snaps back.
    void lockedRow()
    {
        setBoth(&ZQSettings::stubDNSLeak, true, true);
        show();
        SettingsSwitchViewCell *cell = m_general->switchCell(G::useGatewayDNS);
        QVERIFY(!cell->settingSwitch()->isHidden());
        QVERIFY(!cell->settingSwitch()->isEnabled());
        QCOMPARE(cell->switchOpacity(), 0.5);
        // White at alpha 0x80, which is 128 of 255 and so about half, in line with the switch's
        // 0.5 opacity.
        QCOMPARE(cell->settingTitleField()->palette().color(QPalette::WindowText),
                 QColor(0xFF, 0xFF, 0xFF, 0x80));
        QVERIFY(!cell->lockButton()->isHidden());
        QCOMPARE(cell->lockButton()->popoverMsg(), u"This setting is managed by your administrator."_qs);
        QCOMPARE(cell->lockButton()->popoverWidthOverride(), std::optional<qreal>(220));
        QVERIFY(cell->indicatorView()->isHidden());

        QSignalSpy reported(cell, &SettingsSwitchViewCell::valueChanged);
        // A disabled switch takes no mouse clicks, so the late toggle is played by hand: the
        // switch is moved off and the cell's handler is then called. The handler has to restore
        // the enforced value and report nothing.
        cell->settingSwitch()->setOn(false, false);
        cell->toggleSwitch();
        QVERIFY(cell->settingSwitch()->on());
        QCOMPARE(reported.count(), 0);
        QVERIFY(m_actions.generalChanges.isEmpty());

        // A free row for comparison.
        SettingsSwitchViewCell *free = m_general->switchCell(G::enableNotifications);
        QVERIFY(free->settingSwitch()->isEnabled());
        QCOMPARE(free->switchOpacity(), 1.0);
        QVERIFY(free->lockButton()->isHidden());
        QCOMPARE(free->settingTitleField()->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(free->settingSwitch()->onColor(), QColor(0x2B, 0x7B, 0xFA));
        QCOMPARE(free->settingSwitch()->offColor(), QColor(0x0E, 0x36, 0x76));
    }

    // Always-On in force: connect on launch shows the Always-On badge instead of its switch and
    // lock, whatever the organisation's flag; it follows a VPN status change and a report.
    void connectOnLaunchUnderAlwaysOn()
    {
        show();
        SettingsSwitchViewCell *cell = m_general->switchCell(G::connectOnLaunch);
        QVERIFY(!cell->settingSwitch()->isHidden());
        // Changing the fake alone does not redraw the row. The status change asks for it, and
        // runDue carries out what the scheduler holds as due before the checks.
        m_actions.alwaysOnInForce = true;
        m_general->vpnStatusChanged();
        m_scheduler.runDue();
        QVERIFY(cell->settingSwitch()->isHidden());
        QVERIFY(cell->lockButton()->isHidden());
        QVERIFY(!cell->indicatorView()->isHidden());
        QCOMPARE(cell->indicatorView()->indicatorType(),
                 std::optional(ProtocolIndicatorViewState::setByAdminAlwaysOn));

        // Always-On off, reported by the daemon while the tab is shown.
        m_actions.alwaysOnInForce = false;
        m_notifications.post(settingsUpdatedNotification);
        m_scheduler.runDue();
        QVERIFY(!cell->settingSwitch()->isHidden());
        QVERIFY(cell->indicatorView()->isHidden());

        // Not shown: reports are not followed.
        m_general->viewWillDisappear();
        QVERIFY(!m_general->isObservingSettings());
        m_actions.alwaysOnInForce = true;
        m_notifications.post(settingsUpdatedNotification);
        m_scheduler.runDue();
        // Always-On is in force again in the fake, yet the row keeps its switch, because the
        // report was posted after the tab had stopped observing.
        QVERIFY(!cell->settingSwitch()->isHidden());
    }

    // A row used alone: nothing before it is configured; no information text, empty tooltip.
    void switchRowAlone()
    {
        SettingsSwitchViewCell cell(m_localizer, [] { return SettingsGeneralInputs(); });
        QSignalSpy reported(&cell, &SettingsSwitchViewCell::valueChanged);
        // No item is set yet, so the toggle has nothing to report. The count of 1 at the end
        // confirms that this early toggle is not delivered later.
        cell.toggleSwitch();
        QCOMPARE(reported.count(), 0);
        // The language item is not a switch item and has no information text, which makes it the
        // case for an empty tooltip.
        cell.configure(G::languagePreferences);
        QCOMPARE(cell.infoButton()->popoverMsg(), QString());
        cell.settingSwitch()->setOn(true, false);
        cell.toggleSwitch();
        QCOMPARE(reported.count(), 1);
    }

    // The button is usable while automatic updates are off in the applied record (the pending
    // one does not matter). Up to date: the app-info popover; newer: the update window 0.5 s
    // later. Each click sends one event of type 43 after that.
    void checkForUpdates()
    {
        // Applied on and pending off: a button that followed the pending record would be enabled
        // here. The two are then swapped, so each half of the test would fail on the wrong record.
        setBoth(&ZQSettings::autoUpdate, true);
        m_actions.pending->autoUpdate = ZQSettingBoolItem(false);
        show();
        QPushButton *button = m_general->updateCell()->checkUpdatesButton();
        QVERIFY(!button->isEnabled());
        m_actions.applied->autoUpdate = ZQSettingBoolItem(false);
        m_actions.pending->autoUpdate = ZQSettingBoolItem(true);
        m_notifications.post(settingsUpdatedNotification);
        m_scheduler.runDue();
        QVERIFY(button->isEnabled());

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(m_appInfoShown, 1);
        // No event had been sent when the popover was asked for, and one is there after the click,
        // so the popover comes first.
        QCOMPARE(m_analyticsWhenShown, 0);
        QCOMPARE(m_actions.analyticsTypes(), QList<int>{43});
        QCOMPARE(m_actions.analytics.first().triggeredBy->text, std::optional(u"Check for updates"_qs));

        m_actions.newerVersion = true;
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(m_actions.versionChecks, 2);
        // Still 1 from the first click: a newer version leads to the update window instead of the
        // popover. The second event is there before the clock has moved, so it does not wait for
        // that window.
        QCOMPARE(m_appInfoShown, 1);
        QCOMPARE(m_actions.analyticsTypes(), (QList<int>{43, 43}));
        // Checks both sides of the limit: nothing at 499 ms, the window at 500 ms.
        m_scheduler.advance(499ms);
        QVERIFY(m_updateWindowsOver.isEmpty());
        m_scheduler.advance(1ms);
        QCOMPARE(m_updateWindowsOver, QList<QWidget *>{m_general->view()});
    }

    // Six items: the hidden title item naming the current language, then the five languages
    // with tags 0 to 4; hovering lights an item up.
    void languageMenu()
    {
        show();
        SettingsLanguageViewCell *cell = m_general->languageCell();
        const QList<QAction *> items = cell->languageMenu()->actions();
        QCOMPARE(items.size(), 6);
        QVERIFY(!items.first()->isVisible());
        QCOMPARE(items.first()->text(), u"English"_qs);
        const QStringList names{u"English"_qs, u"Français"_qs, u"Español"_qs, u"Deutsch"_qs, u"Italiano"_qs};
        for (int i = 0; i < 5; ++i) {
            // The hidden title takes action 0, so language i sits at action i + 1 while its tag
            // stays i. French is action 2 with tag 1.
            QCOMPARE(items.at(i + 1)->data().toInt(), i);
            QCOMPARE(items.at(i + 1)->text(), names.at(i));
            QVERIFY(qobject_cast<QWidgetAction *>(items.at(i + 1)));
        }
        QCOMPARE(cell->itemViews().size(), 5);
        // The item views leave the title out, so French is index 1 here although it is action 2 of
        // the menu.
        HoverMenuItemView *french = cell->itemViews().at(1);
        QCOMPARE(french->size(), QSize(166, 32));
        QCOMPARE(french->textLabel()->text(), u"Français"_qs);
        QVERIFY(!french->flagImageView()->pixmap().isNull());
        QCOMPARE(french->backgroundColor(), QColor(0x16, 0x1E, 0x2C));
        hover(french, true);
        QCOMPARE(french->backgroundColor(), QColor(0x99, 0xBE, 0xF6));
        hover(french, false);
        QCOMPARE(french->backgroundColor(), QColor(0x16, 0x1E, 0x2C));
        QCOMPARE(cell->popUpButton()->text(), u"English"_qs);
    }

    // French: the button says "Français" in the 14-point font, the choice is reported once,
    // kept by the localizer's storage, told to the daemon and every text follows; the same
    // language again reports nothing.
    void chooseLanguage()
    {
        // The tab is put into a real settings page because the page title must follow the language
        // too. The lambda gives the same tab for whichever kind is asked for.
        SettingsContainerController page([this](SettingsMenuTab) { return m_general.get(); }, m_localizer);
        page.view()->resize(700, 560);
        page.view()->show();
        page.viewWillAppear();
        page.viewDidAppear();
        SettingsLanguageViewCell *cell = m_general->languageCell();
        QSignalSpy reported(cell, &SettingsLanguageViewCell::didSelectLanguage);

        cell->languageMenu()->actions().at(2)->trigger(); // Français
        QCOMPARE(reported.count(), 1);
        QCOMPARE(reported.first().first().value<AppLocale>(), AppLocale::fr);
        QCOMPARE(cell->popUpButton()->text(), u"Français"_qs);
        QCOMPARE(cell->popUpButton()->font().pointSizeF(), FontConstants::interRegular(14).pointSizeF());
        QCOMPARE(m_localizer.locale(), AppLocale::fr);
        QCOMPARE(m_storage.stored, std::optional(AppLocale::fr));
        QCOMPARE(m_actions.locales, QStringList{u"fr"_qs});
        // Counts the languages without the hidden title, hence 1 for French.
        QCOMPARE(cell->currentSelectedIndex(), 1);
        QCOMPARE(cell->languageMenu()->actions().first()->text(), u"Français"_qs);
        // Every open settings text in French.
        QCOMPARE(cell->titleLabel()->text(), m_localizer.text(292));
        // Guards the comparison above, which would also hold if the localizer had stayed in
        // English and both sides read "Language".
        QVERIFY(cell->titleLabel()->text() != u"Language"_qs);
        QCOMPARE(m_general->switchCell(G::connectOnLaunch)->settingTitleField()->text(),
                 m_localizer.text(293));
        QCOMPARE(m_general->updateCell()->checkUpdatesButton()->text(), m_localizer.text(320));
        QCOMPARE(page.settingsTitleField()->text(), m_localizer.text(18));

        // The same language, by a click on its item's view: nothing more.
        QTest::mouseClick(cell->itemViews().at(1), Qt::LeftButton);
        // The count is still 1 from the first choice, and the daemon's list has not grown either.
        QCOMPARE(reported.count(), 1);
        QCOMPARE(m_actions.locales.size(), 1);

        // Back to English by a click on its view.
        QTest::mouseClick(cell->itemViews().at(0), Qt::LeftButton);
        QCOMPARE(m_localizer.locale(), AppLocale::en);
        QCOMPARE(m_actions.locales, (QStringList{u"fr"_qs, u"en"_qs}));
        QCOMPARE(cell->titleLabel()->text(), u"Language"_qs);
        page.viewWillDisappear();
        // The page is local while m_general lives until cleanup, so the tab is taken off the page
        // before the page is destroyed.
        page.removeTabControllers();
    }

    // From the keyboard: Space opens the menu, the arrows move the light, Return chooses.
    void languageByKeyboard()
    {
        show();
        SettingsLanguageViewCell *cell = m_general->languageCell();
        QSignalSpy reported(cell, &SettingsLanguageViewCell::didSelectLanguage);
        QList<bool> litWhileOpen;
        // Queued before Space is pressed, because an open menu can keep control in its own event
        // loop until it closes. The keys then come from inside that loop. litWhileOpen is captured
        // by reference and is filled while the menu is still open.
        QTimer::singleShot(0, cell, [cell, &litWhileOpen] {
            QMenu *menu = cell->languageMenu();
            QTest::keyClick(menu, Qt::Key_Down);
            // The first Down lights English, as the hidden title is skipped, and the second lights
            // Français. That is the single true at index 1 in the list compared below.
            QTest::keyClick(menu, Qt::Key_Down);
            for (HoverMenuItemView *view : cell->itemViews())
                litWhileOpen.append(view->isHighlighted());
            QWidget *focused = QApplication::focusWidget();
            QTest::keyClick(focused ? focused : menu, Qt::Key_Return);
        });
        cell->popUpButton()->setFocus();
        QTest::keyClick(cell->popUpButton(), Qt::Key_Space);
        // Waits with a time limit, since the choice may arrive through the event loop after the
        // key press has returned.
        QTRY_COMPARE(reported.count(), 1);
        QCOMPARE(litWhileOpen, (QList<bool>{false, true, false, false, false}));
        QCOMPARE(reported.first().first().value<AppLocale>(), AppLocale::fr);
        QVERIFY(!cell->languageMenu()->isVisible());
    }

    // A locale outside the table leaves the row as it was.
    void unknownLocaleLeavesTheRow()
    {
        SettingsLanguageViewCell cell(m_localizer);
        cell.configure(AppLocale::de);
        QCOMPARE(cell.popUpButton()->text(), u"Deutsch"_qs);
        // 42 names none of the five languages. The row must keep both the text and the index of
        // the German set before, not fall back to the first entry.
        cell.configure(static_cast<AppLocale>(42));
        QCOMPARE(cell.popUpButton()->text(), u"Deutsch"_qs);
        QCOMPARE(cell.currentSelectedIndex(), 3);
    }

    // The next start: the choice made on the tab comes back; a stored language that is unknown
    // or malformed gives the system's language, else English.
    void languageAtTheNextStart_data()
    {
        QTest::addColumn<QString>("stored"); // "<choose fr>": chosen on the tab
        QTest::addColumn<QString>("system");
        QTest::addColumn<AppLocale>("expected");
        // The system language is German, so a French result can come from the stored choice alone.
        QTest::newRow("chosen on the tab") << u"<choose fr>"_qs << u"de-DE"_qs << AppLocale::fr;
        QTest::newRow("unknown, system supported") << u"pt"_qs << u"it-IT"_qs << AppLocale::it;
        // The stored code is matched with its case: "FR" does not count as French. Japanese is not
        // among the five languages, so English is left.
        QTest::newRow("capitals, system unsupported") << u"FR"_qs << u"ja-JP"_qs << AppLocale::en;
        // The leading space is not trimmed, so " de" is unknown. The system language is accepted
        // with an underscore as well as with a hyphen.
        QTest::newRow("padded") << u" de"_qs << u"es_ES"_qs << AppLocale::es;
        QTest::newRow("empty, no system language") << QString() << QString() << AppLocale::en;
    }
    void languageAtTheNextStart()
    {
        QFETCH(QString, stored);
        QFETCH(QString, system);
        MemoryStore store;
        LocaleStorage storage(store);
        if (stored == u"<choose fr>"_qs) {
            // Replaces the in-memory locale storage by the real one over the map, so the choice is
            // written in the form that the next start reads.
            m_localizer.setLocaleStorage(&storage);
            show();
            m_general->languageCell()->languageMenu()->actions().at(2)->trigger();
        } else {
            // Written past the storage class, under the key it reads, because the class takes
            // locales and could not be asked to store a malformed code.
            store.values.insert(u"selectedLanguage"_qs, stored);
        }
        // What the application does when it starts: choose, then make it current.
        LocaleStorage next(store);
        const AppLocale chosen =
            next.chooseUILanguage(system.isEmpty() ? QStringList() : QStringList{system});
        QTEST(chosen, "expected");
        linguaset::Localizer started;
        started.setLocale(chosen);
        // Attached after the chosen locale is set, and the check below shows that attaching leaves
        // it in place. The storage is declared before the localizer, so it outlives it.
        started.setLocaleStorage(&next);
        QTEST(started.locale(), "expected");
    }
};

QTEST_MAIN(TestSettingsGeneral)
#include "test_settings_general.moc"
