// viviredavar-screenshots: one PNG per window and daemon state, at each device pixel ratio.
// The tray application's real composition runs in this process against the stand-in daemon,
// which control requests move from state to state (ShotTable.cpp lists windows, states, shots).
// Each scale runs in a child process of its own, since the scale is fixed at start.

#include "DaemonSteps.h"
#include "InProcessTray.h"
#include "ShotTable.h"
#include "StandInDaemon.h"

#include "app/TrayApplication.h"
#include "platform/logging/LoggingBootstrap.h"
#include "shared/GlobalConstants.h"
#include "states/DaemonModel.h"
#include "ui/kit/assets/ApplicationIcon.h"
#include "ui/router/AppNavigatorUI.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Marks a child run. main() compares whole arguments with it, and the parser gets it without the
// two dashes (kScaleRun + 2). The process classifier in TrayUnderTest.cpp spells the same text
// out, so a change here needs one there.
constexpr char kScaleRun[] = "--scale-run";

// What parse() makes of the command line. The parent and each child parse it anew, so a default
// set here holds for both.
struct Options
{
    QString outDir;
    QStringList scales{QStringLiteral("1"), QStringLiteral("2")};
    // Empty selects every shot.
    QString only;
    QString sim = QStringLiteral(SCREENSHOTS_SIM_BINARY);
    QString scenario;
    bool list = false;
    bool keep = false;
    // The screen's size in device pixels ("WIDTHxHEIGHT"); empty: 1920x1080 points at each scale.
    QString screen;
};

void say(const QString &line)
{
    // Standard error, so that standard output carries just the picture lines or the list and can
    // be read by a script.
    std::fprintf(stderr, "screenshots: %s\n", qPrintable(line));
}

// The last lines of each log under folder, for a failure seen only in a test's output.
void sayLogTails(const QString &folder)
{
    constexpr qsizetype kLines = 25;
    QDirIterator it(folder, {QStringLiteral("*.log")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Trimmed first, so the final newline does not count as a line of its own.
        const QByteArrayList lines = file.readAll().trimmed().split('\n');
        say(QStringLiteral("--- end of ") + QDir(folder).relativeFilePath(file.fileName()));
        // With 100 lines the output starts at index 75; with 10 the difference is -15 and the
        // maximum makes it 0.
        for (qsizetype i = std::max<qsizetype>(0, lines.size() - kLines); i < lines.size(); ++i)
            std::fprintf(stderr, "    %s\n", lines.at(i).constData());
    }
}

// The scenario the stand-in daemon ships with (next to it once built, else in the sources).
QString defaultScenario(const QString &sim)
{
    const QString beside = QFileInfo(sim).absoluteDir().filePath(QStringLiteral("scenarios/default.json"));
    return QFileInfo::exists(beside) ? beside : QStringLiteral(SCREENSHOTS_SIM_SCENARIO);
}

// Returns nothing after a message on bad input, which both callers turn into exit code 2. With
// child set, the scale comes from the internal option and overrides any list of scales.
std::optional<Options> parse(const QStringList &arguments, bool child)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes one PNG per window and daemon state: <window>-<state>@<scale>x.png."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("OUTDIR"), QStringLiteral("where the pictures go (created)"));
    const QCommandLineOption scales(QStringLiteral("scales"),
                                    QStringLiteral("device pixel ratios, comma-separated (default 1,2)"),
                                    QStringLiteral("list"));
    const QCommandLineOption only(QStringLiteral("only"), QStringLiteral("only the shots whose name matches"),
                                  QStringLiteral("regex"));
    const QCommandLineOption sim(QStringLiteral("sim"), QStringLiteral("the stand-in daemon's program"),
                                 QStringLiteral("path"));
    const QCommandLineOption scenario(
        QStringLiteral("scenario"), QStringLiteral("the stand-in daemon's scenario"), QStringLiteral("file"));
    const QCommandLineOption list(QStringLiteral("list"),
                                  QStringLiteral("print the shots (name, then \"stand-in\" for an empty "
                                                 "stand-in window) and end"));
    const QCommandLineOption keep(QStringLiteral("keep"),
                                  QStringLiteral("keep the application's and the daemon's logs"));
    const QCommandLineOption screen(
        QStringLiteral("screen"),
        QStringLiteral("the screen's size in device pixels, e.g. 1920x1000 (default: 1920x1080 points at "
                       "each scale); the pictures are named <window>-<state>@<scale>x-<screen>.png"),
        QStringLiteral("WxH"));
    QCommandLineOption scaleRun(QString::fromLatin1(kScaleRun + 2), QStringLiteral("(internal)"),
                                QStringLiteral("scale"));
    scaleRun.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({scales, only, sim, scenario, list, keep, screen, scaleRun});
    // parse() leaves errors and --help to this function, where process() would handle them itself
    // and end the program.
    if (!parser.parse(arguments)) {
        say(parser.errorText());
        return std::nullopt;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::fprintf(stdout, "%s", qPrintable(parser.helpText()));
        std::exit(0);
    }
    Options o;
    o.list = parser.isSet(list);
    o.keep = parser.isSet(keep);
    const QStringList positional = parser.positionalArguments();
    o.outDir = positional.value(0, QStringLiteral("screenshots"));
    // Empty parts are skipped: "1,,2" gives 1 and 2.
    if (parser.isSet(scales))
        o.scales = parser.value(scales).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (child)
        o.scales = {parser.value(scaleRun)};
    // Only the number's range is checked, and both ends are allowed. The text stays as typed and
    // goes into the environment and the file names, so "1.5" gives "@1.5x".
    for (const QString &scale : std::as_const(o.scales)) {
        bool ok = false;
        const double value = scale.toDouble(&ok);
        if (!ok || value < 1 || value > 4) {
            say(QStringLiteral("a scale is a number from 1 to 4: ") + scale);
            return std::nullopt;
        }
    }
    o.screen = parser.value(screen);
    // Three to five digits a side with no leading zero, so from 100 to 99999; writeScreenConfig()
    // relies on this when it splits the text at the "x".
    if (!o.screen.isEmpty() &&
        !QRegularExpression(QStringLiteral("^[1-9][0-9]{2,4}x[1-9][0-9]{2,4}$")).match(o.screen).hasMatch()) {
        say(QStringLiteral("--screen: WIDTHxHEIGHT in device pixels: ") + o.screen);
        return std::nullopt;
    }
    o.only = parser.value(only);
    // Checked here so that selectedShots() can use the pattern without a test of its own.
    if (!QRegularExpression(o.only).isValid()) {
        say(QStringLiteral("--only: not a regular expression: ") + o.only);
        return std::nullopt;
    }
    if (parser.isSet(sim))
        o.sim = parser.value(sim);
    // After --sim has been applied, since the default scenario is looked for beside that program.
    o.scenario = parser.isSet(scenario) ? parser.value(scenario) : defaultScenario(o.sim);
    return o;
}

