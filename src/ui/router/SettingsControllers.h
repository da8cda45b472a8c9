#pragma once

#include "ui/router/placeholders/ContentController.h"

#include <QString>

#include <memory>

// The settings page and its three tabs as the window router holds them. The settings window
// derives from these; plain instances (no view) stand in where no page was made.
namespace appnav {

// Base of the three tab controllers.
class SettingsContainerSubController : public ContentController
{
public:
    QString description() const override { return QStringLiteral("SettingsContainerSubController"); }
    // The VPN connection changed (connected or disconnected).
    virtual void vpnStatusChanged() {}
    virtual void saveSettings() {}
};

class SettingsGeneralController : public SettingsContainerSubController
{
public:
    QString description() const override { return QStringLiteral("SettingsGeneralController"); }
};

class SettingsNetworkController : public SettingsContainerSubController
{
public:
    QString description() const override { return QStringLiteral("SettingsNetworkController"); }
};

class SettingsProtocolController : public SettingsContainerSubController
{
public:
    QString description() const override { return QStringLiteral("SettingsProtocolController"); }
};

// The page: a title, the tab bar and the chosen tab.
class SettingsContainerController : public ContentController
{
public:
    QString description() const override { return QStringLiteral("SettingsContainerController"); }
    // Forwarded to the tab shown, if any.
    virtual void vpnStatusChanged() {}
};

// The four controllers, made together (the page shows the three tabs).
struct SettingsControllers
{
    std::unique_ptr<SettingsContainerController> container;
    std::unique_ptr<SettingsGeneralController> general;
    std::unique_ptr<SettingsNetworkController> network;
    std::unique_ptr<SettingsProtocolController> protocol;
};

} // namespace appnav
