#pragma once

#include <QJsonObject>

namespace kestrovadsim {

// Every mirrored property with its default value, so a snapshot always carries all of them.
QJsonObject defaultState();

// The scenario's state over the defaults; record-valued properties are merged one level deep,
// so a scenario may give only some fields of a record.
QJsonObject stateWithDefaults(const QJsonObject &scenarioState);

} // namespace kestrovadsim
