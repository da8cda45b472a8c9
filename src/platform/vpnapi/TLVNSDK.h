#pragma once

#include <QString>

// Constants of the VPN interface library.
namespace TLVNSDK {
// Default SDP port, as text.
inline QString defaultSDPPortString()
{
    return QStringLiteral("443");
}
} // namespace TLVNSDK
