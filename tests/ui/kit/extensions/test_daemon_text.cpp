// Daemon texts: cut before layout, literal in tooltips and menus, elided in a label that follows
// its width without asking its layout for more.
#include "ui/kit/extensions/DaemonText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTextDocument>
#include <QtTest>

class TestDaemonText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toolTipShowsTheTextLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain, new lines kept") << u"Non-compliant\n\nDisk"_qs;
        QTest::newRow("bold") << u"<b>x</b>"_qs;
        QTest::newRow("image") << uR"(<img src="file:///etc/passwd">)"_qs;
        QTest::newRow("link and entity") << uR"(<a href="https://evil.example/">a &amp; b</a>)"_qs;
    }

    // What Qt shows for the tooltip (rich text when it guesses so) is the text itself.
    void toolTipShowsTheTextLiterally()
    {
        QFETCH(QString, text);
        const QString tip = daemontext::toolTip(text);
        if (!Qt::mightBeRichText(tip)) {
            QCOMPARE(tip, text);
            return;
        }
        QTextDocument document;
        document.setHtml(tip);
        QCOMPARE(document.toPlainText(), text);
    }

    void boundedCutsWithAnEllipsis()
    {
        QCOMPARE(daemontext::bounded(u"abc"_qs, 3), u"abc"_qs);
        QCOMPARE(daemontext::bounded(u"abcd"_qs, 3), u"ab\u2026"_qs);
        // A surrogate pair is cut whole, never in half.
        const QString face = QString::fromUtf8("a\xF0\x9F\x98\x80z");
        QCOMPARE(daemontext::bounded(face, 3), u"a\u2026"_qs);
        QVERIFY(daemontext::toolTip(QString(1000000, u'<')).size() < 5 * daemontext::kMaxToolTipLength);
    }

    void menuTextKeepsAmpersandsAndTabs()
    {
        QCOMPARE(daemontext::menuText(u"R&D\tlab"_qs), u"R&&D lab"_qs);
        QCOMPARE(daemontext::menuText(QString(500, u'x')).size(), daemontext::kMaxMenuLength);
    }

    // A long text is elided at the label's width, whole again when it is wide enough, and never
    // widens the window it sits in.
    void elidedLabelFollowsItsWidth()
    {
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        auto *label = new QLabel(&window);
        layout->addWidget(label);
        const QString name = u"<b>"_qs + QString(100000, u'W') + u"</b>"_qs;
        daemontext::setElidedText(label, name);
        window.resize(300, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(window.minimumSizeHint().width() < 300);
        QVERIFY(label->text().endsWith(QChar(0x2026)));
        QVERIFY(name.startsWith(label->text().chopped(1)));
        QCOMPARE(label->toolTip(), daemontext::toolTip(name));
        QCOMPARE(daemontext::fullText(label), name);

        daemontext::setElidedText(label, u"<i>short</i>"_qs);
        QCOMPARE(label->text(), u"<i>short</i>"_qs);
        QVERIFY(label->toolTip().isEmpty());
        window.resize(40, 40);
        QTRY_VERIFY(label->text().endsWith(QChar(0x2026)));
        QVERIFY(!label->toolTip().isEmpty());
    }
};

QTEST_MAIN(TestDaemonText)
#include "test_daemon_text.moc"
