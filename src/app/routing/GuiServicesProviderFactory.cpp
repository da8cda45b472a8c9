#include "app/routing/GuiServicesProviderFactory.h"

#include "panekit/GUIServicesProviderLogger.h"
#include "platform/codesign/ZQCodeSignValidator.h"
#include "platform/utilities/DesktopOpener.h"

#include <QDesktopServices>

GUIServicesProvider::UrlOpener desktopUrlOpener()
{
    return [](const QUrl &url, GUIServicesProvider::OpenResult done) {
        // A platform without desktop services (offscreen, minimal) still has xdg-open (no shell).
        if (QDesktopServices::openUrl(url)
            || oqutilities::openWithDesktopOpener(url))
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
