#pragma once

#include <QString>

// How a Wi-Fi network name is shown. A name is up to 32 bytes of any value: characters that
// cannot be shown (control characters, unpaired surrogates, non-characters) become U+FFFD, so the
// line reads as one name and nothing in it acts as markup or layout. The name itself is kept
// unchanged for what is sent to the daemon.
namespace SsidText {

QString display(const QString &ssid);

} // namespace SsidText
