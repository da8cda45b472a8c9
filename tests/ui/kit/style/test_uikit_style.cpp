/*
 * Checks hex colour parsing, the shared palette, font lookup with its fallback, and styled text on
 * labels. Functions ending in _data fill a table, and Qt Test runs the function of the same base
 * name once per row, which reads the columns with QFETCH. Colours are compared by their 16-bit
 * components, and styled text by the attributes found at single character positions. The label
 * tests write through NSTextField and read back from the same label, so a change in how the text
 * is stored or searched shows up there.
 */
#include "support/TestEnvironment.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/HexColorParser.h"
#include "ui/kit/style/NSAttributedString.h"
#include "ui/kit/style/NSColor.h"
#include "ui/kit/style/NSTextField.h"

#include <QFontInfo>
#include <QLabel>
#include <QTest>

#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kMissingPrefix = QStringLiteral("Invalid RGB string, missing '#' as prefix");
// The newline at the end is part of the message, since the test compares whole strings.
const QString kScanError = QStringLiteral("Scan hex error\n");
const QString kBadCount =
    QStringLiteral("Invalid RGB string, number of characters after '#' should be either 3, 4, 6 or 8");

QColor rgba(int r, int g, int b, int a = 255)
{
    return QColor(r, g, b, a);
}

// Components as 16-bit values, so that colours built from floats and from bytes compare exactly.
quint64 bits(const QColor &color)
{
    // QColor widens a byte by 0x101, so 0x88 is held as 0x8888 (34952). The float 8 / 15 scaled to
    // 65535 rounds to the same 34952, and both forms compare equal.
    return quint64(color.rgba64());
}

} // namespace

class TestUikitStyle : public QObject
{
    Q_OBJECT

private:
    // As a member it exists before the first test function runs and lasts until the test object is
    // destroyed.
    TestEnvironment m_environment;

private Q_SLOTS:
    void hexParser_data();
    void hexParser();
    void formerHexUsesOnlyTheSecondString();
    void paletteColors_data();
    void paletteColors();
    void paletteIsBuiltOnceAcrossThreads();
    void fonts();
    void styledText();
    void setStyledTextFallsBackToTheLabel();
    void highlightSubstring_data();
    void highlightSubstring();
    void applyFont();
};

// An empty message marks a row that must parse, because hexParser() derives the expected ok flag
// from it. The failing rows expect opaque black as the colour.
void TestUikitStyle::hexParser_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("expected");
    QTest::addColumn<QString>("message");

    const QColor black = rgba(0, 0, 0);
    // A single digit spans the full range of a channel: F is 15 / 15, which is 255.
    QTest::newRow("#RGB white") << u"#FFF"_s << rgba(255, 255, 255) << QString();
    QTest::newRow("#RGBA red") << u"#F00F"_s << rgba(255, 0, 0) << QString();
    QTest::newRow("#RGBA alpha last") << u"#00F8"_s << QColor::fromRgbF(0, 0, 1, 8 / 15.0f) << QString();
    QTest::newRow("#RRGGBB") << u"#0E3676"_s << rgba(14, 54, 118) << QString();
    QTest::newRow("#RRGGBBAA half white") << u"#FFFFFF80"_s << rgba(255, 255, 255, 128) << QString();
    // Alpha is the last pair, not the first as in QColor's own reading.
    QTest::newRow("#RRGGBBAA order") << u"#80FF0040"_s << rgba(0x80, 0xFF, 0x00, 0x40) << QString();
    // Zero alpha is a valid reading and must stay distinct from the opaque black that a failure
    // gives.
    QTest::newRow("#RRGGBBAA transparent") << u"#00000000"_s << rgba(0, 0, 0, 0) << QString();
    QTest::newRow("lower case") << u"#ffffff"_s << rgba(255, 255, 255) << QString();
    // The three characters after '#' select the short form, while the number read stops at G and
    // is 0x12. Split into three digits that is 0, 1, 2, hence red 0, green 1/15 and blue 2/15.
    QTest::newRow("#12G reads 0x12") << u"#12G"_s << QColor::fromRgbF(0, 1 / 15.0f, 2 / 15.0f, 1)
                                     << QString();
    // The digits alone would be readable; the missing '#' is reported before anything else.
    QTest::newRow("no prefix") << u"FFFFFF"_s << black << kMissingPrefix;
    QTest::newRow("empty") << u""_s << black << kMissingPrefix;
    // Zero characters is a wrong count too, yet the scan error is the one reported, so the scan
    // has to come before the count check.
    QTest::newRow("lone #") << u"#"_s << black << kScanError;
    QTest::newRow("#GGG") << u"#GGG"_s << black << kScanError;
    // The five digits scan without trouble, so it is the count that rejects them.
    QTest::newRow("5 digits") << u"#12345"_s << black << kBadCount;
    QTest::newRow("7 digits") << u"#1234567"_s << black << kBadCount;
    QTest::newRow("9 digits") << u"#123456789"_s << black << kBadCount;
    // Sixteen hex digits fill 64 bits, so the seventeenth no longer fits. The result must still be
    // the count message, not a scan error.
    QTest::newRow("17 digits overflow") << u"#FFFFFFFFFFFFFFFFF"_s << black << kBadCount;
}

