/*
 * Checks that the button of the connection notice stores the "do not show again" answer and
 * dismisses the notice once. Each data row runs against its own ini file, with the notice either
 * presented by a host or standing alone, and the answer is finally read back through a second
 * store on the same file.
 */
#include "models/settings/SettingsUserDefaults.h"
#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "shared/UserDefaults.h"
#include "support/TestEnvironment.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/onboarding/ConnectionEstablishedController.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

class TestConnectionNotice : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_env;

private Q_SLOTS:
    void gotItStoresTheFlagAndDismissesOnce_data()
    {
        QTest::addColumn<bool>("presented");
        QTest::addColumn<int>("taps");
        QTest::newRow("presented, one tap") << true << 1;
        QTest::newRow("presented, two taps") << true << 2;
        // Without a host there is nothing to dismiss, yet the answer must still be stored.
        QTest::newRow("never presented") << false << 1;
    }
    void gotItStoresTheFlagAndDismissesOnce()
    {
        QFETCH(bool, presented);
        QFETCH(int, taps);
        // The row's name becomes the file name, so no row sees an answer stored by another.
        const QString file = m_env.path(QString::fromUtf8(QTest::currentDataTag()) + u".ini"_qs);
        UserDefaults store(file);
        SettingsUserDefaults::registerDefaults(store);
        QVERIFY(store.boolValue(SettingsUserDefaults::showConnectionEstablished));

        const ViewContext context{linguaset::Localizer::shared()};
        NSViewControllerBase host(context);
        host.resize(400, 300);
        host.show();
        auto *notice = new ConnectionEstablishedController(store, context, presented ? &host : nullptr);
        // Frees the notice only when it has no host; for a presented one this holds null, so the
        // test does not delete what the host was given.
        std::unique_ptr<ConnectionEstablishedController> owned(presented ? nullptr : notice);
        if (presented)
            host.presentViewController(notice);
        notice->show();
        QCoreApplication::processEvents();
        QCOMPARE(notice->messageField()->text(),
                 linguaset::Localizer::shared().text(LocalizationKey::connectionEstablishedMsg));
        QCOMPARE(notice->gotItButton()->titleColor(), QColor(Qt::white));

        // Created after the presenting, so that only the dismissal is counted.
        QSignalSpy changes(&host, &NSViewControllerBase::presentedViewControllersChanged);
        for (int i = 0; i < taps; ++i) {
            // The keyboard's Return first, a click after.
            if (i == 0)
                QTest::keyClick(notice, Qt::Key_Return);
            else
                notice->gotItButton()->click();
            // The registered default is true, as checked above, so false here can only come from
            // the tap. A second tap must leave it so.
            QVERIFY(!store.boolValue(SettingsUserDefaults::showConnectionEstablished));
            QVERIFY(store.contains(SettingsUserDefaults::showConnectionEstablished));
        }
        QVERIFY(!host.isPresenting(notice));
        // Two taps still give one change; a notice that was never presented gives none.
        QCOMPARE(changes.count(), presented ? 1 : 0);
        // A store read afresh keeps the answer, once the event loop has written it.
        QCoreApplication::processEvents();
        UserDefaults reread(file);
        // Registers the default of true again, so the last check passes only if false was really
        // written to the file.
        SettingsUserDefaults::registerDefaults(reread);
        QVERIFY(!reread.boolValue(SettingsUserDefaults::showConnectionEstablished));
    }
};

QTEST_MAIN(TestConnectionNotice)
#include "test_connection_notice.moc"
