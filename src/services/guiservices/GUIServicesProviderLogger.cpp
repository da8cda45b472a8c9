/*
 * Each method evaluates the caller's message and passes the text on at the same level, with the
 * caller's source location, so log lines point there and not at this forwarder.
 */
#include "services/guiservices/GUIServicesProviderLogger.h"

#include "platform/logging/Logger.h"

void GUIServicesProviderLogger::debug(const Message &message, std::source_location where)
{
    logweave::uiLogger().debug(message(), {logweave::Tag::Daemon}, where);
}

void GUIServicesProviderLogger::error(const Message &message, std::source_location where)
{
    logweave::uiLogger().error(message(), {logweave::Tag::Daemon}, where);
}

void GUIServicesProviderLogger::info(const Message &message, std::source_location where)
{
    logweave::uiLogger().info(message(), {logweave::Tag::Daemon}, where);
}
