// Daemon texts: cut before layout, literal in tooltips and menus, elided in a label that follows
// its width without asking its layout for more.
#include "ui/kit/extensions/DaemonText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

namespace {

// The characters [from, from + length) of text stand left to right on screen, in their order.
bool readsLeftToRight(const QString &text, qsizetype from, qsizetype length, const QFont &font)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    for (qsizetype at = from; at + 1 < from + length; ++at) {
        if (!(line.cursorToX(int(at)) < line.cursorToX(int(at + 1))))
            return false;
    }
    return true;
}

} // namespace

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

    // Text from the daemon is isolated where it can change direction: an override in a user name or
    // a location cannot reverse the application's own text beside it.
    void directionStaysInsideTheDaemonText_data()
    {
        QTest::addColumn<QString>("setter");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString fsi(QChar(0x2068));
        const QString pdi(QChar(0x2069));
        QTest::newRow("user name beside the version")
            << u"userAndVersion"_qs << u"Ada\u202eecalevol"_qs << fsi + u"Ada\u202eecalevol"_qs + pdi;
        QTest::newRow("location in a label")
            << u"elidedText"_qs << u"Frankfurt\u202egpj.exe"_qs << fsi + u"Frankfurt\u202egpj.exe"_qs + pdi;
        QTest::newRow("location in a menu")
            << u"menuText"_qs << u"Frankfurt\u202egpj.exe"_qs << fsi + u"Frankfurt\u202egpj.exe"_qs + pdi;
        QTest::newRow("a stray isolate end cannot close ours")
            << u"userAndVersion"_qs << u"Ada\u2069\u202eecalevol"_qs << fsi + u"Ada\u202eecalevol"_qs + pdi;
        QTest::newRow("an open isolate is closed inside")
            << u"elidedText"_qs << u"\u2067\u05e9\u05dc\u05d5\u05dd"_qs
            << fsi + u"\u2067\u05e9\u05dc\u05d5\u05dd"_qs + pdi + pdi;
        QTest::newRow("plain text stays as it is")
            << u"userAndVersion"_qs << u"Ada Lovelace"_qs << u"Ada Lovelace"_qs;
    }

    void directionStaysInsideTheDaemonText()
    {
        QFETCH(QString, setter);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        const QString version = u"1.0.2.4"_qs;
        QLabel label;
        QString composed;
        if (setter == u"userAndVersion") {
            daemontext::setUserAndVersion(&label, text, version, 2000);
            composed = label.text();
        } else if (setter == u"elidedText") {
            daemontext::setElidedText(&label, text);
            QCOMPARE(daemontext::fullText(&label), text);
            QVERIFY(label.toolTip().isEmpty());
            composed = label.text() + u" - "_qs + version;
        } else {
            composed = daemontext::menuText(text) + u" - "_qs + version;
        }
        // The exact text: the daemon's part isolated, the application's after it unchanged.
        QCOMPARE(composed, shown + u" - "_qs + version);
        // And on screen the version still reads 1.0.2.4, not 4.2.0.1.
        QVERIFY(readsLeftToRight(composed, composed.size() - version.size(), version.size(), label.font()));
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
