#pragma once

#include "panekit/GUIServicesProvider.h"

#include <memory>

// The application's GUI-services provider: the peer check accepts root and this user, and
// pages open in the desktop's default browser. Logging is configured first (the first
// configuration wins).
std::unique_ptr<GUIServicesProvider> makeGuiServicesProvider(QObject *parent = nullptr);
// Opens http(s) addresses with the desktop's default browser.
GUIServicesProvider::UrlOpener desktopUrlOpener();
