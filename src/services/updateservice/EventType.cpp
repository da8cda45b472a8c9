/*
 * Gives event types their names and writes a set of them as one line of text, as used in the log.
 */
#include "services/updateservice/EventType.h"

#include <QStringList>

QString eventTypeName(EventType type)
{
    switch (type) {
    case EventType::mouseKeyboard:
        return QStringLiteral("mouseKeyboard");
    case EventType::systemSleep:
        return QStringLiteral("systemSleep");
    case EventType::systemWake:
        return QStringLiteral("systemWake");
    case EventType::screenLock:
        return QStringLiteral("screenLock");
    case EventType::screenUnlock:
        return QStringLiteral("screenUnlock");
    case EventType::mediaActivity:
        return QStringLiteral("mediaActivity");
    }
    // Reached only by a value outside the enumerators; the result is a null string.
    return QString();
}

QString eventTypesText(const EventTypes &types)
{
    QStringList names;
    // The set is not iterated itself, since the order of a QSet is unspecified. A new enumerator
    // must be added to this list or it will be missing from the text. An empty set gives "[]".
    for (EventType type : {EventType::mouseKeyboard, EventType::systemSleep, EventType::systemWake,
                           EventType::screenLock, EventType::screenUnlock, EventType::mediaActivity}) {
        if (types.contains(type))
            names << eventTypeName(type);
    }
    return QLatin1Char('[') + names.join(QStringLiteral(", ")) + QLatin1Char(']');
}
