/*
 * Checks three linked parts: the mapping between key numbers and names, the JSON texts built in as
 * resources, and the Localizer that joins them and tells observers of a language change.
 * initTestCase runs before the other slots, and a slot with a matching _data function runs once
 * for each row that function adds. Nearly all tests build their own Localizer, so a language set
 * in one does not leak into the next. The last one reads the shared instance and expects English,
 * which holds only while no other test here switches that instance.
 */
#include "support/TestEnvironment.h"

#include "platform/localization/KeyNames.h"
#include "platform/localization/LocaleStorageProtocol.h"
#include "platform/localization/Localizer.h"
#include "platform/localization/UILocalizableObserver.h"
#include "shared/LocalizationKey.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using linguaset::AppLocale;
using linguaset::Localizer;

// Lets the test tables hold an optional number, where an empty value means that the name has no
// key. The macro specialises a Qt template, so it has to stay at global scope, outside the
// namespace below.
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// Gives an empty object for a missing resource and for malformed JSON alike, so a caller that
// needs the texts has to check isEmpty() itself.
QJsonObject readTranslation(const QString &code)
{
    QFile file(QStringLiteral(":/translations/%1.json").arg(code));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Qt-style %N, template %name%, <name> and |name| tokens of a text.
QSet<QString> placeholders(const QString &text)
{
    // Static, so the pattern is compiled once. For "%url% by %1" it finds "%url%" and "%1"; in
    // "%1%" it finds "%1", because the first alternative accepts no digits between the percent
    // signs.
    static const QRegularExpression pattern(
        QStringLiteral(R"(%[A-Za-z_]+%|%\d+|<[A-Za-z_]+>|\|[A-Za-z_]+\|)"));
    // A set drops order and repetition, so a translation may reorder or repeat its placeholders
    // ("%2 / %1" equals "%1 / %2") but may not lose or add one.
    QSet<QString> found;
    for (const QRegularExpressionMatch &match : pattern.globalMatch(text))
        found.insert(match.captured());
    return found;
}

// QVERIFY returns only from this helper: on failure the test is marked as failed, but its caller
// runs on. The file is flushed and closed when it goes out of scope, so its content is on disk
// once the function returns.
void writeJson(const QString &path, const QJsonObject &object)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(object).toJson());
}

// Counts each notification before running the optional callback, so the count already includes the
// current update when the callback looks at it.
class RecordingObserver : public linguaset::UILocalizableObserver
{
public:
    std::function<void()> onUpdate;
    int updates = 0;
    void updateLocale() override
    {
        ++updates;
        if (onUpdate)
            onUpdate();
    }
};

// Keeps the choice in memory. A test seeds it by assigning to stored directly, which leaves saves
// at 0, so a write made by the Localizer can be told from the seeded value even when both are the
// same language.
class MemoryLocaleStorage : public linguaset::LocaleStorageProtocol
{
public:
    std::optional<AppLocale> stored;
    int saves = 0;
    std::optional<AppLocale> loadLocale() override { return stored; }
    void saveLocale(AppLocale locale) override
    {
        stored = locale;
        ++saves;
    }
};

} // namespace

class LocalizationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void fromRawValue_data();
    void fromRawValue();
    void everyKeyRoundTrips();
    void numbersWithoutKey_data();
    void numbersWithoutKey();
    void localeCodesRoundTrip();

    void translationsAreComplete_data();
    void translationsAreComplete();

    void textInEveryLanguage_data();
    void textInEveryLanguage();
    void formatArguments_data();
    void formatArguments();
    void fallsBackToEnglishThenKeyName();
    void unknownLanguageCodeGivesEnglish_data();
    void unknownLanguageCodeGivesEnglish();
    void changeNotifiesSignalAndObservers();
    void observerMayLeaveDuringNotification();
    void storageKeepsOnlyTheUsersChoice();
    void sharedLocalizerReadsBuiltInTexts();

private:
    // Created in initTestCase rather than with the test object, and kept until that object is
    // destroyed, so it outlives every test.
    std::unique_ptr<TestEnvironment> m_env;
};

