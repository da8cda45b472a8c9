#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

// Meeting applications whose open UDP sockets show a running call.
enum class MeetingApplicationType { zoom, teams };

QString meetingApplicationDescription(MeetingApplicationType app);
// The fragment looked for, case-sensitively, in the executable's file name: "zoom" or "Teams".
QString meetingApplicationNameFragment(MeetingApplicationType app);
// Whole executable file names of the application's Linux clients, matched exactly.
QStringList meetingApplicationLinuxExecutables(MeetingApplicationType app);
bool isMeetingApplicationExecutable(MeetingApplicationType app, const QString &fileName);
// A meeting runs when the UDP socket count is above this.
int meetingApplicationSocketThreshold(MeetingApplicationType app);

// Counts the IPv4 UDP sockets of meeting applications from the process table.
class MeetingDetector
{
public:
    // One map per process with "executable" (path text) and "pid" (32-bit number).
    using ProcessList = std::function<QList<QVariantMap>()>;
    // UDP sockets of the address family held by the process.
    using UdpSocketCount = std::function<int(qint32 pid, int family)>;

    MeetingDetector(ProcessList processList, UdpSocketCount udpSocketCount);

    // Over /proc.
    static std::shared_ptr<MeetingDetector> system();

    int udpSocketCount(MeetingApplicationType app) const;
    // count receives the socket count that decided.
    bool isMeetingRunning(MeetingApplicationType app, int *count = nullptr) const;

private:
    ProcessList m_processList;
    UdpSocketCount m_udpSocketCount;
};
