/*
 * Feeds JSON events to the composer and checks what is presented or which error comes back. An
 * event text goes into handleUIEvent, which parses it to an envelope, composes a model from that
 * and hands the model to the presenter; a failure on the way returns an error whose kind tells the
 * stage. The table-driven functions take their rows from the matching _data functions, and small
 * helpers build the event texts around one schema string. Subclasses replace single steps or
 * record the result, and the last function runs the real presenter down to a desktop double.
 */
#include "NotificationDoubles.h"

#include "platform/localization/Localizer.h"
#include "services/notifications/QAUINotifier.h"
#include "services/notifications/SecurityEngineUIComposer.h"
#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"

#include <QtTest>

#include <memory>

using ErrorCase = SecurityEngineUIComposerError::Case;
// Lets a data column and QFETCH carry the optional error kind. The macro belongs at global scope,
// so it comes before the unnamed namespace opens.
Q_DECLARE_METATYPE(std::optional<SecurityEngineUIComposerError::Case>)

namespace {

const QString kSchema =
    QStringLiteral("agent-brisset-contracts/src/ui/dialogs/notification/schemas/1_0_0/ui_notification.json");

// An event; %SCHEMA% stands for the valid schema text.
QString withSchema(QString json)
{
    return json.replace(QStringLiteral("%SCHEMA%"), kSchema);
}

// Fills %1, %2 and %3 in a single pass, so a percent sign in an inserted value is not taken for a
// marker. %SCHEMA% survives that pass, as no digit follows its percent signs, and is replaced
// afterwards. The values go in unescaped: parameters has to be JSON itself, such as
// {"url":"evil.example"}, and a quote in templateName ends the string early, which the "template
// not text" row uses.
QString templated(const QString &templateName, const QString &parameters,
                  const QString &category = QStringLiteral("warning"))
{
    return withSchema(QStringLiteral(R"({"schema":"%SCHEMA%","data":{"type":"notification","category":"%1",)"
                                     R"("body":{"template":"%2","parameters":%3}}})")
                          .arg(category, templateName, parameters));
}

class RecordingPresenter : public SecurityEngineUIPresenterProtocol
{
public:
    // Not owned. The composer destroys the presenter, so the results live in a list of the test,
    // which has to be declared before the composer to be destroyed after it.
    QList<std::pair<QString, QString>> *presented;
    explicit RecordingPresenter(QList<std::pair<QString, QString>> *sink) : presented(sink) {}
    void present(const SecurityEnginePushNotificationUIModel &model) override
    {
        presented->append({model.title, model.message});
    }
};

// Carries no notification data. It derives from the envelope base, so the types fit, yet the
// composer can make no model from it.
struct OtherEnvelope : SecurityEngineUIEventDataProtocol
{
};
struct OtherModel : SecurityEngineUIRepresentable
{
};

// Overrides one step, as subclasses may.
class ComposerWithStep : public SecurityEngineUIComposer
{
public:
    enum class Step { foreignEnvelope, foreignModel };
    ComposerWithStep(Step step, QList<std::pair<QString, QString>> *sink)
        : SecurityEngineUIComposer(std::make_unique<RecordingPresenter>(sink)), m_step(step)
    {
    }
    // With foreignEnvelope the data is not parsed at all, and the error is expected from the model
    // step. Otherwise the real parser runs and the event gets that far unchanged.
    SecurityEngineUIResult<Envelope> parseUIEvent(const QString &data) override
    {
        if (m_step == Step::foreignEnvelope)
            return Envelope(std::make_shared<OtherEnvelope>());
        return SecurityEngineUIComposer::parseUIEvent(data);
    }
    SecurityEngineUIResult<UIModel> composeUIModel(const SecurityEngineUIEventDataProtocol &envelope) override
    {
        if (m_step == Step::foreignModel)
            return UIModel(std::make_shared<OtherModel>());
        return SecurityEngineUIComposer::composeUIModel(envelope);
    }

private:
    Step m_step;
};

} // namespace

class TestSecurityEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnvironment>();
        linguaset::Localizer::shared().setLanguage(QStringLiteral("en"));
    }

    void events_data();
    void events();
    void placeholders_data();
    void placeholders();
    void overriddenSteps();
    void errorDescriptions_data();
    void errorDescriptions();
    void presenterShowsEachEventAtOnce();

private:
    std::unique_ptr<TestEnvironment> m_env;
};

// Events that are presented come first, then those that fail on the schema, then those that pass
// it but fail on the data object; the last row fails on encoding. An empty error means success.
// Failing rows leave title and message empty, as events() returns before it compares them.
void TestSecurityEngine::events_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<std::optional<ErrorCase>>("error");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");

    const std::optional<ErrorCase> ok;
    const auto schema = std::optional<ErrorCase>(ErrorCase::parsingUIEventSchema);
    const auto data = std::optional<ErrorCase>(ErrorCase::parsingUIEventDataObject);
    const QString malwareParams = QStringLiteral(R"({"threat_name":"EICAR","file_path":"/tmp/x"})");

    QTest::newRow("access blocked")
        << templated(QStringLiteral("kq_access_blocked"), QStringLiteral(R"({"url":"evil.example"})")) << ok
        << QStringLiteral("Access blocked")
        << QStringLiteral("Access to evil.example was blocked by your organisation's security policy.");
    QTest::newRow("malware blocked") << templated(QStringLiteral("kq_malware_blocked"), malwareParams) << ok
                                     << QStringLiteral("Malware blocked")
                                     << QStringLiteral("EICAR was found in /tmp/x and blocked.");
    QTest::newRow("malware no file") << templated(QStringLiteral("kq_malware_blocked_no_file"), malwareParams)
                                     << ok << QStringLiteral("Malware blocked")
                                     << QStringLiteral("EICAR was detected and blocked.");
    QTest::newRow("application action")
        << templated(QStringLiteral("kq_application_action_blocked"),
                     QStringLiteral(R"({"app_name":"Tool","action":"writing files"})"))
        << ok << QStringLiteral("Application action blocked")
        << QStringLiteral("Tool was blocked from writing files by your organisation's security policy.");
    QTest::newRow("error category same text")
        << templated(QStringLiteral("kq_malware_blocked_no_file"), malwareParams, QStringLiteral("error"))
        << ok << QStringLiteral("Malware blocked") << QStringLiteral("EICAR was detected and blocked.");
    QTest::newRow("info category same text")
        << templated(QStringLiteral("kq_malware_blocked_no_file"), malwareParams, QStringLiteral("info"))
        << ok << QStringLiteral("Malware blocked") << QStringLiteral("EICAR was detected and blocked.");
    // An object without keys is accepted. The placeholder with no value then stays readable in the
    // message instead of leaving a gap.
    QTest::newRow("empty parameters keep placeholders")
        << templated(QStringLiteral("kq_malware_blocked_no_file"), QStringLiteral("{}")) << ok
        << QStringLiteral("Malware blocked") << QStringLiteral("%threat_name% was detected and blocked.");
    // Unknown keys sit at the top level, in data and in body, with a number, an array and a null
    // as values. The parser has to pass over them.
    QTest::newRow("extra keys everywhere")
        << withSchema(QStringLiteral(
               R"({"schema":"%SCHEMA%","x":1,"data":{"type":"notification","category":"info","y":[],)"
               R"("body":{"template":"kq_malware_blocked_no_file","z":null,"parameters":{"threat_name":"T"}}}})"))
        << ok << QStringLiteral("Malware blocked") << QStringLiteral("T was detected and blocked.");

    QTest::newRow("not json") << QStringLiteral("{\"schema\":") << schema << QString() << QString();
    QTest::newRow("empty text") << QString() << schema << QString() << QString();
    QTest::newRow("array") << QStringLiteral("[1,2]") << schema << QString() << QString();
    // The empty data object would fail as well, yet the schema error is expected: the schema is
    // checked before data is looked at.
    QTest::newRow("no schema") << QStringLiteral(R"({"data":{}})") << schema << QString() << QString();
    QTest::newRow("other schema") << QStringLiteral(R"({"schema":"v2","data":{}})") << schema << QString()
                                  << QString();
    QTest::newRow("schema not text") << QStringLiteral(R"({"schema":1})") << schema << QString() << QString();
    QTest::newRow("no data") << withSchema(QStringLiteral(R"({"schema":"%SCHEMA%"})")) << data << QString()
                             << QString();
    QTest::newRow("data not object") << withSchema(QStringLiteral(R"({"schema":"%SCHEMA%","data":"x"})"))
                                     << data << QString() << QString();
    QTest::newRow("no type")
        << withSchema(QStringLiteral(
               R"({"schema":"%SCHEMA%","data":{"category":"info","body":{"template":"kq_access_blocked","parameters":{}}}})"))
        << data << QString() << QString();
    QTest::newRow("other type")
        << withSchema(QStringLiteral(
               R"({"schema":"%SCHEMA%","data":{"type":"dialog","category":"info","body":{"template":"kq_access_blocked","parameters":{}}}})"))
        << data << QString() << QString();
    QTest::newRow("unknown category")
        << templated(QStringLiteral("kq_access_blocked"), QStringLiteral("{}"), QStringLiteral("critical"))
        << data << QString() << QString();
    QTest::newRow("category case") << templated(QStringLiteral("kq_access_blocked"), QStringLiteral("{}"),
                                                QStringLiteral("Warning"))
                                   << data << QString() << QString();
    QTest::newRow("no body")
        << withSchema(
               QStringLiteral(R"({"schema":"%SCHEMA%","data":{"type":"notification","category":"info"}})"))
        << data << QString() << QString();
    QTest::newRow("unknown template")
        << templated(QStringLiteral("kq_phishing_blocked"), QStringLiteral("{}")) << data << QString()
        << QString();
    // The quotes in the name close the string early and give "template":"x","template":5,"y":"z",
    // so the body holds the key twice, the second time with a number.
    QTest::newRow("template not text")
        << templated(QStringLiteral("x\",\"template\":5,\"y\":\"z"), QStringLiteral("{}")) << data
        << QString() << QString();
    QTest::newRow("no parameters")
        << withSchema(QStringLiteral(
               R"({"schema":"%SCHEMA%","data":{"type":"notification","category":"info","body":{"template":"kq_access_blocked"}}})"))
        << data << QString() << QString();
    QTest::newRow("parameters array") << templated(QStringLiteral("kq_access_blocked"), QStringLiteral("[]"))
                                      << data << QString() << QString();
    QTest::newRow("number parameter")
        << templated(QStringLiteral("kq_access_blocked"), QStringLiteral(R"({"url":5})")) << data << QString()
        << QString();
    // A null is refused like the number above. It does not count as a missing parameter, which
    // would be accepted and keep its placeholder.
    QTest::newRow("null parameter") << templated(QStringLiteral("kq_access_blocked"),
                                                 QStringLiteral(R"({"url":null})"))
                                    << data << QString() << QString();
    // 0xD800 is the first half of a surrogate pair; without its second half it has no UTF-8 form.
    // It follows the closing brace, where it would break the JSON too, so the expected kind shows
    // that the text is encoded before it is parsed.
    QTest::newRow("lone surrogate") << (templated(QStringLiteral("kq_access_blocked"), QStringLiteral("{}")) +
                                        QChar(0xD800))
                                    << std::optional<ErrorCase>(ErrorCase::dataEncoding) << QString()
                                    << QString();
}

