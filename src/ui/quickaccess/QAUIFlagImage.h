#pragma once

#include "ui/kit/assets/NSImage.h"

#include <QString>

// The flag of a location in the quick-access lists, from the location's image source. Only the
// application's own images are read (no file from disk, no download); anything else gives the
// automatic-location image. Main thread; images are kept once read.
namespace qauiflag {

NSImage image(const QString &iconSource);

} // namespace qauiflag
