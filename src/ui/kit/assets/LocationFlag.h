#pragma once

#include "ui/kit/assets/NSImage.h"

#include <QString>

// The flag of a location, never a null image: a resource SVG named by the icon source, else the
// kit's flag of the country its two-letter base name gives ("de" in ":/flags/de.svg"), else the
// system's square flag of that country (Debian's iso-flags-svg, "<folder>/<code>.svg"), else the
// neutral globe. Only icon sources in our resources (":/...") name a country; a web address or a
// file on disk gives the globe, and nothing else is ever read. Vector images, drawn at the size
// they are painted. Safe on any thread.
NSImage locationFlag(const QString &iconSource);

namespace locationflag {

// The neutral globe shown for a location without a flag.
NSImage globe();
// The folder of the system's square country flags; an empty or missing folder gives no system
// flags. Tests point it elsewhere; changing it forgets the flags read so far.
QString systemFolder();
void setSystemFolder(const QString &folder);

} // namespace locationflag