void TestSecurityEngine::events()
{
    QFETCH(QString, json);
    QFETCH(std::optional<ErrorCase>, error);
    QFETCH(QString, title);
    QFETCH(QString, message);

    QList<std::pair<QString, QString>> presented;
    SecurityEngineUIComposer composer(std::make_unique<RecordingPresenter>(&presented));
    const std::optional<SecurityEngineUIComposerError> result = composer.handleUIEvent(json);
    if (error) {
        QVERIFY(result);
        QCOMPARE(result->kind(), *error);
        // Schema and data errors have to carry the parser's own text. An encoding error arises
        // before parsing, so no such text is asked of it.
        if (*error != ErrorCase::dataEncoding)
            QVERIFY2(!result->decoderError().isEmpty(), qPrintable(result->description()));
        QVERIFY(presented.isEmpty());
        return;
    }
    // The message argument may be evaluated on success too, so it tests result before it takes the
    // description.
    QVERIFY2(!result, qPrintable(result ? result->description() : QString()));
    QCOMPARE(presented.size(), 1);
    QCOMPARE(presented.first().first, title);
    QCOMPARE(presented.first().second, message);

    // Two equal events give two presentations.
    QVERIFY(!composer.handleUIEvent(json));
    QCOMPARE(presented.size(), 2);
}