void TestUikitStyle::hexParser()
{
    QFETCH(QString, text);
    QFETCH(QColor, expected);
    QFETCH(QString, message);

    const HexColorParseResult result = HexColorParser::parse(text);
    QCOMPARE(result.message, message);
    QCOMPARE(result.ok, message.isEmpty());
    QCOMPARE(bits(result.color), bits(expected));
    // The short form returns the colour without the message, so bad input is seen here only as
    // opaque black.
    QCOMPARE(bits(NSColor::fromHex(text)), bits(expected));
}

void TestUikitStyle::formerHexUsesOnlyTheSecondString()
{
    QCOMPARE(bits(NSColor::fromFormerHex(QStringLiteral("#FF8640"), QStringLiteral("#6F9CD9"))),
             bits(rgba(0x6F, 0x9C, 0xD9)));
    // The second string parses without a message, so the colour above is a real reading and not
    // the one given on failure.
    QCOMPARE(HexColorParser::parse(u"#6F9CD9").message, QString());
    // An unreadable first string changes nothing.
    QCOMPARE(bits(NSColor::fromFormerHex(QStringLiteral("nonsense"), QStringLiteral("#6F9CD9"))),
             bits(rgba(0x6F, 0x9C, 0xD9)));
}

// The accessors run while the table is filled; the rows hold copies of the colours.
void TestUikitStyle::paletteColors_data()
{
    QTest::addColumn<QColor>("actual");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("appBackground") << NSColor::appBackground() << rgba(0x16, 0x1E, 0x2C);
    QTest::newRow("panelBackground") << NSColor::panelBackground() << rgba(0x1B, 0x27, 0x3A);
    QTest::newRow("hoverBackground") << NSColor::hoverBackground() << rgba(0x28, 0x38, 0x50);
    QTest::newRow("accentBlue") << NSColor::accentBlue() << rgba(0x34, 0x74, 0xC5);
    QTest::newRow("lightAccentBlue") << NSColor::lightAccentBlue() << rgba(0x99, 0xBE, 0xF6);
    QTest::newRow("alertRed") << NSColor::alertRed() << rgba(0xF2, 0x4E, 0x4E);
    QTest::newRow("successGreen") << NSColor::successGreen() << rgba(0x56, 0xB4, 0x0A);
    QTest::newRow("secondaryGray") << NSColor::secondaryGray() << rgba(0xB4, 0xBC, 0xCA);
}

void TestUikitStyle::paletteColors()
{
    QFETCH(QColor, actual);
    QFETCH(QColor, expected);
    QCOMPARE(bits(actual), bits(expected));
}

void TestUikitStyle::paletteIsBuiltOnceAcrossThreads()
{
    // Each thread writes its own element and the vector is not resized while they run, so no lock
    // is needed.
    std::vector<const QColor *> seen(8, nullptr);
    std::vector<std::thread> threads;
    // The index is captured by value, as the loop goes on changing it while the threads run.
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &NSColor::successGreen(); });
    // Joining makes the writes visible to this thread. It is also required before the vector goes
    // away, since destroying a joinable std::thread ends the program.
    for (std::thread &thread : threads)
        thread.join();
    // Addresses are compared, not colours: a second instance with equal components would fail.
    for (const QColor *color : seen)
        QCOMPARE(color, &NSColor::successGreen());
}

