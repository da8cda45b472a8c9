#pragma once

#include "ui/kit/assets/NSImage.h"

#include <QString>

// The flag of a location in the quick-access lists, as the kit finds it (`locationFlag`: our own
// images, the system's flag of the location's country, else the neutral globe). Main thread;
// images are kept once read.
namespace qauiflag {

NSImage image(const QString &iconSource);

} // namespace qauiflag