void TestSecurityEngine::placeholders_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariantMap>("parameters");
    QTest::addColumn<QString>("expected");

    QTest::newRow("every occurrence")
        << QStringLiteral("%a% and %a%") << QVariantMap{{QStringLiteral("a"), QStringLiteral("X")}}
        << QStringLiteral("X and X");
    QTest::newRow("missing parameter stays")
        << QStringLiteral("%a% %b%") << QVariantMap{{QStringLiteral("a"), QStringLiteral("X")}}
        << QStringLiteral("X %b%");
    QTest::newRow("unused parameter")
        << QStringLiteral("plain 100%") << QVariantMap{{QStringLiteral("a"), QStringLiteral("X")}}
        << QStringLiteral("plain 100%");
    QTest::newRow("case-sensitive") << QStringLiteral("%A%")
                                    << QVariantMap{{QStringLiteral("a"), QStringLiteral("X")}}
                                    << QStringLiteral("%A%");
    // The sign that closes a is used up, so the next one opens b: %a% gives 1, then %b% gives 2.
    QTest::newRow("adjacent") << QStringLiteral("%a%%b%")
                              << QVariantMap{{QStringLiteral("a"), QStringLiteral("1")},
                                             {QStringLiteral("b"), QStringLiteral("2")}}
                              << QStringLiteral("12");
    // The first percent sign is followed at once by another, so no name starts there and it is
    // kept. Then %a% is found and becomes X.
    QTest::newRow("percent before placeholder")
        << QStringLiteral("50%%a%") << QVariantMap{{QStringLiteral("a"), QStringLiteral("X")}}
        << QStringLiteral("50%X");
    // Inserted values are never searched again, whatever the order.
    QTest::newRow("value names another placeholder")
        << QStringLiteral("%a% in %b%")
        << QVariantMap{{QStringLiteral("a"), QStringLiteral("%b%")},
                       {QStringLiteral("b"), QStringLiteral("/tmp")}}
        << QStringLiteral("%b% in /tmp");
    QTest::newRow("markup is kept as text")
        << QStringLiteral("%a%") << QVariantMap{{QStringLiteral("a"), QStringLiteral("<b>x</b>")}}
        << QStringLiteral("<b>x</b>");
}

void TestSecurityEngine::placeholders()
{
    QFETCH(QString, text);
    QFETCH(QVariantMap, parameters);
    QFETCH(QString, expected);

    QMap<QString, QString> map;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        map.insert(it.key(), it.value().toString());
    QCOMPARE(SecurityEngineUIComposer::fillPlaceholders(text, map), expected);
}

