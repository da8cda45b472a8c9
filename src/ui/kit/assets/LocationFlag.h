#pragma once

#include "ui/kit/assets/NSImage.h"

#include <QString>

// The flag of a location from our own images only: a resource SVG named by the icon source, else
// the kit's flag of the country its two-letter base name gives ("de" in ":/flags/de.svg"); a null
// image otherwise, or when the image cannot be read (never a file from disk or a download).
// Safe on any thread.
NSImage locationFlagFromResources(const QString &iconSource);