// Runs first even when a single test is picked on the command line, so tests that build a plain
// Localizer or read the resources do not depend on sharedLocalizerReadsBuiltInTexts having run.
void LocalizationTest::initTestCase()
{
    m_env = std::make_unique<TestEnvironment>();
    Localizer::shared(); // registers the built-in texts
}

// The expected numbers are written out instead of being taken from the enum, so a key that moves
// to another number fails here.
void LocalizationTest::fromRawValue_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<std::optional<int>>("expected");

    QTest::newRow("last") << u"statisticsAsOf"_s << std::optional<int>(501);
    QTest::newRow("first") << u"onBoardingTitle1"_s << std::optional<int>(0);
    QTest::newRow("underscore style") << u"always_on_vpn_label"_s << std::optional<int>(250);
    QTest::newRow("server identifier") << u"MAX_SESSION_LIMIT_REACHED_TITLE"_s << std::optional<int>(386);
    QTest::newRow("template title") << u"kqMalwareBlockedNoFileTitle"_s << std::optional<int>(76);
    QTest::newRow("template description")
        << u"kqApplicationActionBlockedDescription"_s << std::optional<int>(79);
    // Number 35 has no key, so a lookup that counted names instead of using their numbers would
    // return less than 37.
    QTest::newRow("after a gap") << u"tlvnApiLogInErrorAccountNotFoundHeader"_s << std::optional<int>(37);
    // From here on the names are near misses. The match must be exact: no case folding, no
    // trimming, and no hit on a mere beginning of a name.
    QTest::newRow("other case") << u"StatisticsAsOf"_s << std::optional<int>();
    QTest::newRow("all lower") << u"statisticsasof"_s << std::optional<int>();
    QTest::newRow("leading space") << u" statisticsAsOf"_s << std::optional<int>();
    QTest::newRow("trailing space") << u"statisticsAsOf "_s << std::optional<int>();
    QTest::newRow("unknown template") << u"kqPhishingBlockedTitle"_s << std::optional<int>();
    QTest::newRow("prefix of a name") << u"kqAccessBlocked"_s << std::optional<int>();
    // Unused numbers such as 35 have an empty name, so a plain search for an empty string could
    // wrongly stop at one of them.
    QTest::newRow("empty") << QString() << std::optional<int>();
    QTest::newRow("non-latin") << u"statisticsAsÖf"_s << std::optional<int>();
}

void LocalizationTest::fromRawValue()
{
    QFETCH(QString, raw);
    QFETCH(std::optional<int>, expected);
    const std::optional<LocalizationKey::Key> key = LocalizationKey::fromRawValue(raw);
    // Compared first because QCOMPARE leaves the function on a mismatch; below it, an expected
    // number guarantees that key holds a value and may be dereferenced.
    QCOMPARE(key.has_value(), expected.has_value());
    if (expected)
        QCOMPARE(static_cast<int>(*key), *expected);
}

// Goes from number to key to name and back for the whole range, skipping the unused numbers.
void LocalizationTest::everyKeyRoundTrips()
{
    int named = 0;
    for (int number = 0; number < LocalizationKey::count; ++number) {
        const std::optional<LocalizationKey::Key> key = LocalizationKey::fromNumber(number);
        if (!key)
            continue;
        ++named;
        const QString name = LocalizationKey::rawValue(*key);
        QVERIFY2(!name.isEmpty(), qPrintable(QString::number(number)));
        // A duplicate name would resolve to its first number instead.
        QCOMPARE(LocalizationKey::fromRawValue(name), key);
    }
    // Guards against a loop that passes because it skipped too much. With the last key at 501, 497
    // named keys leave five of the numbers 0 to 501 unused.
    QCOMPARE(named, 497);
    // The sentinel sits directly after the last key, 501, so adding a key at the end has to move
    // it and this number too.
    QCOMPARE(LocalizationKey::noKey, 502);
    QCOMPARE(LocalizationKey::rawValue(LocalizationKey::ssoLoginFailedNotificationTitle),
             u"ssoLoginFailedNotificationTitle"_s);
}

