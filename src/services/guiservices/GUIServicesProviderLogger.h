#pragma once

#include "services/guiservices/GUIServiceLogging.h"

// Hands the GUI-services module's lines to the "ui" logger, tagged Daemon.
class GUIServicesProviderLogger : public panekit::Logger
{
public:
    void debug(const Message &message, std::source_location where = std::source_location::current()) override;
    void error(const Message &message, std::source_location where = std::source_location::current()) override;
    void info(const Message &message, std::source_location where = std::source_location::current()) override;
};
