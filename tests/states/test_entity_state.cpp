/*
 * Checks the value semantics of AuthentificationEntityState: its description text, its equality,
 * its ordering and its copies, and at the end the hashing of UILogoutReason. Three of the checks
 * are table-driven: a slot ending in _data fills the rows, and Qt Test then runs the slot of the
 * same name once per row, where QFETCH reads the columns by name. The slots share no members, so
 * each can run alone and in whatever order.
 */
#include "states/entity/AuthentificationEntityState.h"
#include "states/entity/UILogoutReason.h"

#include <QSet>
#include <QtTest>

#include <unordered_set>

using S = AuthentificationEntityState;
// Lets the type travel as a column of a test table. The macro has to stand outside the namespaces
// and the class.
Q_DECLARE_METATYPE(AuthentificationEntityState)

namespace QTest {
// QCOMPARE picks up this specialization to print both states when they differ.
template <> char *toString(const AuthentificationEntityState &state)
{
    // The UTF-8 buffer is a temporary that dies with this statement, so the text must be copied.
    // Qt Test releases the result with delete[], which matches the allocation of qstrdup.
    return qstrdup(state.description().toUtf8().constData());
}
} // namespace QTest

class TestEntityState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void description_data()
    {
        QTest::addColumn<S>("state");
        QTest::addColumn<QString>("text");
        // The four blocks of ten differ from their neighbours, so the 30th character is the "J"
        // and a cut one place off shows at once as a missing "J" or an extra "0".
        const QString forty = u"0123456789abcdefghijABCDEFGHIJ0123456789"_qs;
        QTest::newRow("unauthorised") << S::unauthorised() << u"Unauthorised"_qs;
        QTest::newRow("webAuthPassed") << S::webAuthPassed() << u"WebAuthPassed"_qs;
        QTest::newRow("sdpAuthDone") << S::sdpAuthDone() << u"SDPAuthDone"_qs;
        QTest::newRow("dpcCheckStart") << S::dpcCheckStart() << u"DPCCheckStart"_qs;
        QTest::newRow("dpcCheckPassed") << S::dpcCheckPassed() << u"DPCCheckPassed"_qs;
        QTest::newRow("reconnectAfterTermination")
            << S::reconnectAfterTermination() << u"ReconnectAfterTermination"_qs;
        QTest::newRow("dpcCheckFailed")
            << S::dpcCheckFailed(u"T"_qs, u"M"_qs) << u"DPCCheckFailed title:T message:M"_qs;
        QTest::newRow("idleSignOut") << S::idleSignOut(u"Idle"_qs, u"Bye"_qs)
                                     << u"IdleSignOut title:Idle message:Bye"_qs;
        // Empty texts keep their labels, so the result has "title:" followed directly by the space
        // before "message:".
        QTest::newRow("swgCheckFailed empty texts")
            << S::swgCheckFailed({}, {}) << u"SWGCheckFailed title: message:"_qs;
        QTest::newRow("40 characters cut to 30")
            << S::dpcCheckFailed(forty, forty)
            << u"DPCCheckFailed title:0123456789abcdefghijABCDEFGHIJ message:0123456789abcdefghijABCDEFGHIJ"_qs;
        // The boundary from below: at a length of exactly 30 nothing may be dropped.
        QTest::newRow("exactly 30 kept whole")
            << S::idleSignOut(forty.left(30), u"x"_qs)
            << u"IdleSignOut title:0123456789abcdefghijABCDEFGHIJ message:x"_qs;
        // User-perceived characters: a combining accent and an emoji outside the BMP count as one each.
        const QString combining = QString(29, u'a') + u"e\u0301"_qs + u"zz"_qs;
        // The accented e is character 30 but takes UTF-16 units 30 and 31. A cut by units would
        // keep the bare "e" and lose its accent; only "zz" may go.
        QTest::newRow("combining sequence is one character")
            << S::dpcCheckFailed(combining, u"m"_qs)
            << u"DPCCheckFailed title:"_qs + QString(29, u'a') + u"e\u0301 message:m"_qs;
        const QString emoji = QString::fromUcs4(U"\U0001F600");
        // Here too 29 letters plus the emoji make 30 characters in 31 units. Cutting at 30 units
        // would leave half a surrogate pair.
        QTest::newRow("surrogate pair is one character")
            << S::dpcCheckFailed(QString(29, u'b') + emoji + u"cc"_qs, u"m"_qs)
            << u"DPCCheckFailed title:"_qs + QString(29, u'b') + emoji + u" message:m"_qs;
    }

    void description()
    {
        QFETCH(S, state);
        QFETCH(QString, text);
        QCOMPARE(state.description(), text);
    }

    void equality_data()
    {
        QTest::addColumn<S>("lhs");
        QTest::addColumn<S>("rhs");
        QTest::addColumn<bool>("equal");
        const QString forty = u"0123456789abcdefghijABCDEFGHIJ0123456789"_qs;
        QTest::newRow("same texts") << S::dpcCheckFailed(u"A"_qs, u"x"_qs)
                                    << S::dpcCheckFailed(u"A"_qs, u"x"_qs) << true;
        QTest::newRow("other message")
            << S::dpcCheckFailed(u"A"_qs, u"x"_qs) << S::dpcCheckFailed(u"A"_qs, u"y"_qs) << false;
        QTest::newRow("other case, same texts")
            << S::dpcCheckFailed(u"A"_qs, u"x"_qs) << S::idleSignOut(u"A"_qs, u"x"_qs) << false;
        // The two titles differ only in character 40 ("9" against "X"). Their descriptions are
        // identical after the cut, so equality has to compare the full texts and not the
        // description.
        QTest::newRow("differ after the 30th character")
            << S::dpcCheckFailed(forty, u"m"_qs) << S::dpcCheckFailed(forty.left(39) + u'X', u"m"_qs)
            << false;
        // One code point, U+00E9, against "e" plus U+0301: a plain QString comparison would call
        // these different.
        QTest::newRow("canonically equivalent texts") << S::swgCheckFailed(u"caf\u00e9"_qs, u"m"_qs)
                                                      << S::swgCheckFailed(u"cafe\u0301"_qs, u"m"_qs) << true;
        QTest::newRow("payload-free") << S::sdpAuthDone() << S::sdpAuthDone() << true;
        QTest::newRow("payload-free, other case") << S::sdpAuthDone() << S::dpcCheckPassed() << false;
        QTest::newRow("default is unauthorised") << S() << S::unauthorised() << true;
    }

    void equality()
    {
        QFETCH(S, lhs);
        QFETCH(S, rhs);
        QFETCH(bool, equal);
        QCOMPARE(lhs == rhs, equal);
        QCOMPARE(rhs == lhs, equal);
        // Equality and order must agree: if one of two equal states sorted before the other,
        // sorted containers would treat them as distinct keys.
        if (equal)
            QVERIFY(!(lhs < rhs) && !(rhs < lhs));
    }

    // Case order decides whatever the texts.
    void caseOrder()
    {
        // The texts work against the order on purpose: "zzz" in dpcCheckFailed still precedes the
        // empty texts of idleSignOut, so comparing texts before cases would fail here.
        const QList<S> ordered{
            S::unauthorised(),
            S::webAuthPassed(),
            S::sdpAuthDone(),
            S::dpcCheckStart(),
            S::dpcCheckFailed(u"zzz"_qs, u"zzz"_qs),
            S::idleSignOut(QString(), QString()),
            S::dpcCheckPassed(),
            S::swgCheckFailed(u"zzz"_qs, u"zzz"_qs),
            S::reconnectAfterTermination(),
        };
        // Compares all 81 pairs of the 9 states in both directions. On the diagonal (i == j) "<"
        // must be false and ">=" true.
        for (qsizetype i = 0; i < ordered.size(); ++i) {
            for (qsizetype j = 0; j < ordered.size(); ++j) {
                QCOMPARE(ordered.at(i) < ordered.at(j), i < j);
                QCOMPARE(ordered.at(i) >= ordered.at(j), i >= j);
            }
        }
    }

    // Each row names the smaller state first. In the scalar-value row the emoji begins with unit
    // 0xD83D, which is below 0xFF21, so a comparison by UTF-16 units would reverse the pair.
    void textOrder_data()
    {
        QTest::addColumn<S>("lesser");
        QTest::addColumn<S>("greater");
        // The messages run the other way ("z" before "a"), so the row passes only if the title
        // decides first.
        QTest::newRow("title first") << S::dpcCheckFailed(u"A"_qs, u"z"_qs)
                                     << S::dpcCheckFailed(u"B"_qs, u"a"_qs);
        QTest::newRow("then message")
            << S::dpcCheckFailed(u"A"_qs, u"a"_qs) << S::dpcCheckFailed(u"A"_qs, u"b"_qs);
        QTest::newRow("prefix first")
            << S::idleSignOut(u"A"_qs, u"m"_qs) << S::idleSignOut(u"AB"_qs, u"a"_qs);
        // By scalar value: U+FF21 (BMP) before U+1F600 (a surrogate pair in UTF-16).
        QTest::newRow("scalar values, not UTF-16 units")
            << S::swgCheckFailed(QString(QChar(0xFF21)), u"m"_qs)
            << S::swgCheckFailed(QString::fromUcs4(U"\U0001F600"), u"m"_qs);
        // Normalized first: e + combining acute is U+00E9, which sorts after "f" (unnormalized, "e" would
        // not).
        QTest::newRow("normalized texts")
            << S::dpcCheckFailed(u"f"_qs, u"m"_qs) << S::dpcCheckFailed(u"e\u0301"_qs, u"m"_qs);
    }

    void textOrder()
    {
        QFETCH(S, lesser);
        QFETCH(S, greater);
        QVERIFY(lesser < greater);
        QVERIFY(!(greater < lesser));
        QVERIFY(greater > lesser);
        QVERIFY(lesser <= greater);
    }

    void notLessThanItself()
    {
        QVERIFY(!(S::unauthorised() < S::unauthorised()));
        QVERIFY(!(S::dpcCheckFailed(u"A"_qs, u"x"_qs) < S::dpcCheckFailed(u"A"_qs, u"x"_qs)));
    }

    void copiesAreIndependent()
    {
        S original = S::dpcCheckFailed(u"A"_qs, u"x"_qs);
        S copy = original;
        // Assigning a different case with other texts would show up in the copy if the two shared
        // storage.
        original = S::idleSignOut(u"B"_qs, u"y"_qs);
        QCOMPARE(copy, S::dpcCheckFailed(u"A"_qs, u"x"_qs));
        QCOMPARE(copy.title(), u"A"_qs);
    }

    void logoutReason()
    {
        QSet<UILogoutReason> set{UILogoutReason::userInitiated, UILogoutReason::userInactivityTimeout,
                                 UILogoutReason::userInitiated};
        // Three entries with userInitiated twice leave two, so duplicates must hash and compare
        // alike.
        QCOMPARE(set.size(), 2);
        std::unordered_set<UILogoutReason> stdSet{UILogoutReason::userInitiated,
                                                  UILogoutReason::userInactivityTimeout};
        QCOMPARE(stdSet.size(), std::size_t(2));
        QVERIFY(UILogoutReason::userInitiated != UILogoutReason::userInactivityTimeout);
        // Pins the numeric value, so reordering the enumerators fails here.
        QCOMPARE(int(UILogoutReason::userInitiated), 0);
    }
};

QTEST_GUILESS_MAIN(TestEntityState)
#include "test_entity_state.moc"