void LocalizationTest::numbersWithoutKey_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("negative") << -1;
    QTest::newRow("unused 35") << 35;
    QTest::newRow("unused 48") << 48;
    QTest::newRow("unused 434") << 434;
    QTest::newRow("unused 40") << 40;
    // One past the last key: a bounds check that is off by one would let this number through.
    QTest::newRow("sentinel") << LocalizationKey::noKey;
    QTest::newRow("far out") << 100000;
}

// The enum lookup, the name table and the Localizer must agree that such a number is nothing. In
// particular, text() gives an empty string rather than falling back to a name, with or without
// arguments.
void LocalizationTest::numbersWithoutKey()
{
    QFETCH(int, number);
    QVERIFY(!LocalizationKey::fromNumber(number));
    QVERIFY(linguaset::keyName(number).isEmpty());
    Localizer localizer;
    QVERIFY(localizer.text(number).isEmpty());
    QVERIFY(localizer.text(number, {u"x"_s}).isEmpty());
}

void LocalizationTest::localeCodesRoundTrip()
{
    QStringList codes;
    for (const AppLocale locale : linguaset::supportedLocales()) {
        codes.append(linguaset::localeCode(locale));
        // localeFromCode returns an optional, so an unknown code would compare unequal here
        // instead of being dereferenced.
        QCOMPARE(linguaset::localeFromCode(codes.last()), locale);
        QVERIFY(!linguaset::localeDisplayName(locale).isEmpty());
    }
    // Pins the order as well as the codes; sharedLocalizerReadsBuiltInTexts expects the same order
    // from supportedLanguages().
    QCOMPARE(codes, QStringList({u"en"_s, u"fr"_s, u"es"_s, u"de"_s, u"it"_s}));
    QCOMPARE(linguaset::localeDisplayName(AppLocale::fr), u"Fran\u00e7ais"_s);
    // Codes match by exact case. That is why setLanguage("FR") ends in English in
    // unknownLanguageCodeGivesEnglish.
    QVERIFY(!linguaset::localeFromCode(u"EN"));
    QVERIFY(!linguaset::localeFromCode(u""));
}

// Takes its rows from the Localizer, so a newly supported language is checked without a change
// here.
void LocalizationTest::translationsAreComplete_data()
{
    QTest::addColumn<QString>("code");
    for (const linguaset::LanguageInfo &language : Localizer::supportedLanguages())
        QTest::newRow(qPrintable(language.code)) << language.code;
}

// Compares each language with the key table in both directions: every named key needs a text, and
// every text needs a key. The English row is compared with itself, so for English only the
// placeholder check is trivial.
void LocalizationTest::translationsAreComplete()
{
    QFETCH(QString, code);
    const QJsonObject english = readTranslation(u"en"_s);
    const QJsonObject texts = readTranslation(code);
    QVERIFY(!texts.isEmpty());

    QSet<QString> known;
    for (int number = 0; number < linguaset::keyCount; ++number) {
        const QString name = linguaset::keyName(number);
        if (name.isEmpty())
            continue;
        known.insert(name);
        const QString text = texts.value(name).toString();
        // A blank text counts as missing. At run time an empty text is replaced by the English
        // one, so the gap would be easy to overlook.
        QVERIFY2(!text.trimmed().isEmpty(), qPrintable(code + u": no text for "_s + name));
        QVERIFY2(placeholders(text) == placeholders(english.value(name).toString()),
                 qPrintable(code + u": placeholders differ in "_s + name + u": "_s + text));
    }
    // Catches a misspelt or retired key, whose text could not be reached through any key number.
    for (const QString &name : texts.keys())
        QVERIFY2(known.contains(name), qPrintable(code + u": unknown key "_s + name));

    // The code popovers emphasise the Always-On label inside their descriptions.
    const QString label = texts.value(u"always_on_vpn_label"_s).toString();
    // Any text contains an empty label, so this check relies on the loop above having proved that
    // always_on_vpn_label has a text.
    for (const char *name : {"popoverConfirmationQuitDescription", "popoverConfirmationLogoutDescription",
                             "popoverConfirmationUninstallDescription"}) {
        QVERIFY2(texts.value(QLatin1String(name)).toString().contains(label),
                 qPrintable(code + u": "_s + QLatin1String(name)));
    }
}

