#include "platform/utilities/StandardDescriptors.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <cstdio>

// Prints the text of the desktop's clipboard on standard output, for the command line, which
// loads no GUI library itself. A display that cannot be reached gives an empty clipboard.
int main(int argc, char **argv)
{
    // Before anything opens: a closed standard descriptor leads to /dev/null.
    standarddescriptors::openClosedOnNull();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // The platform plugins' complaints about an unreachable display are not our output.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.*=false"));
        qputenv("QT_QPA_PLATFORM",
                qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? "xcb;offscreen" : "wayland;xcb;offscreen");
    }
    QGuiApplication app(argc, argv);
    const QByteArray text = QGuiApplication::clipboard()->text().toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
