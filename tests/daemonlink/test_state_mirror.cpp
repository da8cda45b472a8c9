/*
 * Checks how daemon state gets from a JSON frame to the values the application reads when bulky
 * members are put off. The cut, done by wire::deferMembers or inside FrameDecoder, leaves null in
 * a member's place and hands its raw text over in a DeferredValues map. StateMirror takes the
 * reduced object together with that map, through replace for a snapshot or merge for a change, and
 * parses the text when it is read. The tests cover the cut alone, the mirror alone and the two
 * joined, using an ordinary QJsonDocument parse as the measure where the whole road is compared.
 */
#include "platform/daemonlink/StateMirror.h"
#include "platform/daemonlink/types/ZQNetworksModel.h"
#include "platform/daemonlink/types/ZQSettings.h"
#include "platform/daemonlink/wire/DeferredMembers.h"
#include "platform/daemonlink/wire/FrameDecoder.h"
#include "platform/daemonlink/wire/Message.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace daemonlink;

namespace {

// Builds a location list with ids loc-0 to loc-(count-1). The names hold quotes and braces, such
// as City "2" {x}, so a cut that counts brackets without following strings and escapes would end
// in the wrong place.
QJsonObject locationList(int count, const QString &recent)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("loc-%1").arg(i)},
                                {QStringLiteral("name"), QStringLiteral("City \"%1\" {x}").arg(i)}});
    return {{QStringLiteral("networks"), list}, {QStringLiteral("lastUsedIds"), QJsonArray{recent}}};
}

// Compact output has no spaces and QJsonObject keeps its keys sorted, so a list gives the same
// bytes alone as inside a larger message. That allows the deferred text to be compared byte for
// byte.
QByteArray compact(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

const QSet<QString> kNetworks{QStringLiteral("networks")};

} // namespace

