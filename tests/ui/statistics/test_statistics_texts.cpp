// Statistics records, value texts per language and the mapping of the daemon's answers.

#include "platform/localization/Localizer.h"
#include "services/statistics/PlaceholderStatisticsDataSource.h"
#include "services/statistics/StatisticsLocalization.h"
#include "services/statistics/XPCStatisticsDataSource.h"
#include "shared/LocalizationKey.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cmath>
#include <limits>

using linguaset::AppLocale;

namespace {

// The em dash expected wherever a value is missing or cannot be shown.
const QString dash = QStringLiteral("\u2014");

// Builds the daemon's raw row, before it gets a label and a text. XPCStatisticsDataSource turns it
// into a DisplayRow.
StatisticsRow row(const QString &id, const StatisticsValue &value,
                  std::optional<QDateTime> sampledAt = std::nullopt,
                  std::optional<QString> note = std::nullopt)
{
    return {id, value, std::move(sampledAt), std::move(note)};
}

// Reduces rows to their ids, so one comparison checks both which rows were kept and their order.
QStringList ids(const QList<DisplayRow> &rows)
{
    QStringList out;
    for (const DisplayRow &r : rows)
        out.append(r.id);
    return out;
}

// Cards become "id=value", such as "cpu=12.5%", so a single list comparison covers selection,
// order and text.
QStringList ids(const QList<DisplayCard> &cards)
{
    QStringList out;
    for (const DisplayCard &c : cards)
        out.append(c.id + u'=' + c.value);
    return out;
}

// Takes the same route as a reply from the wire. Text that is not valid JSON would give an empty
// object, which reads like the "empty" case below.
StatisticsMeasurementReply replyFromJson(const char *json)
{
    return StatisticsMeasurementReply::fromJson(QJsonDocument::fromJson(json).object());
}

} // namespace

// Checks the path from the daemon's records to display texts without a controller or view:
// StatisticsLocalization makes the words and numbers, and static functions of
// XPCStatisticsDataSource build rows, cards and outcomes from them.
class TestStatisticsTexts : public QObject
{
    Q_OBJECT

private:
    // Its language is never changed here, and the expected words are English. The test that
    // switches language uses a localizer of its own for that reason.
    linguaset::Localizer m_localizer;

private Q_SLOTS:
    void recordsCompareEveryField()
    {
        const DisplayRow a{
            QStringLiteral("mtu"), QStringLiteral("MTU"), QStringLiteral("1500"), {}, {}, false};
        DisplayRow b = a;
        // The optional now holds an empty string instead of nothing. The two must stay different,
        // or such a change would pass as no change.
        b.detail = QString();
        QVERIFY(a != b); // absent and empty detail differ
        const DisplayCard cpu{QStringLiteral("cpu"), QStringLiteral("CPU"), dash};
        const DisplayCard memory{QStringLiteral("memory"), QStringLiteral("Memory"), dash};
        // The order of the cards is part of the outcome, so the same two cards swapped make a
        // different one.
        QVERIFY(LiveStatsOutcome::measured({cpu, memory}) != LiveStatsOutcome::measured({memory, cpu}));
        // The number given to failed() takes part in the comparison, so a state that differs only
        // there counts as a change.
        QVERIFY(LatencyState::failed(3) != LatencyState::failed(2));
        QCOMPARE(LatencyState::notMeasured(), LatencyState::notMeasured());
        QVERIFY(LatencyState::notMeasured() != LatencyState::measuring());
        // Raw names are matched with their exact case: "CPU" finds nothing, and the name in use is
        // "cpu".
        QCOMPARE(statisticsCardFromRawValue(QStringLiteral("CPU")), std::nullopt);
        QCOMPARE(statisticsCardFromRawValue(QStringLiteral("received")), StatisticsCardIdentifier::received);
    }

    // The default cards are cpu and memory, both with a dash. Their titles follow the localizer at
    // the time of the call, so they have to be built again after a language change.
    void defaultCardsFollowTheLanguage()
    {
        linguaset::Localizer localizer;
        QCOMPARE(ids(DisplayCard::defaultCards(localizer)),
                 (QStringList{u"cpu="_qs + dash, u"memory="_qs + dash}));
        localizer.setLocale(AppLocale::fr);
        QCOMPARE(DisplayCard::defaultCards(localizer).at(0).title, u"Processeur"_qs);
        QCOMPARE(statisticsCardLocalizedTitles(localizer).value(u"cpu"_qs), u"Processeur"_qs);
    }

