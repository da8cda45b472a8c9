// The floor for a first window: a bare Qt widgets program that connects one local socket (the
// daemon's, from KESTROVAD_SOCKET, when set) and shows one window with a label, as the tray's
// first window does. Nothing else: no fonts, images, settings or services of its own.
#include <QApplication>
#include <QLabel>
#include <QLocalSocket>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLocalSocket socket;
    const QString path = qEnvironmentVariable("KESTROVAD_SOCKET");
    if (!path.isEmpty())
        socket.connectToServer(path);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Signed out"), &window));
    window.resize(420, 560);
    window.show();
    return app.exec();
}
