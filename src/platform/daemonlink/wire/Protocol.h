#pragma once

#include <QString>

namespace daemonlink::wire {

// Version sent in "hello"; the daemon closes connections with a version it does not speak.
inline constexpr int kProtocolVersion = 1;

// Largest payload a frame may carry (the 4-byte length prefix not counted).
inline constexpr qint64 kMaxFrameSize = qint64{16} * 1024 * 1024;

inline constexpr char kSocketEnvironmentVariable[] = "KESTROVAD_SOCKET";
inline constexpr char kDefaultSocketPath[] = "/run/kestrovad/kestrovad.sock";

// KESTROVAD_SOCKET when set and not empty, else the system daemon's socket.
QString daemonSocketPath();

// Error codes of an error reply. Negative codes never travel on the wire: the client uses
// them for requests that end without an answer.
enum ErrorCode : int {
    MalformedRequest = 1, // valid JSON, wrong shape or wrong parameter types
    UnknownMethod = 2,
    ControlDisabled = 3, // a "control." request without --control
    PolicyRefused = 4,   // the organisation's policy forbids it (enforced setting, ...)
    InvalidState = 5,    // not possible now (not signed in, no such location, ...)
    InternalError = 6,

    ConnectionLost = -1, // the connection dropped before the answer
    TimedOut = -2,       // no answer within the request's time limit
    NotConnected = -3,   // the request was made while the link was down
};

// Kinds of message ("kind" field).
inline constexpr char kKindHello[] = "hello";
inline constexpr char kKindSnapshot[] = "snapshot";
inline constexpr char kKindRequest[] = "request";
inline constexpr char kKindReply[] = "reply";
inline constexpr char kKindState[] = "state";
inline constexpr char kKindEvent[] = "event";

} // namespace daemonlink::wire
