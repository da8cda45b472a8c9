#pragma once

#include "ui/kit/assets/NSImage.h"

#include <QString>

// The flag of a location from our own images only: a resource SVG named by the icon source, else
// the kit's flag of the country its base name gives ("de" in ":/flags/de.svg"); a null image
// otherwise (never a file from disk or a download).
NSImage locationFlagImage(const QString &iconSource);