// The keys are cast to int because a streamed value must have exactly the type of its column.
void LocalizationTest::textInEveryLanguage_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("en") << u"en"_s << int(LocalizationKey::cancelButtonTitle) << u"Cancel"_s;
    QTest::newRow("fr") << u"fr"_s << int(LocalizationKey::cancelButtonTitle) << u"Annuler"_s;
    QTest::newRow("es") << u"es"_s << int(LocalizationKey::cancelButtonTitle) << u"Cancelar"_s;
    QTest::newRow("de") << u"de"_s << int(LocalizationKey::cancelButtonTitle) << u"Abbrechen"_s;
    QTest::newRow("it") << u"it"_s << int(LocalizationKey::cancelButtonTitle) << u"Annulla"_s;
    QTest::newRow("fr non-ASCII") << u"fr"_s << int(LocalizationKey::frenchTitle) << u"Français"_s;
    // Without arguments the placeholder comes back as it is, ready for a later format step.
    QTest::newRow("fr last key") << u"fr"_s << int(LocalizationKey::statisticsAsOf) << u"Au %1"_s;
}

void LocalizationTest::textInEveryLanguage()
{
    QFETCH(QString, code);
    QFETCH(int, key);
    QFETCH(QString, expected);
    Localizer localizer;
    localizer.setLanguage(code);
    QCOMPARE(localizer.languageCode(), code);
    QCOMPARE(localizer.text(key), expected);
}

// Each row fixes one rule of the substitution: placeholders count from 1, one without an argument
// stays as written, and a percent sign that starts no placeholder is ordinary text.
void LocalizationTest::formatArguments_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");

    QTest::newRow("in order") << u"%1 version %2"_s << QStringList{u"App"_s, u"4.3"_s}
                              << u"App version 4.3"_s;
    QTest::newRow("reordered") << u"%2 / %1"_s << QStringList{u"a"_s, u"b"_s} << u"b / a"_s;
    QTest::newRow("repeated") << u"%1 and %1"_s << QStringList{u"x"_s} << u"x and x"_s;
    QTest::newRow("missing argument stays") << u"%1 of %2"_s << QStringList{u"one"_s} << u"one of %2"_s;
    QTest::newRow("no arguments") << u"Retry in %1 s"_s << QStringList{} << u"Retry in %1 s"_s;
    // Inserted text is not scanned again. Chained QString::arg() calls would turn "%1 %2" into "%2
    // %2" and then into "b b".
    QTest::newRow("argument not re-read") << u"%1 %2"_s << QStringList{u"%2"_s, u"b"_s} << u"%2 b"_s;
    QTest::newRow("percent sign kept") << u"100% of %1"_s << QStringList{u"it"_s} << u"100% of it"_s;
    QTest::newRow("zero is no placeholder") << u"%0 %1"_s << QStringList{u"a"_s} << u"%0 a"_s;
    // With one argument there is no twelfth, so the number is read as the shorter %1 followed by a
    // plain "2".
    QTest::newRow("digit after one-digit placeholder") << u"%12"_s << QStringList{u"a"_s} << u"a2"_s;
    // With ten arguments the longer reading wins; taking %1 first would give "10!".
    QTest::newRow("two digits") << u"%10!"_s << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s,
                                                            u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"ten"_s}
                                << u"ten!"_s;
    QTest::newRow("trailing percent") << u"%1%"_s << QStringList{u"5"_s} << u"5%"_s;
    QTest::newRow("template names untouched")
        << u"%url% by %1"_s << QStringList{u"policy"_s} << u"%url% by policy"_s;
}

