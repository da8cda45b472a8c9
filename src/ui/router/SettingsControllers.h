#pragma once

#include "ui/router/screens/ContentController.h"

#include <QString>

#include <memory>

// The settings page and its three tabs as the window router holds them. Interfaces only: the
// settings window's controllers derive from them, each with its view.
namespace appnav {

// Base of the three tab controllers.
class SettingsContainerSubController : public ContentController
{
public:
    QString description() const override { return QStringLiteral("SettingsContainerSubController"); }
    QWidget *view() const override = 0;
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
    QWidget *view() const override = 0;
    // Forwarded to the tab shown, if any.
    virtual void vpnStatusChanged() {}
};

// The four controllers, made together (the page shows the three tabs); none may be left null.
struct SettingsControllers
{
    std::unique_ptr<SettingsContainerController> container;
    std::unique_ptr<SettingsGeneralController> general;
    std::unique_ptr<SettingsNetworkController> network;
    std::unique_ptr<SettingsProtocolController> protocol;
};

} // namespace appnav