void TestUikitStyle::fonts()
{
    // A missing face falls back to the system font of the same size.
    const QFont fallback = FontConstants::named(QStringLiteral("NoSuchFace-Regular"), 13);
    QCOMPARE(fallback.pixelSize(), 13);
    QCOMPARE(fallback.family(), FontConstants::systemFont(13).family());

    // The skip leaves the function, so the fallback checks stand above it and run on machines
    // without Inter as well.
    if (!FontConstants::isInterAvailable())
        QSKIP("the Inter font family is not installed");
    const QFont regular = FontConstants::interRegular(14);
    QCOMPARE(regular.pixelSize(), 14);
    // QFontInfo reports the font that was matched, while QFont itself only repeats what was asked
    // for.
    QCOMPARE(QFontInfo(regular).family(), QStringLiteral("Inter"));
    QCOMPARE(regular.weight(), QFont::Normal);
    QCOMPARE(FontConstants::interLight(14).weight(), QFont::Light);
    QCOMPARE(FontConstants::interMedium(14).weight(), QFont::Medium);
    QCOMPARE(QFontInfo(FontConstants::interMedium(14)).weight(), int(QFont::Medium));
}

void TestUikitStyle::styledText()
{
    const QFont font = FontConstants::interRegular(14);
    const QColor color = rgba(1, 2, 3);

    const NSAttributedString full =
        NSAttributedString::styled(QStringLiteral("Hello"), Qt::AlignCenter, 40, 4, font, color);
    QCOMPARE(full.runs().size(), 1);
    // Index 4 is the last character of "Hello", so the single run must reach the end of the text.
    const TextAttributes a = full.attributesAt(4);
    // Comparing with a filled optional checks both that the attribute is set and that it has the
    // right value.
    QCOMPARE(a.font, std::optional<QFont>(font));
    QCOMPARE(a.foregroundColor, std::optional<QColor>(color));
    // QVERIFY returns from the function on failure, which guards the dereferences that follow.
    QVERIFY(a.paragraphStyle);
    QCOMPARE(a.paragraphStyle->alignment, Qt::Alignment(Qt::AlignCenter));
    QCOMPARE(a.paragraphStyle->maximumLineHeight, 40.0);
    QCOMPARE(a.paragraphStyle->lineSpacing, std::optional<qreal>(4.0));

    // Maximum line height is always set, also 0; the rest only when given.
    const NSAttributedString bare = NSAttributedString::styled(QStringLiteral("Hi"), Qt::AlignRight, 0);
    const TextAttributes b = bare.attributesAt(0);
    // Arguments left out stay unset here; no default font or colour is filled in.
    QVERIFY(!b.font);
    QVERIFY(!b.foregroundColor);
    QVERIFY(b.paragraphStyle);
    QCOMPARE(b.paragraphStyle->maximumLineHeight, 0.0);
    QVERIFY(!b.paragraphStyle->lineSpacing);

    // Two lines render as two paragraphs with the line spacing between lines.
    QLabel label;
    NSTextField::setAttributedStringValue(
        &label, NSAttributedString::styled(QStringLiteral("one\ntwo"), Qt::AlignLeft, 40, 4, font, color));
    QCOMPARE(label.textFormat(), Qt::RichText);
    QVERIFY(label.text().contains(QStringLiteral("one")));
    QVERIFY(label.text().contains(QStringLiteral("two")));
    // The plain text comes back with its line break, although label.text() now holds rich text.
    QCOMPARE(NSTextField::stringValue(&label), QStringLiteral("one\ntwo"));
}

void TestUikitStyle::setStyledTextFallsBackToTheLabel()
{
    QLabel label;
    label.setFont(FontConstants::interLight(12));
    label.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, rgba(10, 20, 30));
    label.setPalette(palette);

    NSTextField::setStyledText(&label, QStringLiteral("Description"));
    TextAttributes a = NSTextField::attributedStringValue(&label).attributesAt(0);
    QCOMPARE(a.font, std::optional<QFont>(label.font()));
    QCOMPARE(a.foregroundColor, std::optional<QColor>(rgba(10, 20, 30)));
    // Only the horizontal part of the label's alignment is taken over: AlignRight with
    // AlignVCenter becomes AlignRight.
    QCOMPARE(a.paragraphStyle->alignment, Qt::Alignment(Qt::AlignRight));
    // Neither the call nor the label gives 40 and 4, so these are the defaults of setStyledText().
    QCOMPARE(a.paragraphStyle->maximumLineHeight, 40.0);
    QCOMPARE(a.paragraphStyle->lineSpacing, std::optional<qreal>(4.0));

    // Arguments that are given win over the label's own font, colour and alignment, and the new
    // text replaces the earlier one.
    NSTextField::setStyledText(&label, QStringLiteral("Other"), Qt::AlignLeft, FontConstants::interMedium(16),
                               rgba(200, 0, 0));
    a = NSTextField::attributedStringValue(&label).attributesAt(0);
    QCOMPARE(a.font, std::optional<QFont>(FontConstants::interMedium(16)));
    QCOMPARE(a.foregroundColor, std::optional<QColor>(rgba(200, 0, 0)));
    QCOMPARE(a.paragraphStyle->alignment, Qt::Alignment(Qt::AlignLeft));
    QCOMPARE(NSTextField::stringValue(&label), QStringLiteral("Other"));
}

