// The command line against a QtCore + QtNetwork baseline that connects to the same stand-in
// daemon, and the tray's GUI-thread work per location-list update, in one run.
//
// Goals: "status" within 1.3x of the baseline reading the snapshot; "list" at 10,000 locations
// within 1.5x of the baseline printing the list; the tray's GUI-thread work per update at 10,000
// locations under 16 ms (the link thread decodes; the GUI thread only reads).

#include "platform/daemonlink/DaemonClient.h"
#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/delegates/ZQDataLoadingDelegate.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/daemonlink/types/ZQNetworksModel.h"
#include "platform/vpnapi/JsonTextFields.h"
#include "ui/models/LocationsModel.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this variable; environmentFor copies from it.
extern char **environ;

namespace {

// The fields follow from the index alone, so runs work on equal data. Every fifth location is
// private and every third filters DNS: 15 does both, 10 is only private. The last part of the
// address wraps at 250, so 0 and 250 share one, while ids and host names stay distinct.
QJsonObject location(int i)
{
    const QString id = QStringLiteral("loc-%1").arg(i);
    const QString city = QStringLiteral("City %1").arg(i);
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), city},
            {QStringLiteral("displayName"), city},
            {QStringLiteral("iconSource"), QStringLiteral(":/flags/globe.svg")},
            {QStringLiteral("isPrivate"), i % 5 == 0},
            {QStringLiteral("splitTunneling"), false},
            {QStringLiteral("dnsFiltering"), i % 3 == 0},
            {QStringLiteral("privateDNS"), false},
            {QStringLiteral("vpnConfig"),
             QJsonObject{{QStringLiteral("identifier"), id},
                         {QStringLiteral("gatewayLocation"), city},
                         {QStringLiteral("publicIP"), QStringLiteral("198.51.100.%1").arg(i % 250)},
                         {QStringLiteral("hostname"), QStringLiteral("gw%1.acme.example").arg(i)},
                         {QStringLiteral("vpnProtocol"), 1},
                         {QStringLiteral("isSplitTunnelList"), false},
                         {QStringLiteral("splitTunnelList"), QJsonArray()}}}};
}

// The second argument changes nothing but the last used id. Two calls with the same count
// therefore give lists of equal size that still differ, which the tray benchmark relies on. The
// favourites are fixed ids, so a list needs at least three locations to hold them both.
QJsonObject locations(int count, int recent)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(location(i));
    return {{QStringLiteral("networks"), list},
            {QStringLiteral("favoriteIds"), QJsonArray{QStringLiteral("loc-1"), QStringLiteral("loc-2")}},
            {QStringLiteral("lastUsedIds"), QJsonArray{QStringLiteral("loc-%1").arg(recent)}}};
}

// The default scenario, signed in; with a count, that many locations.
QString writeScenario(const QString &folder, int count)
{
    QFile in(QStringLiteral(DEFAULT_SCENARIO));
    in.open(QIODevice::ReadOnly);
    QJsonObject scenario = QJsonDocument::fromJson(in.readAll()).object();
    QJsonObject state = scenario.value(QLatin1String("state")).toObject();
    state.insert(QStringLiteral("isLoggedIn"), true);
    scenario.insert(QStringLiteral("state"), state);
    // With a count of 0 the signed-in state stays as the default scenario has it.
    if (count > 0) {
        QJsonObject signedIn = scenario.value(QLatin1String("signedInState")).toObject();
        signedIn.insert(QStringLiteral("networks"), locations(count, 3));
        // The generated list replaces the default one, so no current location from the default
        // file is left beside it.
        signedIn.remove(QStringLiteral("currentNetwork"));
        scenario.insert(QStringLiteral("signedInState"), signedIn);
    }
    // The count in the name keeps the two daemons' scenarios apart, as both are written to the
    // same folder.
    const QString path = folder + QStringLiteral("/scenario-%1.json").arg(count);
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(QJsonDocument(scenario).toJson(QJsonDocument::Compact));
    return path;
}

// Copies this process's environment without the names listed below, then adds new values for the
// socket, the home and the XDG folders. The display variables get no new value, so the children
// start without them. The folders all lie under the given home, which keeps the user's own
// settings and state out of the measurement.
std::vector<std::string> environmentFor(const QString &socket, const QString &home)
{
    const auto replaced = [](const std::string &entry) {
        // The "=" belongs to each name so that only the whole name matches: "HOME=" does not catch
        // a variable called HOMEPAGE. Matching is at position 0 only, so "DISPLAY=" does not cover
        // "WAYLAND_DISPLAY=", which needs its own entry.
        for (const char *name :
             {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "KESTROVAD_SOCKET=", "HOME=",
              "XDG_STATE_HOME=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=", "XDG_CACHE_HOME="}) {
            if (entry.rfind(name, 0) == 0)
                return true;
        }
        return false;
    };
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        if (!replaced(*e))
            env.emplace_back(*e);
    }
    env.push_back("KESTROVAD_SOCKET=" + socket.toStdString());
    env.push_back("HOME=" + home.toStdString());
    env.push_back("XDG_STATE_HOME=" + QString(home + QStringLiteral("/state")).toStdString());
    env.push_back("XDG_CONFIG_HOME=" + QString(home + QStringLiteral("/config")).toStdString());
    env.push_back("XDG_DATA_HOME=" + QString(home + QStringLiteral("/data")).toStdString());
    env.push_back("XDG_CACHE_HOME=" + QString(home + QStringLiteral("/cache")).toStdString());
    return env;
}

