#pragma once

#include "services/guiservices/GUIServicesProvider.h"

#include <chrono>
#include <functional>
#include <memory>

// Told when a page could not be opened, with its address (main thread).
using OpenFailedHandler = std::function<void(const QUrl &url)>;

// The application's GUI-services provider: the peer check accepts root and this user, and
// pages open in the desktop's default browser. Logging is configured first (the first
// configuration wins).
std::unique_ptr<GUIServicesProvider> makeGuiServicesProvider(OpenFailedHandler onOpenFailed = {},
                                                             QObject *parent = nullptr);

// Opens http(s) addresses with the desktop's opener (xdg-open) and reports what it did: it failed
// when it could not start or ended with a non-zero status; still running after `settle` counts
// as opened (a generic desktop's opener waits for the browser it started). Without the opener,
// the platform's desktop services are asked.
GUIServicesProvider::UrlOpener desktopUrlOpener(OpenFailedHandler onOpenFailed = {},
                                                std::chrono::milliseconds settle = std::chrono::seconds(3),
                                                QString opener = QStringLiteral("xdg-open"));
