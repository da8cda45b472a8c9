#include "app/routing/GuiServicesProviderFactory.h"

#include "panekit/GUIServicesProviderLogger.h"
#include "platform/codesign/ZQCodeSignValidator.h"

#include <QDesktopServices>

GUIServicesProvider::UrlOpener desktopUrlOpener()
{
    return [](const QUrl &url, GUIServicesProvider::OpenResult done) {
        if (QDesktopServices::openUrl(url))
            done(std::nullopt);
        else
            done(QStringLiteral("the desktop could not open the address"));
    };
}

std::unique_ptr<GUIServicesProvider> makeGuiServicesProvider(QObject *parent)
{
    panekit::configureGUIServiceLogging(std::make_shared<GUIServicesProviderLogger>());
    return std::make_unique<GUIServicesProvider>(std::make_shared<ZQCodeSignValidator>(), desktopUrlOpener(),
                                                 QString(), parent);
}
