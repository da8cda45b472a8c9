#pragma once

#include <QList>
#include <QObject>

class QSocketNotifier;

// Turns Unix signals into a Qt signal on the main thread: the handler only writes the signal
// number into a socket pair; the event loop reads it. One watcher per process.
class UnixSignalWatcher : public QObject
{
    Q_OBJECT

public:
    explicit UnixSignalWatcher(QList<int> signalNumbers, QObject *parent = nullptr);
    ~UnixSignalWatcher() override;

    bool isActive() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void signalReceived(int signalNumber);

private:
    void onReadable();
    static void handler(int signalNumber);

    QList<int> m_signals;
    QSocketNotifier *m_notifier = nullptr;
};