void LocalizationTest::formatArguments()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    QCOMPARE(Localizer::format(pattern, args), expected);
}

// Walks down the chain of chosen language, English, key name, using small files that leave a
// different gap at each stage. All files are written before the Localizer is built, so the result
// does not depend on when it reads them.
void LocalizationTest::fallsBackToEnglishThenKeyName()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeJson(
        dir.filePath(u"en.json"_s),
        {{u"okButton"_s, u"OK"_s}, {u"closeButton"_s, u"Close"_s}, {u"menuBarShowAppLabel"_s, u"Show %1"_s}});
    writeJson(dir.filePath(u"fr.json"_s), {{u"okButton"_s, u"D'accord"_s}, {u"closeButton"_s, QString()}});
    QFile broken(dir.filePath(u"de.json"_s));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("{ not json");
    // Closed explicitly because buffered bytes might otherwise not be on disk when the Localizer
    // reads the file.
    broken.close();

    Localizer localizer(dir.path());
    localizer.setLocale(AppLocale::fr);
    QCOMPARE(localizer.text(LocalizationKey::okButton), u"D'accord"_s);
    QCOMPARE(localizer.text(LocalizationKey::closeButton), u"Close"_s); // empty text
    // French lacks this key, so the English pattern "Show %1" is fetched first and the argument is
    // filled in afterwards.
    QCOMPARE(localizer.text(LocalizationKey::menuBarShowAppLabel, {u"App"_s}), u"Show App"_s);
    QCOMPARE(localizer.text(LocalizationKey::statisticsAsOf), u"statisticsAsOf"_s); // nowhere

    localizer.setLocale(AppLocale::de); // malformed file
    // "OK" rather than "D'accord" also shows that French texts do not linger after a switch to a
    // language that fails to load.
    QCOMPARE(localizer.text(LocalizationKey::okButton), u"OK"_s);
    localizer.setLocale(AppLocale::it); // missing file
    QCOMPARE(localizer.text(LocalizationKey::okButton), u"OK"_s);
    QCOMPARE(localizer.text(LocalizationKey::always_on_vpn_label), u"always_on_vpn_label"_s);
}

void LocalizationTest::unknownLanguageCodeGivesEnglish_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("unknown") << u"pt"_s;
    QTest::newRow("upper case") << u"FR"_s;
    // A region suffix is not cut off: "fr_FR" gives English, not French.
    QTest::newRow("region") << u"fr_FR"_s;
    QTest::newRow("empty") << QString();
}

void LocalizationTest::unknownLanguageCodeGivesEnglish()
{
    QFETCH(QString, code);
    Localizer localizer;
    // Starts from Italian, so ending in English proves an actual switch and not just the initial
    // state.
    localizer.setLocale(AppLocale::it);
    localizer.setLanguage(code);
    QCOMPARE(localizer.locale(), AppLocale::en);
    QCOMPARE(localizer.text(LocalizationKey::cancelButtonTitle), u"Cancel"_s);
}

void LocalizationTest::changeNotifiesSignalAndObservers()
{
    Localizer localizer;
    QSignalSpy spy(&localizer, &Localizer::localeChanged);
    RecordingObserver observer;
    QString seen;
    // Reads a text from inside the callback, so a Localizer that notified before switching its
    // texts would leave the old word in seen.
    observer.onUpdate = [&] { seen = localizer.text(LocalizationKey::cancelButtonTitle); };
    observer.startObserveLocalization(localizer);
    observer.startObserveLocalization(localizer); // registers once

    localizer.setLocale(AppLocale::de);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<AppLocale>(), AppLocale::de);
    QCOMPARE(observer.updates, 1);
    QCOMPARE(seen, u"Abbrechen"_s); // texts already in the new language

    localizer.setLocale(AppLocale::de); // no change, no news
    QCOMPARE(spy.count(), 1);
    QCOMPARE(observer.updates, 1);

    observer.stopObserveLocalization();
    localizer.setLanguage(u"es"_s);
    // The signal still fires for the second change, while the observer that has left stays at 1.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(observer.updates, 1);

    {
        // Goes out of scope while still registered; had it stayed in the list, the next setLocale
        // would call a destroyed object.
        RecordingObserver shortLived;
        shortLived.startObserveLocalization(localizer);
    } // unregisters itself
    localizer.setLocale(AppLocale::it);
    QCOMPARE(spy.count(), 3);

    // An observer outliving its localizer leaves it cleanly.
    RecordingObserver survivor;
    {
        // The reverse case: the Localizer dies first, so the later stopObserveLocalization must
        // not touch it.
        Localizer temporary;
        survivor.startObserveLocalization(temporary);
    }
    survivor.stopObserveLocalization();
}