QList<shots::Shot> selectedShots(const Options &o)
{
    // The match is not anchored: a pattern that fits part of "<window>-<state>" is enough. The
    // list's order is kept, because the states are driven in that order.
    const QRegularExpression only(o.only);
    QList<shots::Shot> selected;
    for (const shots::Shot &shot : shots::shotList()) {
        if (o.only.isEmpty() || only.match(shot.name()).hasMatch())
            selected << shot;
    }
    return selected;
}

// One plain colour (or nothing at all).
bool isBlank(const QImage &image)
{
    if (image.isNull())
        return true;
    // Converted so that each pixel is one 32-bit QRgb, which the scan lines below are read as,
    // whatever format the picture came in.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb first = argb.pixel(0, 0);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (line[x] != first)
                return false;
        }
    }
    return true;
}

QString scaleSuffix(const QString &scale, const QString &screen)
{
    // Scale "2" gives "@2x.png", and with screen "1920x1000" it gives "@2x-1920x1000.png", so runs
    // with different screens can share a folder.
    return QLatin1Char('@') + scale + QLatin1Char('x') +
           (screen.isEmpty() ? QString() : QLatin1Char('-') + screen) + QStringLiteral(".png");
}

// The offscreen platform's screen of one scale's run: the size asked for, else 1920x1080 points.
QString writeScreenConfig(const QDir &folder, const QString &scale, const QString &screen)
{
    // The size is in device pixels: scale 1.5 gives 2880x1620, which QT_SCALE_FACTOR turns back
    // into 1920x1080 points. A size asked for is used as it is, so it holds fewer points at a
    // higher scale.
    QSize size(qRound(1920 * scale.toDouble()), qRound(1080 * scale.toDouble()));
    if (!screen.isEmpty()) {
        const QStringList sides = screen.split(QLatin1Char('x'));
        size = QSize(sides.at(0).toInt(), sides.at(1).toInt());
    }
    // The ratio stays 1 here because QT_SCALE_FACTOR supplies the scale; a second ratio would
    // multiply with it.
    const QJsonObject one{{QStringLiteral("name"), QStringLiteral("shots")},
                          {QStringLiteral("x"), 0},
                          {QStringLiteral("y"), 0},
                          {QStringLiteral("width"), size.width()},
                          {QStringLiteral("height"), size.height()},
                          {QStringLiteral("logicalDpi"), 96},
                          {QStringLiteral("logicalBaseDpi"), 96},
                          {QStringLiteral("dpr"), 1}};
    const QString path = folder.filePath(QStringLiteral("screen-%1.json").arg(scale));
    // Closed when the function returns, so the content is on disk before the child that reads it
    // starts.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("screens"), QJsonArray{one}}}).toJson());
    return path;
}

