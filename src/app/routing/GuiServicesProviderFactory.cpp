/*
 * Builds the GUI-services provider, with a URL opener that starts an external program and reports
 * how that went. An attempt can be settled by a start failure, an exit or the settle timer, and
 * whichever comes first gives the only answer. A running event loop is needed, since the timer and
 * the process signals depend on it.
 */
#include "app/routing/GuiServicesProviderFactory.h"

#include "platform/codesign/ZQCodeSignValidator.h"
#include "services/guiservices/GUIServicesProviderLogger.h"

#include <QDesktopServices>
#include <QProcess>
#include <QTimer>

GUIServicesProvider::UrlOpener desktopUrlOpener(OpenFailedHandler onOpenFailed,
                                                std::chrono::milliseconds settle, QString opener)
{
    return [onOpenFailed, settle, opener](const QUrl &url, GUIServicesProvider::OpenResult done) {
        auto answered = std::make_shared<bool>(false);
        // Answers once: done first, then onOpenFailed if there was an error. The flag is shared
        // because the handlers below hold copies of this function.
        auto finish = [answered, onOpenFailed, url, done](std::optional<QString> error) {
            if (std::exchange(*answered, true))
                return;
            done(error);
            if (error && onOpenFailed)
                onOpenFailed(url);
        };
        // The address is one argument; no shell.
        auto *process = new QProcess;
        process->setProgram(opener);
        process->setArguments({url.toString(QUrl::FullyEncoded)});
        // Output is discarded because nothing here reads it, and QProcess would otherwise keep it
        // in memory.
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        // QProcess does not emit finished after FailedToStart, so this handler has to answer and
        // delete the process itself. Other errors are passed over; a crash also arrives through
        // finished.
        QObject::connect(process, &QProcess::errorOccurred, process,
                         [process, finish, url](QProcess::ProcessError error) {
                             if (error != QProcess::FailedToStart)
                                 return;
                             if (QDesktopServices::openUrl(url))
                                 finish(std::nullopt);
                             else
                                 finish(QStringLiteral("no desktop opener is available"));
                             process->deleteLater();
                         });
        QObject::connect(process, &QProcess::finished, process,
                         [process, finish](int exitCode, QProcess::ExitStatus status) {
                             // A crash counts as a failure whatever its exit code.
                             if (status == QProcess::NormalExit && exitCode == 0)
                                 finish(std::nullopt);
                             else
                                 finish(
                                     QStringLiteral("the desktop opener ended with status %1").arg(exitCode));
                             process->deleteLater();
                         });
        // With a settle time of 3 s, an opener that exits with status 4 after 1 s is reported as
        // failed; if it exits after 5 s it already counts as opened and the status is ignored. The
        // process is the timer's context, so deleting it cancels the timer.
        QTimer::singleShot(settle, process, [finish] { finish(std::nullopt); });
        process->start();
    };
}

std::unique_ptr<GUIServicesProvider> makeGuiServicesProvider(OpenFailedHandler onOpenFailed, QObject *parent)
{
    panekit::configureGUIServiceLogging(std::make_shared<GUIServicesProviderLogger>());
    return std::make_unique<GUIServicesProvider>(std::make_shared<ZQCodeSignValidator>(),
                                                 desktopUrlOpener(std::move(onOpenFailed)), QString(),
                                                 parent);
}
