#pragma once

#include <QString>

enum class AUDownloaderState { idle, downloading, ready, failedToDownload };

QString auDownloaderStateName(AUDownloaderState state);

// Why the last download failed: a link the downloader refuses to fetch (not https, not a local
// file) fails the same way every time, unlike a lost or broken transfer.
enum class AUDownloadFailure { none, insecureLink, other };
