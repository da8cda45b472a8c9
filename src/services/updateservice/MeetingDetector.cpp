#include "services/updateservice/MeetingDetector.h"

#include "platform/utilities/LibprocHelper.h"
#include "platform/utilities/ProcessesHelper.h"

#include <QFileInfo>

#include <algorithm>

namespace {
constexpr int afInet = 2;
}

QString meetingApplicationDescription(MeetingApplicationType app)
{
    return app == MeetingApplicationType::zoom ? QStringLiteral("Zoom") : QStringLiteral("Teams");
}

QStringList meetingApplicationNameFragments(MeetingApplicationType app)
{
    if (app == MeetingApplicationType::zoom)
        return {QStringLiteral("zoom")};
    // Linux builds of Teams name their executable in lower case ("teams", "teams-for-linux").
    return {QStringLiteral("Teams"), QStringLiteral("teams")};
}

int meetingApplicationSocketThreshold(MeetingApplicationType app)
{
    return app == MeetingApplicationType::zoom ? 1 : 3;
}

MeetingDetector::MeetingDetector(ProcessList processList, UdpSocketCount udpSocketCount)
    : m_processList(std::move(processList))
    , m_udpSocketCount(std::move(udpSocketCount))
{
}

std::shared_ptr<MeetingDetector> MeetingDetector::system()
{
    return std::make_shared<MeetingDetector>(
        [] { return oqutilities::ProcessesHelper::system().allProcesses(); },
        [](qint32 pid, int family) { return oqutilities::LibprocHelper::system().countUDPSockets(pid, family); });
}

int MeetingDetector::udpSocketCount(MeetingApplicationType app) const
{
    if (!m_processList || !m_udpSocketCount)
        return 0;
    const QStringList fragments = meetingApplicationNameFragments(app);
    int total = 0;
    for (const QVariantMap &process : m_processList()) {
        const QVariant executable = process.value(QStringLiteral("executable"));
        const QVariant pidValue = process.value(QStringLiteral("pid"));
        if (executable.typeId() != QMetaType::QString)
            continue;
        bool ok = false;
        const qlonglong pid = pidValue.toLongLong(&ok);
        if (!pidValue.isValid() || !ok || pid < 0 || pid > INT32_MAX)
            continue;
        const QString fileName = QFileInfo(executable.toString()).fileName();
        const bool matches = std::any_of(fragments.cbegin(), fragments.cend(), [&](const QString &fragment) {
            return fileName.contains(fragment, Qt::CaseSensitive);
        });
        if (matches)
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