class TestStateMirror : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An empty deferredText means that the payload must come back unchanged, whether there was
    // nothing to put off or the text is malformed.
    void deferMembersCutsOnlyStateFields_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("deferredText"); // empty: nothing deferred

        const QJsonObject list = locationList(3, QStringLiteral("loc-1"));
        const QByteArray listText = compact(list);
        QTest::newRow("snapshot") << compact({{QStringLiteral("kind"), QStringLiteral("snapshot")},
                                              {QStringLiteral("state"),
                                               QJsonObject{{QStringLiteral("isLoggedIn"), true},
                                                           {QStringLiteral("networks"), list}}}})
                                  << listText;
        // A bracket inside a string precedes the list and spaces surround it. The cut must skip
        // the first member correctly and take the list without the blanks around it.
        QTest::newRow("state change, spaced")
            << QByteArray(
                   "{ \"kind\" : \"state\", \"changes\" : { \"a\" : [1, {\"b\": \"}\"}], \"networks\" : ") +
                   listText + QByteArray(" } }")
            << listText;
        // Null is neither an object nor an array, so there is no text worth putting off.
        QTest::newRow("null list") << QByteArray("{\"kind\":\"state\",\"changes\":{\"networks\":null}}")
                                   << QByteArray();
        QTest::newRow("event params are not state")
            << compact({{QStringLiteral("kind"), QStringLiteral("event")},
                        {QStringLiteral("params"), QJsonObject{{QStringLiteral("networks"), list}}}})
            << QByteArray();
        // Only direct members of the state container count; here the name sits one level down,
        // inside "x".
        QTest::newRow("deeper field of the same name")
            << compact(
                   {{QStringLiteral("kind"), QStringLiteral("state")},
                    {QStringLiteral("changes"),
                     QJsonObject{{QStringLiteral("x"), QJsonObject{{QStringLiteral("networks"), list}}}}}})
            << QByteArray();
        // Three curly brackets open and three close, but the square one never does, so counting
        // curly brackets alone would accept this.
        QTest::newRow("unbalanced") << QByteArray(
                                           "{\"kind\":\"state\",\"changes\":{\"networks\":{\"networks\":[}}}")
                                    << QByteArray();
        // The string never ends, which makes the closing brackets part of its text.
        QTest::newRow("unterminated string")
            << QByteArray("{\"kind\":\"state\",\"changes\":{\"networks\":{\"a\":\"x}}}") << QByteArray();
        // The object itself is complete, yet the stray x after it makes the payload invalid as a
        // whole, so it is left untouched for the parser to refuse.
        QTest::newRow("trailing bytes")
            << QByteArray("{\"kind\":\"state\",\"changes\":{\"networks\":{}}} x") << QByteArray();
    }

    void deferMembersCutsOnlyStateFields()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, deferredText);
        wire::DeferredValues deferred;
        const QByteArray reduced = wire::deferMembers(payload, kNetworks, &deferred);
        if (deferredText.isEmpty()) {
            QVERIFY(deferred.empty());
            // The untouched bytes matter: the parser that follows must judge the same text that
            // the daemon sent.
            QCOMPARE(reduced, payload);
            return;
        }
        QCOMPARE(deferred.size(), size_t(1));
        QCOMPARE(deferred.at(QStringLiteral("networks")), deferredText);
        QJsonParseError error{};
        const QJsonObject parsed = QJsonDocument::fromJson(reduced, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QString container =
            parsed.contains(QLatin1String("state")) ? QStringLiteral("state") : QStringLiteral("changes");
        // A missing key would read as undefined, for which isNull is false. This therefore also
        // proves that the member keeps its place, with null as its value.
        QVERIFY(parsed.value(container).toObject().value(QLatin1String("networks")).isNull());
    }

    // Every object and array member put off: the scalars stay, each deferred field reads back
    // as it came, and the whole state is the same as without deferring.
    void everyMemberDeferredReadsBackTheSame()
    {
        // Two scalars and three containers, so exactly settings, featureFlags and networks are
        // expected to be deferred.
        const QJsonObject state{
            {QStringLiteral("isLoggedIn"), true},
            {QStringLiteral("count"), 3},
            {QStringLiteral("settings"), QJsonObject{{QStringLiteral("a"), QJsonArray{1, 2}}}},
            {QStringLiteral("featureFlags"), QJsonArray{4, 5}},
            {QStringLiteral("networks"), locationList(3, QStringLiteral("loc-1"))}};
        const QByteArray payload =
            compact({{QStringLiteral("kind"), QStringLiteral("snapshot")}, {QStringLiteral("state"), state}});
        wire::DeferredValues deferred;
        // kEveryMember takes the place of a list of names in the key set.
        const QByteArray reduced = wire::deferMembers(payload, {wire::kEveryMember}, &deferred);
        QCOMPARE(deferred.size(), size_t(3));
        const QJsonObject kept =
            QJsonDocument::fromJson(reduced).object().value(QLatin1String("state")).toObject();
        QCOMPARE(kept.value(QLatin1String("isLoggedIn")), QJsonValue(true));
        QCOMPARE(kept.value(QLatin1String("count")), QJsonValue(3));
        QVERIFY(kept.value(QLatin1String("settings")).isNull());

        StateMirror mirror;
        // The reduced object and its deferred texts go in together; without the texts, the nulls
        // left by the cut would be taken as the real values.
        mirror.replace(kept, deferred);
        QCOMPARE(mirror.value(QStringLiteral("settings")), state.value(QLatin1String("settings")));
        QCOMPARE(*mirror.object<ZQNetworksModel>(QStringLiteral("networks"), true),
                 ZQNetworksModel::fromJson(state.value(QLatin1String("networks")).toObject()));
        // Reading the whole state puts the deferred members back in place of their nulls.
        QCOMPARE(mirror.state(), state);
    }

    // The same frame through the cut (members put off, parsed by the mirror when read) and
    // through a whole document: the same state, or refused on both roads.
    void deferredRoadReadsAsAFullParse_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("everyMember");
        QTest::addColumn<bool>("valid");

        // For a repeated name Qt's parser keeps the last value. The list is cut first, but the
        // later null has to win over its deferred text.
        QTest::newRow("member named twice, list first")
            << QByteArray(R"({"kind":"snapshot","state":{"isLoggedIn":true,)"
                          R"("networks":{"networks":[{"id":"a","name":"A"}]},"networks":null}})")
            << false << true;
        // The opposite order: the number 7 comes first and the list must replace it.
        QTest::newRow("member named twice, list last")
            << QByteArray(R"({"kind":"snapshot","state":{"networks":7,)"
                          R"("networks":{"networks":[{"id":"a","name":"A"}]}}})")
            << false << true;
        // Repeats both a scalar and a deferred member in a state change; true and [2] are the
        // values that must remain.
        QTest::newRow("every member, named twice")
            << QByteArray(R"({"kind":"state","changes":{"isLoggedIn":false,"isLoggedIn":true,)"
                          R"("settings":{"a":1},"settings":[2]}})")
            << true << true;
        QTest::newRow("escaped names")
            << QByteArray(
                   R"({"kind":"snapshot","state":{"\u0069sLoggedIn":true,"wired\rustedNetworks":["x"],)"
                   R"("n\u0065tworks":{"networks":[{"id":"b","n\u0061me":"B"}],"lastUsedIds":["b"]}}})")
            << true << true;
        QTest::newRow("escaped list name")
            << QByteArray(R"({"kind":"snapshot","state":{"n\u0065tworks":{"networks":[{"id":"b"}]}}})")
            << false << true;
        // The second state object replaces the first, so a list cut from the first must not turn
        // up in the mirror.
        QTest::newRow("state named twice")
            << QByteArray(R"({"kind":"snapshot","state":{"networks":{"networks":[{"id":"a"}]}},)"
                          R"("state":{"isLoggedIn":true}})")
            << false << true;
        QTest::newRow("escaped container name")
            << QByteArray(R"({"kind":"snapshot","st\u0061te":{"networks":{"networks":[{"id":"a"}]}}})")
            << false << true;
        // With both containers in one frame, a list cut from changes must not end up in the state
        // unless the whole parse puts it there too.
        QTest::newRow("changes beside state")
            << QByteArray(R"({"kind":"snapshot","changes":{"networks":{"networks":[{"id":"c"}]}},)"
                          R"("state":{"isLoggedIn":true}})")
            << false << true;
        // The brackets balance, so only a check of the tokens finds the fault. The frame must be
        // refused at decoding, not later when somebody reads the list.
        QTest::newRow("bad token inside the list")
            << QByteArray(R"({"kind":"snapshot","state":{"networks":{"networks":[tru]}}})") << false << false;
        // Qt's parser takes an unknown escape and a raw control character; the cut leaves them to it.
        QTest::newRow("unknown escape inside the list")
            << QByteArray(R"({"kind":"snapshot","state":{"networks":{"networks":["\q"]}}})") << false << true;
        // 1e999 does not fit in a double, and Qt's parser refuses it.
        QTest::newRow("number out of range inside the list")
            << QByteArray(R"({"kind":"snapshot","state":{"networks":{"networks":[1e999]}}})") << false
            << false;
        // An ordinary fraction with an exponent, 1500, so that the refusal of numbers does not go
        // too far.
        QTest::newRow("fraction inside the list")
            << QByteArray(R"({"kind":"snapshot","state":{"networks":{"networks":[],"x":1.5e3}}})") << false
            << true;
        QTest::newRow("control character inside the list")
            << QByteArray("{\"kind\":\"snapshot\",\"state\":{\"networks\":{\"networks\":[\"a\x01\"]}}}")
            << false << true;
    }

    void deferredRoadReadsAsAFullParse()
    {
        QFETCH(QByteArray, payload);
        QFETCH(bool, everyMember);
        QFETCH(bool, valid);

        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
        // Holds the row's expectation against Qt's own parser first, so that the valid column
        // cannot drift from what a whole parse really does.
        QCOMPARE(error.error == QJsonParseError::NoError, valid);

        wire::FrameDecoder decoder;
        // A size limit of 0 makes the decoder cut even these tiny frames; with the default limit
        // they would be parsed whole.
        decoder.setDeferredKeys(everyMember ? QSet<QString>{wire::kEveryMember} : kNetworks, 0);
        // The payload is framed as raw bytes because a trip through QJsonObject would drop
        // repeated names and rewrite the escapes.
        decoder.append(wire::encodeRawFrame(payload));
        QJsonObject cut;
        wire::DeferredValues deferred;
        const auto status = decoder.next(&cut, &deferred);
        if (!valid) {
            QCOMPARE(status, wire::FrameDecoder::Status::Error);
            return;
        }
        QCOMPARE(status, wire::FrameDecoder::Status::Frame);

        wire::Message whole;
        wire::Message cutMessage;
        QVERIFY(wire::parseMessage(document.object(), &whole, nullptr));
        QVERIFY(wire::parseMessage(cut, &cutMessage, nullptr));
        StateMirror full;
        StateMirror deferredMirror;
        // The mirrors are filled the way the message kind calls for; both start empty, so any
        // difference comes from the cut.
        if (whole.kind == wire::MessageKind::Snapshot) {
            full.replace(whole.state);
            deferredMirror.replace(cutMessage.state, deferred);
        } else {
            full.merge(whole.state);
            deferredMirror.merge(cutMessage.state, deferred);
        }
        const auto expected = full.object<ZQNetworksModel>(QStringLiteral("networks"), true);
        const auto read = deferredMirror.object<ZQNetworksModel>(QStringLiteral("networks"), true);
        // Presence is compared before the contents, since both pointers are null in rows where the
        // list is absent or null.
        QCOMPARE(bool(read), bool(expected));
        if (expected)
            QCOMPARE(*read, *expected);
        QCOMPARE(deferredMirror.value(QStringLiteral("isLoggedIn")),
                 full.value(QStringLiteral("isLoggedIn")));
        QCOMPARE(deferredMirror.state(), full.state());
    }

    void decoderDefersOnlyLargeFrames()
    {
        wire::FrameDecoder decoder;
        decoder.setDeferredKeys(kNetworks);
        const QJsonObject small =
            wire::makeStateChange({{QStringLiteral("networks"), locationList(2, QStringLiteral("loc-0"))}});
        const QJsonObject large = wire::makeStateChange(
            {{QStringLiteral("networks"), locationList(5000, QStringLiteral("loc-0"))}});
        // Both frames are appended in one piece, so the decoder also has to find the border
        // between them.
        decoder.append(wire::encodeFrame(small) + wire::encodeFrame(large));
        QJsonObject message;
        wire::DeferredValues deferred;
        QCOMPARE(decoder.next(&message, &deferred), wire::FrameDecoder::Status::Frame);
        // The small frame must arrive whole, with its list in the message. The 5000 locations of
        // the second frame exceed the default limit, and only there is the list put off.
        QVERIFY(deferred.empty());
        QCOMPARE(message, small);
        QCOMPARE(decoder.next(&message, &deferred), wire::FrameDecoder::Status::Frame);
        QCOMPARE(deferred.size(), size_t(1));
        QVERIFY(message.value(QLatin1String("changes")).toObject().value(QLatin1String("networks")).isNull());
    }

    void deferredListIsParsedWhenReadAndOnceWhileUnchanged()
    {
        StateMirror mirror;
        const QByteArray first = compact(locationList(4, QStringLiteral("loc-1")));
        mirror.replace({{QStringLiteral("isLoggedIn"), true}}, {{QStringLiteral("networks"), first}});
        QVERIFY(mirror.boolValue(QStringLiteral("isLoggedIn")));
        // Accepting the text and reading another field must not cause a decode.
        QCOMPARE(mirror.decodeCount(QStringLiteral("networks")), quint64(0)); // nobody read it

        const auto decoded = mirror.object<ZQNetworksModel>(QStringLiteral("networks"), true);
        QVERIFY(decoded);
        QCOMPARE(decoded->allNetworks().size(), 4);
        // The count is saved instead of being compared with a fixed number: what matters is that
        // it does not grow while the text stays the same.
        const quint64 afterFirstRead = mirror.decodeCount(QStringLiteral("networks"));

        // The same list again, in a change and in a new snapshot: the same object, nothing decoded.
        mirror.merge({{QStringLiteral("isLoggedIn"), false}}, {{QStringLiteral("networks"), first}});
        mirror.replace({{QStringLiteral("isLoggedIn"), true}}, {{QStringLiteral("networks"), first}});
        // Compares pointers, not contents: neither the merge nor the full replace may drop the
        // decoded object while the list's bytes are equal.
        QCOMPARE(mirror.object<ZQNetworksModel>(QStringLiteral("networks"), true), decoded);
        QCOMPARE(mirror.decodeCount(QStringLiteral("networks")), afterFirstRead);

        // A changed list is a new object.
        mirror.merge({}, {{QStringLiteral("networks"), compact(locationList(4, QStringLiteral("loc-2")))}});
        const auto changed = mirror.object<ZQNetworksModel>(QStringLiteral("networks"), true);
        // The old object is still held by decoded, so its address cannot be reused and different
        // pointers do mean a new object.
        QVERIFY(changed != decoded);
        QCOMPARE(changed->lastUsedIds(), QStringList{QStringLiteral("loc-2")});
        // The combined state must follow the new text as well, not only the typed object.
        QCOMPARE(mirror.state()
                     .value(QLatin1String("networks"))
                     .toObject()
                     .value(QLatin1String("lastUsedIds"))
                     .toArray()
                     .first()
                     .toString(),
                 QStringLiteral("loc-2"));

        // A field the new snapshot leaves out is gone.
        mirror.replace({{QStringLiteral("isLoggedIn"), true}});
        QVERIFY(!mirror.object<ZQNetworksModel>(QStringLiteral("networks"), true));
    }

    // The comma before the closing bracket makes the text invalid JSON. The mirror is given it
    // directly, without a decoder, and must answer null instead of a partly read list.
    void unparseableDeferredListReadsAsNull()
    {
        StateMirror mirror;
        mirror.replace({}, {{QStringLiteral("networks"), QByteArray("{\"networks\":[1,]}")}});
        QVERIFY(mirror.value(QStringLiteral("networks")).isNull());
        QVERIFY(!mirror.object<ZQNetworksModel>(QStringLiteral("networks"), true));
    }

    void otherRecordsAreReplacedOnEveryReport()
    {
        // The application may change a settings object locally; the daemon's report undoes it.
        StateMirror mirror;
        const QJsonObject settings = ZQSettings().toJson();
        mirror.replace({{QStringLiteral("settings"), settings}});
        // Passing false asks for no reuse: the same JSON reported again still gives a new object,
        // unlike the location list, which is read with true.
        const auto first = mirror.object<ZQSettings>(QStringLiteral("settings"), false);
        mirror.merge({{QStringLiteral("settings"), settings}});
        QVERIFY(mirror.object<ZQSettings>(QStringLiteral("settings"), false) != first);
    }

    void locationListDecodes()
    {
        const ZQNetworksModel model = ZQNetworksModel::fromJson(locationList(3, QStringLiteral("loc-1")));
        QCOMPARE(model.allNetworks().size(), 3);
        // The third entry keeps its place in the list, and its quotes and braces come through
        // decoding unchanged.
        QCOMPARE(model.allNetworks().at(2).name, QStringLiteral("City \"2\" {x}"));
    }
};

QTEST_GUILESS_MAIN(TestStateMirror)
#include "test_state_mirror.moc"
