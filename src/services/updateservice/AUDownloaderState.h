#pragma once

#include <QString>

enum class AUDownloaderState { idle, downloading, ready, failedToDownload };

QString auDownloaderStateName(AUDownloaderState state);
