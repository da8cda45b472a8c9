#pragma once

#include <QHashFunctions>
#include <QSet>
#include <QString>

// Kinds of activity an event monitor watches. mediaActivity has no source of its own: it asks
// the idle manager to look for running meetings.
enum class EventType { mouseKeyboard, systemSleep, systemWake, screenLock, screenUnlock, mediaActivity };

inline size_t qHash(EventType type, size_t seed = 0) noexcept
{
    return ::qHash(int(type), seed);
}

using EventTypes = QSet<EventType>;

QString eventTypeName(EventType type);
// "[mouseKeyboard, mediaActivity]", in declaration order.
QString eventTypesText(const EventTypes &types);