// Starts a program with its output thrown away; the pid.
pid_t spawn(const std::vector<std::string> &words, const std::vector<std::string> &env)
{
    // The pointers borrow the strings in words, and those below the ones in env, so neither vector
    // may change before posix_spawn returns. The casts are there because its parameters take char
    // pointers without const.
    std::vector<char *> argv;
    for (const auto &w : words)
        argv.push_back(const_cast<char *>(w.c_str()));
    // posix_spawn finds the end of both arrays by a null pointer.
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (const auto &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // All three standard streams go to /dev/null, so the speed of a terminal or pipe reader has no
    // part in the timings.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so the first word has to be a path to the program.
    posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Gives the exit code, or -1 when a signal ended the program. Callers can thus treat everything
// but 0 as a failed run.
int runToEnd(const std::vector<std::string> &words, const std::vector<std::string> &env)
{
    const pid_t pid = spawn(words, env);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One stand-in daemon for the whole run.
struct Sim
{
    Sim(const QString &folder, int count)
        : socket(folder + QStringLiteral("/sim-%1.sock").arg(count)), env(environmentFor(socket, folder))
    {
        // The daemon gets the same environment as the clients that are later run against it.
        pid = spawn({KESTROVAD_SIM_BINARY, "--socket", socket.toStdString(), "--scenario",
                     writeScenario(folder, count).toStdString(), "--control"},
                    env);
        // The daemon needs time to create its socket, and a client started earlier would find
        // nothing to connect to. This looks every 50 ms, up to 100 times, so for about 5 s.
        for (int i = 0; i < 100 && !QFile::exists(socket); ++i)
            QThread::msleep(50);
    }
    ~Sim()
    {
        // The wait after the signal collects the child, so no zombie stays behind, and it holds
        // the destructor until the daemon is gone.
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    // Members are initialised in the order declared here, and env is built from socket, so socket
    // has to stay first.
    QString socket;
    std::vector<std::string> env;
    pid_t pid = -1;
};

// Benchmark functions receive only their state, so main hands them its objects through these
// pointers. They are valid only while main's locals live.
QTemporaryDir *g_folder = nullptr;
Sim *g_small = nullptr;
Sim *g_large = nullptr;
constexpr int kLargeCount = 10000;

// The baseline and the command in turns, one run of each per iteration, so that a machine
// whose speed drifts during the run weighs on both alike. The time is the command's; the
// counters give the baseline's and the ratio of the two.
void sideBySide(benchmark::State &state, const Sim &sim, const std::vector<std::string> &baseline,
                const std::vector<std::string> &command)
{
    using Clock = std::chrono::steady_clock;
    double baselineSeconds = 0;
    double commandSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const int baselineStatus = runToEnd(baseline, sim.env);
        const auto middle = Clock::now();
        const int commandStatus = runToEnd(command, sim.env);
        const auto end = Clock::now();
        // Leaves before the counters are set, so a failed run reports an error and no ratio.
        if (baselineStatus != 0 || commandStatus != 0) {
            state.SkipWithError("a run failed");
            return;
        }
        baselineSeconds += std::chrono::duration<double>(middle - start).count();
        commandSeconds += std::chrono::duration<double>(end - middle).count();
        // Only the command's share is reported. This takes effect through UseManualTime at the
        // registration; otherwise the baseline's run would be counted too.
        state.SetIterationTime(std::chrono::duration<double>(end - middle).count());
    }
    state.counters["baseline_ms"] = baselineSeconds * 1000 / double(state.iterations());
    // This divides the sums and does not average the ratios of single turns. Baselines of 10 and
    // 20 ms against commands of 10 and 30 ms give 40 / 30 = 1.33, where the average of 1.0 and 1.5
    // would be 1.25.
    state.counters["ratio"] = commandSeconds / baselineSeconds;
}

// Without an argument the baseline still reads and parses the whole snapshot, but prints only the
// login line.
void BM_status_sideBySide(benchmark::State &state)
{
    sideBySide(state, *g_small, {BASELINE_BINARY}, {VIVIREDAVAR_BINARY, "status"});
}
void BM_list10k_sideBySide(benchmark::State &state)
{
    sideBySide(state, *g_large, {BASELINE_BINARY, "list"}, {VIVIREDAVAR_BINARY, "list"});
}

// The tray's delegate: lets the benchmark know that an update went through the link thread.
class UpdateSignal : public ZQDataLoadingDelegate
{
public:
    // The benchmark's thread blocks in acquire without running an event loop, so this has to be
    // called on another thread. A semaphore also keeps a release that comes before the acquire.
    void onApplicationDataLoaded(const ZQNetworksModel &) override { loaded.release(); }
    void onApplicationConfigLoaded(const TLVNConfig &) override {}
    void onSessionTimeout(qint64) override {}
    void onNetworkPermissionsRevoked(const std::optional<QString> &) override {}
    QSemaphore loaded;
};

// The tray's link gets a changed list of 10,000 locations; timed: what the GUI thread does with
// it (reads the list, its rows, the last used and favourite locations).
void BM_trayLocationUpdate10k_guiThread(benchmark::State &state)
{
    using namespace daemonlink;
    // Comes before the launch below so that the link is opened to the large daemon's socket. The
    // factory ignores its argument and gives the same options each time.
    DaemonLinkHub::shared().setOptionsFactory([](int) {
        DaemonClientOptions options;
        options.socketPath = g_large->socket;
        return options;
    });
    QSemaphore connected;
    KestrovaXPC::launchClientXPCConnection(KestrovaAgentType::gui, false,
                                           [&connected] { connected.release(); });
    connected.acquire();
    auto signal = std::make_shared<UpdateSignal>();
    KestrovaXPC::setDataLoadingDelegate(signal);

    // A second connection plays the part that makes the daemon send updates, so the tray's link
    // only has to receive them.
    DaemonClientOptions controlOptions;
    controlOptions.socketPath = g_large->socket;
    controlOptions.agentType = 1;
    controlOptions.postNotifications = false;
    DaemonClient control(controlOptions);
    QSemaphore controlUp;
    control.start([&controlUp] { controlUp.release(); });
    controlUp.acquire();

    // Built once, outside the timing. The variants differ only in the last used id, loc-4 or
    // loc-5, and take turns, so each update differs from the one before it.
    const QJsonObject variants[2] = {locations(kLargeCount, 4), locations(kLargeCount, 5)};
    int turn = 0;
    for (auto _ : state) {
        QSemaphore answered;
        control.request(
            QStringLiteral("control.event"),
            {{QStringLiteral("delegate"), QStringLiteral("dataLoading")},
             {QStringLiteral("callback"), QStringLiteral("onApplicationDataLoaded")},
             {QStringLiteral("params"), QJsonObject()},
             {QStringLiteral("changes"), QJsonObject{{QStringLiteral("networks"), variants[turn++ % 2]}}}},
            [&answered](const RequestOutcome &) { answered.release(); });
        // Both waits come before the clock starts, so sending and decoding stay out of the time.
        // Waiting for the answer also keeps the local semaphore alive until the callback, which
        // holds a reference to it, has released it.
        signal->loaded.acquire();
        answered.acquire();

        const auto start = std::chrono::steady_clock::now();
        const auto networks = KestrovaXPC::networks();
        LocationsModel rows;
        rows.setLocations(networks);
        benchmark::DoNotOptimize(rows.rowCount());
        benchmark::DoNotOptimize(networks->lastUsedNetworks());
        benchmark::DoNotOptimize(networks->favoriteNetworks());
        // DoNotOptimize keeps the compiler from dropping reads whose results nobody uses.
        benchmark::DoNotOptimize(rows.item(rows.rowCount() - 1));
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    control.stop();
    DaemonLinkHub::shared().reset();
}

// For comparison: decoding the same list (with its rows) where it is read, as a GUI thread
// would if the link handed it over undecoded (the way the link decodes it).
void BM_trayLocationUpdate10k_decodeOnGuiThread(benchmark::State &state)
{
    // The text is made once before the loop, so that only decoding and setting up the rows are
    // timed.
    const QByteArray json = QJsonDocument(locations(kLargeCount, 4)).toJson(QJsonDocument::Compact);
    for (auto _ : state) {
        LocationsModel rows;
        // If decoding gives no value, an empty list takes its place through value_or.
        auto decoded = jsonfields::readFromJsonText<ZQNetworksModel>(json);
        rows.setLocations(
            std::make_shared<const ZQNetworksModel>(std::move(decoded).value_or(ZQNetworksModel())));
        benchmark::DoNotOptimize(rows.rowCount());
    }
}

} // namespace

// The first three registrations use manual time because their iterations hold work that must not
// count. The last one has none, so the library times its whole loop body.
BENCHMARK(BM_status_sideBySide)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);
BENCHMARK(BM_list10k_sideBySide)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_trayLocationUpdate10k_guiThread)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_trayLocationUpdate10k_decodeOnGuiThread)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir folder;
    g_folder = &folder;
    // Both daemons are declared after the folder and so are destroyed before it: they have stopped
    // by the time their sockets and scenarios are deleted.
    Sim small(folder.path(), 0);
    Sim large(folder.path(), kLargeCount);
    g_small = &small;
    g_large = &large;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
