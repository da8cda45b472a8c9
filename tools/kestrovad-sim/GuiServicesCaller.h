#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace kestrovadsim {

// Calls a client's GUI-services endpoint: connects to its socket, checks that the listener
// belongs to the client's user, sends one "openURL" request and logs the answer.
class GuiServicesCaller : public QObject
{
    Q_OBJECT
public:
    explicit GuiServicesCaller(QObject *parent = nullptr);

    // done(opened, error) runs once: after the endpoint's reply, a failure or a time-out.
    using Done = std::function<void(bool opened, const QString &error)>;
    void openUrl(const QString &endpoint, uint expectedUid, const QUrl &url, Done done = {});

private:
    qint64 m_nextId = 1;
};

} // namespace kestrovadsim