// The first observer destroys the second from within its own callback, so the list of observers
// shrinks while it is being walked. The walk must neither skip into invalid entries nor call the
// destroyed observer.
void LocalizationTest::observerMayLeaveDuringNotification()
{
    Localizer localizer;
    RecordingObserver first;
    auto second = std::make_unique<RecordingObserver>();
    first.onUpdate = [&] { second.reset(); };
    first.startObserveLocalization(localizer);
    second->startObserveLocalization(localizer);

    localizer.setLocale(AppLocale::fr);
    QCOMPARE(first.updates, 1);
    QVERIFY(!second);
}

void LocalizationTest::storageKeepsOnlyTheUsersChoice()
{
    Localizer localizer;
    MemoryLocaleStorage storage;
    storage.stored = AppLocale::es;
    // Attaching a storage applies its stored language at once but does not write it back, hence 0
    // saves. The Localizer only borrows the pointer, as the storage is a local of this test.
    localizer.setLocaleStorage(&storage);
    QCOMPARE(localizer.locale(), AppLocale::es);
    QCOMPARE(storage.saves, 0);

    localizer.setLocale(AppLocale::de); // start-up choice: not stored
    QCOMPARE(storage.stored, std::optional<AppLocale>(AppLocale::es));

    // Created after the two earlier switches, so it counts only the one made by changeLocale,
    // which both applies and saves the choice.
    QSignalSpy spy(&localizer, &Localizer::localeChanged);
    localizer.changeLocale(AppLocale::it);
    QCOMPARE(storage.stored, std::optional<AppLocale>(AppLocale::it));
    QCOMPARE(storage.saves, 1);
    QCOMPARE(localizer.locale(), AppLocale::it);
    QCOMPARE(spy.count(), 1);

    MemoryLocaleStorage empty;
    localizer.setLocaleStorage(&empty); // nothing stored: language stays
    QCOMPARE(localizer.locale(), AppLocale::it);
    localizer.setLocaleStorage(nullptr);
    localizer.changeLocale(AppLocale::en); // no storage: still applied
    QCOMPARE(localizer.locale(), AppLocale::en);
}

void LocalizationTest::sharedLocalizerReadsBuiltInTexts()
{
    Localizer &shared = Localizer::shared();
    QCOMPARE(&shared, &Localizer::shared());
    QCOMPARE(shared.locale(), AppLocale::en);
    QCOMPARE(shared.text(LocalizationKey::okButton), u"OK"_s);
    QCOMPARE(
        shared.text(LocalizationKey::autoUpdateWishToUpdatePopupText, {u"Orvel Quade Vyse"_s, u"4.3.0"_s}),
        u"A new version of Orvel Quade Vyse is available: 4.3.0. Would you like to update now?"_s);

    const QList<linguaset::LanguageInfo> languages = Localizer::supportedLanguages();
    QStringList codes;
    for (const linguaset::LanguageInfo &language : languages)
        codes << language.code;
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    QCOMPARE(codes, (QStringList{u"en"_s, u"fr"_s, u"es"_s, u"de"_s, u"it"_s}));
    QCOMPARE(languages.at(1).displayName, u"Français"_s);
}

// Runs on a QCoreApplication, so no display is needed. The .moc include has to follow because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(LocalizationTest)
#include "test_localization.moc"