    // The locale column sets only how numbers are written. The grouped column turns the thousands
    // separator on or off: 1500 is "1,500" with it and "1500" without.
    void valueTexts_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<StatisticsValue>("value");
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<QString>("expected");

        // Both spaces look like an ordinary one but compare as different characters. German puts
        // U+00A0 before the percent sign, while French uses the narrow U+202F there and between
        // thousands.
        const auto nbsp = QChar(0x00A0);
        const auto nnbsp = QChar(0x202F);
        QTest::newRow("count grouped en") << "en_US" << StatisticsValue::count(1500) << true << "1,500";
        QTest::newRow("count plain en") << "en_US" << StatisticsValue::count(1500) << false << "1500";
        QTest::newRow("count grouped de")
            << "de_DE" << StatisticsValue::count(1234567) << true << "1.234.567";
        QTest::newRow("count grouped fr")
            << "fr_FR" << StatisticsValue::count(1500) << true << QString(u"1" + QString(nnbsp) + u"500");
        QTest::newRow("count rounds") << "en_US" << StatisticsValue::count(2.6) << true << "3";
        // One decimal at most, so 12.34 becomes 12.3. A whole percentage such as 7 gets no ".0".
        QTest::newRow("percent en") << "en_US" << StatisticsValue::percent(12.34) << true << "12.3%";
        QTest::newRow("percent whole") << "en_US" << StatisticsValue::percent(7) << true << "7%";
        QTest::newRow("percent de") << "de_DE" << StatisticsValue::percent(12.34) << true
                                    << QString(u"12,3" + QString(nbsp) + u"%");
        QTest::newRow("percent fr") << "fr_FR" << StatisticsValue::percent(12.34) << true
                                    << QString(u"12,3" + QString(nnbsp) + u"%");
        QTest::newRow("percent it") << "it_IT" << StatisticsValue::percent(12.34) << true << "12,3%";
        // A megabyte counts 1024 * 1024 bytes here: 536870912 / 1048576 = 512, and 1572864 /
        // 1048576 = 1.5.
        QTest::newRow("bytes en") << "en_US" << StatisticsValue::bytes(536870912) << true << "512 MB";
        QTest::newRow("bytes fraction") << "en_US" << StatisticsValue::bytes(1572864) << true << "1.5 MB";
        QTest::newRow("bytes fr") << "fr_FR" << StatisticsValue::bytes(536870912) << true << "512 Mo";
        QTest::newRow("bytes es") << "es_ES" << StatisticsValue::bytes(1572864) << true << "1,5 MB";
        QTest::newRow("ms rounds") << "en_US" << StatisticsValue::milliseconds(41.6) << true << "42 ms";
        QTest::newRow("ms grouped") << "en_US" << StatisticsValue::milliseconds(1234) << true << "1,234 ms";
        QTest::newRow("text") << "en_US" << StatisticsValue::text(u"ada"_qs) << true << "ada";
        // The kind decides which field is read. A text without its string gives a dash, and so
        // does the kind none even when a string is present.
        QTest::newRow("text without string")
            << "en_US" << StatisticsValue{StatisticsValueKind::text, {}, {}, {}} << true << dash;
        QTest::newRow("no value with string")
            << "en_US" << StatisticsValue{StatisticsValueKind::none, {}, u"x"_qs, {}} << true << dash;
        QTest::newRow("keyword") << "en_US" << StatisticsValue::keyword(u"splitExclude"_qs) << true
                                 << "Split tunnel (exclude)";
        // Words follow the UI language (English here), not the number locale.
        QTest::newRow("keyword in a German locale")
            << "de_DE" << StatisticsValue::keyword(u"nonCompliant"_qs) << true << "Non-compliant";
        // Keywords must match exactly. "Compliant" is not "compliant", so it becomes a dash like
        // any unknown word, and the raw keyword is never shown.
        QTest::newRow("keyword case") << "en_US" << StatisticsValue::keyword(u"Compliant"_qs) << true << dash;
        QTest::newRow("keyword unknown")
            << "en_US" << StatisticsValue::keyword(u"trusted"_qs) << true << dash;
        // The wire keyword is the lower-case "eu" and "EU" is only its display text. The display
        // text sent as a keyword is therefore not recognised.
        QTest::newRow("residency") << "en_US" << StatisticsValue::keyword(u"eu"_qs) << true << "EU";
        QTest::newRow("residency upper") << "en_US" << StatisticsValue::keyword(u"EU"_qs) << true << dash;
        QTest::newRow("residency other") << "en_US" << StatisticsValue::keyword(u"jp"_qs) << true << dash;
        QTest::newRow("percent absent")
            << "en_US" << StatisticsValue{StatisticsValueKind::percent, {}, {}, {}} << true << dash;
        // A negative amount has no meaning for counts or bytes, so it is treated as missing.
        QTest::newRow("count negative") << "en_US" << StatisticsValue::count(-4) << true << dash;
        QTest::newRow("bytes negative") << "en_US" << StatisticsValue::bytes(-1) << true << dash;
        // 1e300 is finite but far beyond a 64-bit integer, so it must be turned away as NaN and
        // infinity are, and not converted.
        QTest::newRow("bytes huge") << "en_US" << StatisticsValue::bytes(1e300) << true << dash;
        QTest::newRow("percent nan") << "en_US" << StatisticsValue::percent(std::nan("")) << true << dash;
        QTest::newRow("ms infinite") << "en_US"
                                     << StatisticsValue::milliseconds(std::numeric_limits<double>::infinity())
                                     << true << dash;
        QTest::newRow("date absent") << "en_US" << StatisticsValue{StatisticsValueKind::date, {}, {}, {}}
                                     << true << dash;
        // A date that is present but invalid gives the same dash as an absent one.
        QTest::newRow("date invalid") << "en_US" << StatisticsValue::dateValue(QDateTime()) << true << dash;
    }

    // Builds the texts anew for each row with that row's locale, while the localizer stays in
    // English. This keeps the number format and the language of the words apart.
    void valueTexts()
    {
        QFETCH(QString, locale);
        QFETCH(StatisticsValue, value);
        QFETCH(bool, grouped);
        QFETCH(QString, expected);
        const StatisticsLocalization texts(m_localizer, QLocale(locale));
        QCOMPARE(texts.text(value, grouped), expected);
    }

    // Only a fragment of the month name is given, because the exact date format comes from Qt's
    // locale data. "mar" is enough for both Spanish and Italian.
    void dateTextsCarryDateAndTime_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("month");
        QTest::newRow("en") << "en_US"
                            << "Mar";
        QTest::newRow("fr") << "fr_FR"
                            << "mars";
        QTest::newRow("de") << "de_DE"
                            << "März";
        QTest::newRow("es") << "es_ES"
                            << "mar";
        QTest::newRow("it") << "it_IT"
                            << "mar";
    }

    void dateTextsCarryDateAndTime()
    {
        QFETCH(QString, locale);
        QFETCH(QString, month);
        const StatisticsLocalization texts(m_localizer, QLocale(locale));
        // The time is local, so the expected 15:09 holds whatever time zone the machine is in.
        const QDateTime when(QDate(2026, 3, 14), QTime(15, 9), Qt::LocalTime);
        const QString text = texts.text(StatisticsValue::dateValue(when), true);
        QVERIFY2(text.contains(u"14"_qs) && text.contains(u"2026"_qs) && text.contains(month),
                 qPrintable(text));
        // The expected time is formatted by the same locale, so it is right for 12-hour and
        // 24-hour styles alike.
        QVERIFY2(text.contains(QLocale(locale).toString(QTime(15, 9), QLocale::ShortFormat)),
                 qPrintable(text));
        // 14 March 2026 is a Saturday, day 6 in Qt's numbering, so this is the name that a long
        // date format would add.
        QVERIFY2(!text.contains(QLocale(locale).dayName(6)), qPrintable(text)); // no weekday
        // The words "As of" come from the localizer, so they stay English even with the French or
        // German date after them.
        QCOMPARE(texts.asOfText(when), u"As of "_qs + text);
        // Without a sample time there is no text at all, so the row gets no detail instead of an
        // empty one.
        QCOMPARE(texts.asOfText(std::nullopt), std::nullopt);
    }

    // Row ids are matched by exact case, and an unknown id gives no label. snapshotRows() shows
    // what follows from that: a row without a label is left out.
    void labelsMatchExactly()
    {
        const StatisticsLocalization texts(m_localizer, QLocale(u"en_US"_qs));
        QCOMPARE(texts.label(u"mtu"_qs), u"Connection MTU"_qs);
        QCOMPARE(texts.label(u"MTU"_qs), std::nullopt);
        QCOMPARE(texts.label(u"iaStatus"_qs),
                 m_localizer.text(LocalizationKey::statisticsRowInternetAccessStatus));
    }

    // Six raw rows go in and five come out in the same order, since "bogus" has no label. The
    // others each check one rule of the conversion.
    void snapshotRows()
    {
        const StatisticsLocalization texts(m_localizer, QLocale(u"en_US"_qs));
        const QDateTime sampled(QDate(2026, 1, 2), QTime(10, 30), Qt::UTC);
        StatisticsSnapshot snapshot;
        snapshot.rows = {
            row(u"userName"_qs, StatisticsValue::text(u"Ada"_qs)),
            row(u"bogus"_qs, StatisticsValue::text(u"x"_qs)),
            row(u"mtu"_qs, StatisticsValue::count(1500), sampled),
            row(u"publicLatency"_qs, StatisticsValue::count(1500)),
            row(u"posture"_qs, StatisticsValue::keyword(u"nonCompliant"_qs), std::nullopt,
                u"Disk not encrypted"_qs),
            row(u"iaStatus"_qs, StatisticsValue::keyword(u"nonCompliant"_qs)),
        };
        const QList<DisplayRow> rows = XPCStatisticsDataSource::makeRows(snapshot, texts);
        QCOMPARE(ids(rows), (QStringList{u"userName"_qs, u"mtu"_qs, u"publicLatency"_qs, u"posture"_qs,
                                         u"iaStatus"_qs}));
        QCOMPARE(rows[0], (DisplayRow{u"userName"_qs, u"User name"_qs, u"Ada"_qs, {}, {}, false}));
        // The mtu and publicLatency rows hold the same count of 1500, but the mtu is written
        // without a separator. The row's id decides on grouping.
        QCOMPARE(rows[1].value, u"1500"_qs);
        // The sample time turns up in the detail, in the same words that asOfText() gives for it.
        QCOMPARE(rows[1].detail, texts.asOfText(sampled));
        QCOMPARE(rows[2].value, u"1,500"_qs);
        QCOMPARE(rows[3].value, u"Non-compliant"_qs);
        QCOMPARE(rows[3].note, u"Disk not encrypted"_qs);
        QVERIFY(rows[3].isAlert);
        // Both rows carry the keyword nonCompliant, so the alert depends on the row's id as well
        // as on the value.
        QVERIFY(!rows[4].isAlert); // the alert is the posture row's alone
    }

    // A snapshot as the link decodes it from the wire, with absent and wrongly typed fields.
    void snapshotFromTheWire()
    {
        const StatisticsLocalization texts(m_localizer, QLocale(u"en_US"_qs));
        // Each entry breaks in a different way. A row without an id is dropped, while a known id
        // with an unusable value keeps its place and shows a dash.
        const QJsonObject json = QJsonDocument::fromJson(R"({"rows":[
            {"id":"mtu","value":{"kind":4,"number":"1500"}},
            {"value":{"kind":1,"string":"no id"}},
            {"id":"userName","value":{"kind":99,"string":"x"}},
            {"id":"gateway","value":"oops"},
            {"id":"posture","value":{"kind":7,"string":"nonCompliant"},"sampledAt":"not a date","note":5},
            {"id":"tunnelIP","value":{"kind":1,"string":"100.64.0.2"},"sampledAt":"2026-01-02T10:30:00Z"}
        ]})")
                                     .object();
        const QList<DisplayRow> rows =
            XPCStatisticsDataSource::makeRows(StatisticsSnapshot::fromJson(json), texts);
        QCOMPARE(ids(rows),
                 (QStringList{u"mtu"_qs, u"userName"_qs, u"gateway"_qs, u"posture"_qs, u"tunnelIP"_qs}));
        // The number arrived as the string "1500" and is not converted, so it counts as missing.
        QCOMPARE(rows[0].value, dash);
        QCOMPARE(rows[1].value, dash);
        QCOMPARE(rows[2].value, dash);
        // The unreadable sample time and the note of the wrong type are lost on their own. The
        // value beside them is still shown and still raises the alert.
        QCOMPARE(rows[3].value, u"Non-compliant"_qs);
        QVERIFY(rows[3].isAlert);
        QCOMPARE(rows[3].detail, std::nullopt);
        QCOMPARE(rows[3].note, std::nullopt);
        QCOMPARE(rows[4].value, u"100.64.0.2"_qs);
        // Only the start is compared, which leaves the time of day open.
        QVERIFY(rows[4].detail && rows[4].detail->startsWith(u"As of Jan 2, 2026"_qs));
    }

    void postureAlertOnlyForNonCompliant()
    {
        const StatisticsLocalization texts(m_localizer);
        QVERIFY(!XPCStatisticsDataSource::makeRow(
                     row(u"posture"_qs, StatisticsValue::keyword(u"compliant"_qs)), texts)
                     ->isAlert);
        // The value here is plain text, not a keyword, and it alerts all the same. The alert goes
        // by the string and not by the kind of the value.
        QVERIFY(XPCStatisticsDataSource::makeRow(
                    row(u"posture"_qs, StatisticsValue::text(u"nonCompliant"_qs)), texts)
                    ->isAlert);
    }

    // Replies as the link decodes them from the wire, including absent and wrongly typed fields.
    void measurementReplies_data()
    {
        // The last two columns are short summaries that measurementReplies() puts together from
        // the outcome: the kind, then each card or row as "id=value", with "+detail" for a row
        // that has a sample time.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("live");
        QTest::addColumn<QString>("latency");

        // The packet cards appear only when both figures are known. Here packetsReceived is
        // absent, so packetsSent is left out too and two cards remain.
        QTest::newRow("two cards, packets half known")
            << QByteArray(R"({"measurementStatus":1,"liveStats":{"cpuPercent":12.5,"memoryBytes":536870912,
                             "packetsSent":10}})")
            << "measured cpu=12.5% memory=512 MB"
            << "failed";
        // With both packet figures there are four cards. The missing memory figure keeps its card
        // and shows a dash, unlike a missing packet figure.
        QTest::newRow("four cards")
            << QByteArray(R"({"measurementStatus":1,"liveStats":{"cpuPercent":3,"packetsSent":1200,
                             "packetsReceived":34000}})")
            << "measured cpu=3% memory=— sent=1,200 received=34,000"
            << "failed";
        // A string, a negative number, a boolean and an oversized number all count as missing. The
        // reply is still a measured one, because liveStats is there, and the two standard cards
        // show dashes.
        QTest::newRow("wrong types and negatives read as missing")
            << QByteArray(R"({"measurementStatus":1,"liveStats":{"cpuPercent":"12","memoryBytes":-5,
                             "packetsSent":true,"packetsReceived":1e300}})")
            << "measured cpu=— memory=—"
            << "failed";
        // A block that is absent makes its own outcome fail, so live fails here while latency is
        // measured. One figure is enough for latency: baseMs fills publicLatency, and the other
        // row shows a dash.
        QTest::newRow("latency with one figure")
            << QByteArray(
                   R"({"measurementStatus":1,"latency":{"baseMs":40,"sampledAt":"2026-01-02T10:30:00Z"}})")
            << "failed"
            << "measured connLatency=— publicLatency=40 ms+detail";
        // tunnelMs fills connLatency, rounded from 12.4 to 12 ms. Without sampledAt the rows have
        // no detail.
        QTest::newRow("latency without sample time")
            << QByteArray(R"({"measurementStatus":1,"latency":{"tunnelMs":12.4,"baseMs":"x"}})") << "failed"
            << "measured connLatency=12 ms publicLatency=—";
        // The status is looked at before the payload: with status 2 both outcomes are unavailable,
        // although both blocks hold figures.
        QTest::newRow("not available whatever the payload")
            << QByteArray(R"({"measurementStatus":2,"liveStats":{"cpuPercent":1},"latency":{"baseMs":1}})")
            << "unavailable"
            << "unavailable";
        // Status 1 is the one that yields figures and 2 means unavailable. Whatever else arrives,
        // be it 0, 3, an unknown number, a string or nothing, makes both outcomes fail.
        QTest::newRow("failed") << QByteArray(R"({"measurementStatus":0,"liveStats":{"cpuPercent":1}})")
                                << "failed"
                                << "failed";
        QTest::newRow("timed out") << QByteArray(R"({"measurementStatus":3,"latency":{"baseMs":1}})")
                                   << "failed"
                                   << "failed";
        QTest::newRow("unknown status") << QByteArray(R"({"measurementStatus":9})") << "failed"
                                        << "failed";
        QTest::newRow("status of the wrong type") << QByteArray(R"({"measurementStatus":"1"})") << "failed"
                                                  << "failed";
        QTest::newRow("empty") << QByteArray("{}") << "failed"
                               << "failed";
    }

    // Feeds one decoded reply to both converters, since the same reply type serves live figures
    // and latency, and each must judge it by its own block.
    void measurementReplies()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, live);
        QFETCH(QString, latency);
        const StatisticsLocalization texts(m_localizer, QLocale(u"en_US"_qs));
        const StatisticsMeasurementReply reply = replyFromJson(json.constData());

        const LiveStatsOutcome liveOutcome =
            XPCStatisticsDataSource::liveStatsOutcome(reply, m_localizer, texts);
        QString liveText = liveOutcome.kind == LiveStatsOutcome::Kind::measured      ? u"measured"_qs
                           : liveOutcome.kind == LiveStatsOutcome::Kind::unavailable ? u"unavailable"_qs
                                                                                     : u"failed"_qs;
        // Cards are added for every kind of outcome, so a failed or unavailable one that still
        // carried cards would not match its one-word expectation.
        for (const QString &card : ids(liveOutcome.cards))
            liveText += u' ' + card;
        QCOMPARE(liveText, live);

        const LatencyOutcome latencyOutcome = XPCStatisticsDataSource::latencyOutcome(reply, texts);
        QString latencyText = latencyOutcome.kind == LatencyOutcome::Kind::measured      ? u"measured"_qs
                              : latencyOutcome.kind == LatencyOutcome::Kind::unavailable ? u"unavailable"_qs
                                                                                         : u"failed"_qs;
        for (const DisplayRow &r : latencyOutcome.rows) {
            latencyText += u' ' + r.id + u'=' + r.value + (r.detail ? u"+detail"_qs : QString());
            // The label must be the one the localization gives for this id, so latency rows read
            // the same as the rows in the details.
            QCOMPARE(r.label, *texts.label(r.id));
            QVERIFY(!r.note && !r.isAlert);
        }
        QCOMPARE(latencyText, latency);
    }

    // The placeholder calls back before its methods return. The test depends on that: it runs no
    // event loop, and its callbacks write to local variables through references.
    void placeholderAnswersAtOnce()
    {
        PlaceholderStatisticsDataSource source(m_localizer);
        std::optional<QList<DisplayRow>> rows;
        source.loadConnectionDetails([&](std::optional<QList<DisplayRow>> r) { rows = std::move(r); });
        QVERIFY(rows);
        // As many rows as the simulated daemon's page shows, so the list has its full length even
        // with no data behind it.
        QCOMPARE(rows->size(), 19);
        // Position 13 fixes the order of the rows, and the dash shows that the row has its label
        // but no value.
        QCOMPARE(rows->at(13), (DisplayRow{u"mtu"_qs, u"Connection MTU"_qs, dash, {}, {}, false}));
        std::optional<LiveStatsOutcome> live;
        source.measureLiveStats([&](LiveStatsOutcome o) { live = o; });
        // Live figures count as measured, with a dash on each default card, while latency below is
        // reported as failed.
        QCOMPARE(live, LiveStatsOutcome::measured(DisplayCard::defaultCards(m_localizer)));
        std::optional<LatencyOutcome> latency;
        source.measureLatency([&](LatencyOutcome o) { latency = o; });
        QCOMPARE(latency, LatencyOutcome::failed());
    }
};

// Sets up only a core application, which is enough because these tests create no widgets. A test
// that needs one belongs in a file that uses QTEST_MAIN.
QTEST_GUILESS_MAIN(TestStatisticsTexts)
#include "test_statistics_texts.moc"
