/*
 * Decides whether a Zoom or Teams call is running by adding up the IPv4 UDP sockets of the
 * processes whose executable name matches and comparing the sum with a threshold for that
 * application. The process list and the socket counter are injected functions, and system()
 * supplies the real ones. Nothing is cached, so each query walks the process list again.
 */
#include "services/updateservice/MeetingDetector.h"

#include "platform/utilities/LibprocHelper.h"
#include "platform/utilities/ProcessesHelper.h"

#include <QFileInfo>

namespace {
constexpr int afInet = 2;
}

QString meetingApplicationDescription(MeetingApplicationType app)
{
    return app == MeetingApplicationType::zoom ? QStringLiteral("Zoom") : QStringLiteral("Teams");
}

QString meetingApplicationNameFragment(MeetingApplicationType app)
{
    return app == MeetingApplicationType::zoom ? QStringLiteral("zoom") : QStringLiteral("Teams");
}

QStringList meetingApplicationLinuxExecutables(MeetingApplicationType app)
{
    if (app == MeetingApplicationType::zoom)
        return {}; // /opt/zoom/zoom already holds the fragment
    // The Linux Teams clients name their executable in lower case. Whole names only: "teams" as a
    // fragment would also match unrelated programs such as "steamservice".
    return {QStringLiteral("teams"), QStringLiteral("teams-for-linux")};
}

bool isMeetingApplicationExecutable(MeetingApplicationType app, const QString &fileName)
{
    // "Microsoft Teams" matches through the fragment "Teams", while a plain "teams" matches only
    // through the list of whole names.
    return fileName.contains(meetingApplicationNameFragment(app), Qt::CaseSensitive) ||
           meetingApplicationLinuxExecutables(app).contains(fileName);
}

int meetingApplicationSocketThreshold(MeetingApplicationType app)
{
    // The count must exceed this number, so Zoom needs at least 2 sockets and Teams at least 4.
    return app == MeetingApplicationType::zoom ? 1 : 3;
}

MeetingDetector::MeetingDetector(ProcessList processList, UdpSocketCount udpSocketCount)
    : m_processList(std::move(processList)), m_udpSocketCount(std::move(udpSocketCount))
{
}

std::shared_ptr<MeetingDetector> MeetingDetector::system()
{
    return std::make_shared<MeetingDetector>(
        [] { return oqutilities::ProcessesHelper::system().allProcesses(); },
        [](qint32 pid, int family) {
            return oqutilities::LibprocHelper::system().countUDPSockets(pid, family);
        });
}

int MeetingDetector::udpSocketCount(MeetingApplicationType app) const
{
    // Calling an empty std::function throws; a count of 0 reads as no meeting instead.
    if (!m_processList || !m_udpSocketCount)
        return 0;
    int total = 0;
    for (const QVariantMap &process : m_processList()) {
        const QVariant executable = process.value(QStringLiteral("executable"));
        const QVariant pidValue = process.value(QStringLiteral("pid"));
        if (executable.typeId() != QMetaType::QString)
            continue;
        bool ok = false;
        const qlonglong pid = pidValue.toLongLong(&ok);
        // The upper bound keeps the cast to qint32 below from changing the pid.
        if (!pidValue.isValid() || !ok || pid < 0 || pid > INT32_MAX)
            continue;
        // Only the file name is compared, so a folder named zoom does not make other programs
        // match. A negative count is taken as 0 and cannot lower the sum of the other processes.
        if (isMeetingApplicationExecutable(app, QFileInfo(executable.toString()).fileName()))
            total += qMax(0, m_udpSocketCount(qint32(pid), afInet));
    }
    return total;
}

bool MeetingDetector::isMeetingRunning(MeetingApplicationType app, int *count) const
{
    const int sockets = udpSocketCount(app);
    if (count)
        *count = sockets;
    return sockets > meetingApplicationSocketThreshold(app);
}
