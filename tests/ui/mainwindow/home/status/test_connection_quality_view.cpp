/*
 * Checks the connection quality question on the home tab: the view holds one plain-text label,
 * which takes its text from the localizer it was given and changes it as soon as the language is
 * switched.
 */
#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "ui/mainwindow/home/ConnectionQualityView.h"

#include <QLabel>
#include <QTest>

class TestConnectionQualityView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One plain-text label with the question, in the localizer's language, retitled on a change.
    void labelAsksTheQuestionInTheCurrentLanguage()
    {
        linguaset::Localizer localizer;
        ConnectionQualityView view(localizer);
        QLabel *label = view.connectionQualityLabel();
        QVERIFY(label);
        // Counting the labels shows that the one the accessor returns is the only one in the view.
        QCOMPARE(view.findChildren<QLabel *>().size(), 1);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        const QString english = localizer.text(LocalizationKey::connectionQualityQuestion);
        QCOMPARE(english, QStringLiteral("How is your connection quality?"));
        QCOMPARE(label->text(), english);

        localizer.setLanguage(QStringLiteral("fr"));
        QCOMPARE(label->text(), localizer.text(LocalizationKey::connectionQualityQuestion));
        // Without this check a missing French text that fell back to English would pass the
        // comparison above.
        QVERIFY(label->text() != english);
    }
};

QTEST_MAIN(TestConnectionQualityView)
#include "test_connection_quality_view.moc"
