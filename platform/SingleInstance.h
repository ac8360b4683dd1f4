#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace platform {

// One running instance per user and key: a later instance hands its message to the running one over a
// local socket that only the same user can open, and then ends. The receiver checks the peer's user and
// the message's size and form before it reports the message.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxMessageBytes = 64 * 1024;

    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Sends the message to a running instance; false when none answered.
    bool sendToRunning(const QString& identity, const QString& message, int timeoutMs = 2000);

    // Becomes the running instance. False when another instance got there first (send to it then).
    bool listen();

    QString serverName() const { return m_serverName; }

Q_SIGNALS:
    // senderProcessId lets the receiver tell its own messages from another instance's.
    void messageReceived(qint64 senderProcessId, const QString& identity, const QString& message);

private:
    void readConnection(QLocalSocket* socket);

    QString m_serverName;
    QLocalServer* m_server = nullptr;
};

}  // namespace platform