void TestSecurityEngine::overriddenSteps()
{
    // This event is accepted when no step is overridden, so an error below comes from the override
    // and not from the text.
    const QString valid = templated(QStringLiteral("kq_access_blocked"), QStringLiteral("{}"));
    QList<std::pair<QString, QString>> presented;

    ComposerWithStep foreignEnvelope(ComposerWithStep::Step::foreignEnvelope, &presented);
    auto result = foreignEnvelope.handleUIEvent(valid);
    QVERIFY(result);
    QCOMPARE(result->kind(), ErrorCase::undefinedUIModel);

    ComposerWithStep foreignModel(ComposerWithStep::Step::foreignModel, &presented);
    result = foreignModel.handleUIEvent(valid);
    QVERIFY(result);
    QCOMPARE(result->kind(), ErrorCase::failedToShowUI);
    QVERIFY(presented.isEmpty());
}

void TestSecurityEngine::errorDescriptions_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("description");

    // E takes the place of the parser's text, which the first two kinds append after a colon; the
    // other kinds have a fixed text.
    QTest::newRow("schema") << int(ErrorCase::parsingUIEventSchema)
                            << QStringLiteral("Parsing UI Event schema failed: E");
    QTest::newRow("data") << int(ErrorCase::parsingUIEventDataObject)
                          << QStringLiteral("Parsing UI Event data object failed: E");
    QTest::newRow("encoding") << int(ErrorCase::dataEncoding)
                              << QStringLiteral("Encoding string into UTF8 data failed");
    QTest::newRow("model") << int(ErrorCase::undefinedUIModel)
                           << QStringLiteral("Failed to compose UI model from UI Event data object");
    QTest::newRow("show") << int(ErrorCase::failedToShowUI)
                          << QStringLiteral("Security Engine UI is can't be shown");
}

void TestSecurityEngine::errorDescriptions()
{
    QFETCH(int, kind);
    QFETCH(QString, description);
    const auto c = ErrorCase(kind);
    const bool carries = c == ErrorCase::parsingUIEventSchema || c == ErrorCase::parsingUIEventDataObject;
    QCOMPARE(SecurityEngineUIComposerError(c, carries ? QStringLiteral("E") : QString()).description(),
             description);
}

void TestSecurityEngine::presenterShowsEachEventAtOnce()
{
    // Passed by address to the notifier, so it has to live until the shared notifier is taken down
    // at the end.
    FakeScheduler scheduler;
    auto fake = std::make_unique<RecordingDesktopNotifications>();
    // Taken before the move below: the notifier owns the double from then on, and this plain
    // pointer is the way left to read what was shown.
    RecordingDesktopNotifications *desktop = fake.get();
    // Has to come before the first event, as SecurityEngineUIPresenter is built without a notifier
    // and the results are read from the shared one.
    QAUINotifier::installShared(std::make_unique<QAUINotifier>(std::move(fake), &scheduler));

    SecurityEngineUIComposer composer(std::make_unique<SecurityEngineUIPresenter>());
    // The angle brackets and the ampersand would be changed by an HTML escape, so the body
    // compared below shows that no step escapes them.
    const QString json = templated(QStringLiteral("kq_malware_blocked"),
                                   QStringLiteral(R"({"threat_name":"<script>","file_path":"/a&b"})"));
    QVERIFY(!composer.handleUIEvent(json));
    QVERIFY(!composer.handleUIEvent(json));
    // Runs the event loop until two IDs are there or the macro's time limit passes, since they may
    // arrive after handleUIEvent has returned.
    QTRY_COMPARE(QAUINotifier::shared().nativeNotificationIDs().size(), 2);
    scheduler.runDue(); // delivered without delay
    QCOMPARE(desktop->shown.size(), 2);
    for (const DesktopNotification &n : desktop->shown) {
        QCOMPARE(n.summary, QStringLiteral("Malware blocked"));
        QCOMPARE(n.body, QStringLiteral("<script> was found in /a&b and blocked."));
        QCOMPARE(n.category, QStringLiteral("x-orvelquadevyse.security_engine"));
    }
    QVERIFY(desktop->closed.isEmpty());
    // Takes the notifier out of the shared slot while the scheduler it points to still exists.
    QAUINotifier::installShared(nullptr);
}

// Starts a core application without a window system. The moc file is included because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSecurityEngine)
#include "test_securityengine.moc"