// A start of -1 with length 0 stands for no highlight: the whole text keeps the base font and
// grey.
void TestUikitStyle::highlightSubstring_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("substring");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");

    QTest::newRow("case-insensitive") << u"Berlin"_s << u"ber"_s << 0 << 3;
    // Both words match when case is ignored, but only characters 0 to 3 may change.
    QTest::newRow("first occurrence only") << u"Lyon Lyon"_s << u"LYON"_s << 0 << 4;
    QTest::newRow("middle") << u"New York"_s << u"york"_s << 4 << 4;
    QTest::newRow("not found") << u"Paris"_s << u"xyz"_s << -1 << 0;
    QTest::newRow("empty substring") << u"Paris"_s << u""_s << -1 << 0;
    QTest::newRow("empty text") << u""_s << u"a"_s << -1 << 0;
}

void TestUikitStyle::highlightSubstring()
{
    QFETCH(QString, text);
    QFETCH(QString, substring);
    QFETCH(int, start);
    QFETCH(int, length);

    const QFont base = FontConstants::interLight(14);
    const QFont strong = FontConstants::interMedium(14);
    const QColor grey = rgba(180, 188, 202);
    const QColor white = rgba(255, 255, 255);

    QLabel label(text);
    NSTextField::highlightSubstring(&label, substring, grey, base, white, strong);
    const NSAttributedString value = NSTextField::attributedStringValue(&label);
    // The text keeps its own spelling; the case of the search string must not leak into it.
    QCOMPARE(value.string(), text);
    for (int i = 0; i < text.size(); ++i) {
        // The range is half open: for "york" in "New York" it covers 4 to 7. The check on start
        // keeps the -1 rows free of any highlight.
        const bool highlighted = start >= 0 && i >= start && i < start + length;
        const TextAttributes a = value.attributesAt(i);
        QCOMPARE(a.font, std::optional<QFont>(highlighted ? strong : base));
        QCOMPARE(a.foregroundColor, std::optional<QColor>(highlighted ? white : grey));
    }
    // The label keeps showing its text.
    if (!text.isEmpty())
        QVERIFY(label.text().contains(text.left(1)));
}

void TestUikitStyle::applyFont()
{
    QLabel label;
    QPalette palette = label.palette();
    // This colour differs from the one in the styled text below, so the test can tell which of the
    // two the changed part ends up with.
    palette.setColor(QPalette::WindowText, rgba(9, 9, 9));
    label.setPalette(palette);
    const QFont regular = FontConstants::interRegular(14);
    const QFont medium = FontConstants::interMedium(14);
    NSTextField::setStyledText(&label, QStringLiteral("Turn off Berlin first"), Qt::AlignCenter, regular,
                               rgba(1, 1, 1));
    const NSAttributedString before = NSTextField::attributedStringValue(&label);

    // Case-sensitive: "ber" is not in "Berlin".
    NSTextField::applyFont(&label, QStringLiteral("ber"), medium);
    // The comparison covers attributes as well as characters, so a search without a match must
    // leave both alone.
    QCOMPARE(NSTextField::attributedStringValue(&label), before);

    NSTextField::applyFont(&label, QStringLiteral("Berlin"), medium);
    const NSAttributedString after = NSTextField::attributedStringValue(&label);
    // "Berlin" starts at 9 in this text, so characters 9 to 14 are the ones expected to change.
    const qsizetype at = after.string().indexOf(QStringLiteral("Berlin"));
    for (qsizetype i = 0; i < after.length(); ++i) {
        const TextAttributes a = after.attributesAt(i);
        const bool inside = i >= at && i < at + 6;
        QCOMPARE(a.font, std::optional<QFont>(inside ? medium : regular));
        // The matched part takes the label's WindowText colour along with the new font, while the
        // rest keeps the colour it was styled with.
        QCOMPARE(a.foregroundColor, std::optional<QColor>(inside ? rgba(9, 9, 9) : rgba(1, 1, 1)));
        // The paragraph style stays.
        QCOMPARE(a.paragraphStyle->alignment, Qt::Alignment(Qt::AlignCenter));
    }
}

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestUikitStyle)
#include "test_uikit_style.moc"