// Takes the shots of one scale; runs in its own process (QT_SCALE_FACTOR is read at start).
int runScale(int argc, char **argv)
{
    // Whole lines: the runs at the other scales write to the same output.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // A private home: the user's settings, keys and autostart entries stay untouched.
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/viviredavar-shots-XXXXXX"));
    if (!work.isValid()) {
        say(QStringLiteral("no temporary folder"));
        return 1;
    }
    // Set before the application object exists, since Qt and the services look up their folders
    // from these variables.
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR"}) {
        const QString folder = work.filePath(QString::fromLatin1(name).toLower());
        QDir().mkpath(folder);
        // Owner only: the XDG rules ask for this on the runtime folder, and programs may refuse a
        // more open one.
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(name, QFile::encodeName(folder));
    }

    // Qt's own warnings (offscreen platform, no system tray) go to a file beside the logs.
    static QFile qtMessages(work.filePath(QStringLiteral("qt-messages.log")));
    // The handler has no captures, as Qt takes a plain function pointer, so the file is static. It
    // is flushed after each message so that a crash or sayLogTails() finds the last ones.
    if (qtMessages.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
            qtMessages.write(message.toUtf8() + '\n');
            qtMessages.flush();
        });
    }

    TrayApplication app(argc, argv);
    // Each shot closes its window, often the last one open, and that must not end the application
    // between two shots.
    app.setQuitOnLastWindowClosed(false);
    app.setApplicationName(GlobalConstants::appBundleID());
    app.setApplicationDisplayName(GlobalConstants::appProductName());
    app.setDesktopFileName(GlobalConstants::appBundleID());
    QGuiApplication::setWindowIcon(ApplicationIcon::icon());

    // An argument error returns before automatic removal is switched off below, so the temporary
    // folder goes away with it.
    const std::optional<Options> options = parse(app.arguments(), true);
    if (!options)
        return 2;
    const QString scale = options->scales.value(0);
    // Console output is off to keep the terminal for this tool's own lines; the logs go under the
    // private folder, where sayLogTails() searches.
    logweave::LoggingSettings logging = logweave::LoggingSettings::load();
    logging.console = false;
    logweave::LoggingBootstrap::configure(logging, work.filePath(QStringLiteral("logs")),
                                          QStringLiteral("ui"));

    // On failure the folder stays, with the application's and the daemon's logs.
    work.setAutoRemove(false);
    // Writes the daemon's output to a .log file and flushes the application's log before the tails
    // are printed, since sayLogTails() reads only what is on disk. Returns 1, so a caller can
    // report and leave in one statement. daemon is null while there is none.
    const auto failed = [&](const QString &why, shots::StandInDaemon *daemon) {
        say(QStringLiteral("@%1x: ").arg(scale) + why);
        if (daemon) {
            QFile log(work.filePath(QStringLiteral("kestrovad-sim.log")));
            if (log.open(QIODevice::WriteOnly))
                log.write(daemon->output());
        }
        logweave::LoggingBootstrap::flush();
        sayLogTails(work.path());
        say(QStringLiteral("logs in ") + work.path());
        return 1;
    };

    // Absolute, so the printed paths stay valid for a reader in another folder.
    const QString outDir = QDir(options->outDir).absolutePath();
    if (!QDir().mkpath(outDir))
        return failed(QStringLiteral("cannot create ") + outDir, nullptr);

    // Declared before the tray, so it is destroyed after it: on every way out the tray goes first
    // and the daemon is still there while the tray shuts down.
    shots::StandInDaemon daemon(options->sim, options->scenario, work.filePath(QStringLiteral("sim")));
    if (!daemon.start())
        return failed(daemon.error(), &daemon);
    // Set before the tray starts, because its daemon link takes the socket from this variable.
    qputenv("KESTROVAD_SOCKET", QFile::encodeName(daemon.socketPath()));

    int written = 0;
    {
        // The parent process and the runs at the other scales are no second tray: every other
        // process of this program counts as a command.
        InProcessTray tray;
        if (!tray.start(30s))
            return failed(tray.error(), &daemon);
        shots::setTrayComposition(&tray.composition());
        // The start-up's own navigation (the sign-in window of a signed-out start) comes first.
        shots::settle(1500ms);

        // Empty at first, so the first shot drives its state even if the scenario already starts
        // there. Later shots in the same state skip the drive and its waits.
        QString current;
        for (const shots::Shot &shot : selectedShots(*options)) {
            const shots::WindowRoute *route = shots::findWindow(shot.window);
            const shots::DaemonState *state = shots::findState(shot.state);
            if (!route || !state)
                return failed(QStringLiteral("the table names no window or state for ") + shot.name(),
                              &daemon);
            if (state->name != current) {
                // Read before the drive: afterwards the model may already show the new state, and
                // a sign-in or sign-out could not be recognised.
                const bool wasLoggedIn = tray.model().isLoggedIn();
                // Two separate steps: the drive brings the daemon to the state over the control
                // connection, then the application has to hear of it over its own connection and
                // update its model.
                if (!state->drive(daemon))
                    return failed(QStringLiteral("the stand-in daemon did not reach ") + state->name,
                                  &daemon);
                // Generous: a loaded two-core machine with sanitizers is slow, and only a failure waits this
                // long.
                if (!shots::waitFor([&] { return state->reached(tray.model()); }, 40s))
                    return failed(QStringLiteral("the application did not show ") + state->name, &daemon);
                // What the router does on its own after a change: after a sign-in or sign-out it
                // opens windows a second later.
                current = state->name;
                // Signed out to signed in, or back, waits 1500 ms so that the router's own windows
                // open before the shot's; other changes get 300 ms.
                shots::settle(tray.model().isLoggedIn() != wasLoggedIn ? 1500ms : 300ms);
            }

            route->open(tray.navigator());
            QWidget *window = nullptr;
            // The window is asked for anew in each round, as the router may create it only after
            // open() returns. Visible alone is not enough: the native window must exist and be
            // exposed before its content counts as shown.
            const bool shown = shots::waitFor(
                [&] {
                    window = route->window(tray.navigator());
                    return window && window->isVisible() && window->windowHandle() &&
                           window->windowHandle()->isExposed();
                },
                30s);
            if (!shown)
                return failed(QStringLiteral("the router did not show ") + shot.name(), &daemon);
            shots::settle(500ms);
            // Rows that follow a late answer still change the window's size: the picture is taken
            // once the size held for a while.
            for (int check = 0; check < 20; ++check) {
                // At most 20 rounds of 150 ms, about 3 seconds. A size that still changes after
                // that does not fail the run; the picture is taken as the window then is.
                const QSize before = window->size();
                shots::settle(150ms);
                if (window->size() == before)
                    break;
            }

            // grab() renders the widget itself at its device pixel ratio: a window of 400x300
            // points at scale 2 gives 800x600 pixels, the size printed below.
            const QPixmap picture = window->grab();
            const QImage image = picture.toImage();
            if (!route->standIn && isBlank(image))
                return failed(shot.name() + QStringLiteral(" is one plain colour"), &daemon);
            const QString file = QDir(outDir).filePath(shot.name() + scaleSuffix(scale, options->screen));
            if (!image.save(file, "PNG"))
                return failed(QStringLiteral("cannot write ") + file, &daemon);
            std::fprintf(stdout, "%s %dx%d\n", qPrintable(file), image.width(), image.height());
            ++written;
            // Closed before the next shot, which may open the same window in another state and
            // should find it fresh; the short wait lets the closing finish.
            route->close(tray.navigator());
            shots::settle(200ms);
        }
        // Cleared while the tray still exists: it is destroyed at the end of this block, and the
        // shot table must not keep a pointer to it.
        shots::setTrayComposition(nullptr);
    }
    std::fflush(stdout);
    if (options->keep) {
        // The daemon's output lives in this process's memory until now, so --keep has to write it
        // out.
        QFile log(work.filePath(QStringLiteral("kestrovad-sim.log")));
        if (log.open(QIODevice::WriteOnly))
            log.write(daemon.output());
        logweave::LoggingBootstrap::flush();
        say(QStringLiteral("@%1x: logs in ").arg(scale) + work.path());
    } else {
        // Reached only when every shot was written: each failure returns earlier and leaves the
        // folder in place.
        work.setAutoRemove(true);
    }
    say(QStringLiteral("@%1x: wrote %2 PNG files to %3").arg(scale).arg(written).arg(outDir));
    return 0;
}

