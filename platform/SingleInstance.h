#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace platform {

// One running instance per user, desktop session and key: a later instance hands its message to the
// running one over a local socket that only the same user can open, and then ends. A program in another
// X or Wayland session of the same user is not joined. The receiver checks the peer's user and the
// message's size and form before it reports the message.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxMessageBytes = 64 * 1024;

    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The channel of a key in this user's desktop session: a socket in the user's runtime folder
    // (XDG_RUNTIME_DIR), else in the temporary folder with the user's id in its name.
    static QString channelPath(const QString& key);

    // Sends the message to a running instance; false when none answered.
    bool sendToRunning(const QString& identity, const QString& message, int timeoutMs = 2000);

    // Becomes the running instance. False when another instance got there first (send to it then). Two
    // programs that ask at the same moment never both become it; a socket left by a crashed instance is
    // taken over.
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