// Runs one child per scale.
int runAll(int argc, char **argv)
{
    // No GUI application here: the parent only parses, starts the children and waits, so it needs
    // no display.
    QCoreApplication app(argc, argv);
    const std::optional<Options> options = parse(app.arguments(), false);
    if (!options)
        return 2;
    if (options->list) {
        // Uses the same selection as the children, so --list with --only shows exactly what a run
        // would take. No daemon or child is started.
        for (const shots::Shot &shot : selectedShots(*options)) {
            const shots::WindowRoute *route = shots::findWindow(shot.window);
            std::fprintf(stdout, "%s%s\n", qPrintable(shot.name()),
                         route && route->standIn ? " stand-in" : "");
        }
        return 0;
    }
    QStringList forwarded = app.arguments().mid(1);
    // The children get one scale each through the internal option, so the list of scales is taken
    // out. Going backwards keeps the indexes still to visit valid: {"out", "--scales", "1,2",
    // "--keep"} loses two entries at index 1 and becomes {"out", "--keep"}.
    for (qsizetype i = forwarded.size() - 1; i >= 0; --i) {
        if (forwarded.at(i) == QLatin1String("--scales") && i + 1 < forwarded.size())
            forwarded.remove(i, 2);
        else if (forwarded.at(i).startsWith(QLatin1String("--scales=")))
            forwarded.removeAt(i);
    }
    // Declared before the children, so it is destroyed after them: the screen files last as long
    // as a child could read them.
    QTemporaryDir screens;
    if (!screens.isValid()) {
        say(QStringLiteral("no temporary folder"));
        return 1;
    }
    // The scales run side by side: each child has its own stand-in daemon, tray and folders, and
    // most of a run is waiting for windows to settle.
    std::vector<std::unique_ptr<QProcess>> children;
    for (const QString &scale : options->scales) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Qt reads this once, when the application object is made, which is why a scale needs a
        // process of its own. The two variables removed next could change the resulting ratio if
        // the user's session sets them.
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
        environment.remove(QStringLiteral("QT_SCREEN_SCALE_FACTORS"));
        environment.remove(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"));
        const QString platform =
            environment.value(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Only the plain offscreen platform gets the generated screen. Another platform set by the
        // user keeps its own screens.
        if (platform == QLatin1String("offscreen")) {
            const QString config = writeScreenConfig(QDir(screens.path()), scale, options->screen);
            if (config.isEmpty()) {
                say(QStringLiteral("cannot write the screen's configuration"));
                // Children already started end with the vector, as QProcess kills a running
                // program when it is destroyed.
                return 1;
            }
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                               QStringLiteral("offscreen:configfile=") + config);
        }
        auto child = std::make_unique<QProcess>();
        child->setProcessEnvironment(environment);
        child->setProcessChannelMode(QProcess::ForwardedChannels);
        // start() returns without waiting, so the next scale begins while this one runs. The
        // internal option comes last, after the user's own arguments.
        child->start(QCoreApplication::applicationFilePath(),
                     forwarded + QStringList{QString::fromLatin1(kScaleRun), scale});
        children.push_back(std::move(child));
    }
    int status = 0;
    // Waits for the children in turn, each with 10 seconds to start and 5 minutes to finish,
    // counted from when its turn comes. A failed scale does not stop the others; it only makes the
    // final status 1.
    for (std::size_t i = 0; i < children.size(); ++i) {
        QProcess &child = *children[i];
        if (!child.waitForStarted(10000) || !child.waitForFinished(300000) ||
            child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            // Index i names the right scale because the children were added in the order of the
            // list.
            say(QStringLiteral("the run at scale %1 failed").arg(options->scales.at(qsizetype(i))));
            status = 1;
        }
    }
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    // Searched by hand before any application object exists: the two modes build different ones,
    // and a child must first move its home folders.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], kScaleRun) == 0)
            return runScale(argc, argv);
    }
    return runAll(argc, argv);
}
