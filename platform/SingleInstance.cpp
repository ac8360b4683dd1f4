#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr quint32 kMagic = 0x50483453;  // marks a message of ours
// How long a start waits for another start to finish claiming the channel.
constexpr int kClaimWaitMs = 10000;
constexpr int kProbeWaitMs = 500;

// The desktop session the program shows its windows in: its Wayland or X display, else the login
// session.
QString sessionName()
{
    QString session = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (session.isEmpty()) {
        session = qEnvironmentVariable("DISPLAY");
        // ":0" and ":0.0" are the same display.
        static const QRegularExpression kScreen(QStringLiteral("\\.\\d+$"));
        session.remove(kScreen);
        if (!session.isEmpty())
            session.prepend(QLatin1Char('x'));
    }
    if (session.isEmpty())
        session = qEnvironmentVariable("XDG_SESSION_ID");
    if (session.isEmpty())
        return QStringLiteral("nosession");
    static const QRegularExpression kUnsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    return session.replace(kUnsafe, QStringLiteral("_"));
}

bool peerIsSameUser(const QLocalSocket& socket)
{
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == getuid();
}

}  // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent), m_serverName(channelPath(key)) {}

QString SingleInstance::channelPath(const QString& key)
{
    const QString name = QStringLiteral("%1-%2-%3").arg(key).arg(getuid()).arg(sessionName());
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder = !runtime.isEmpty() && QDir(runtime).exists() ? runtime : QDir::tempPath();
    return QDir(folder).filePath(name);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::sendToRunning(const QString& identity, const QString& message, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kMagic << qint64(QCoreApplication::applicationPid()) << identity << message;
    if (body.size() > kMaxMessageBytes)
        return true;  // too long to hand over; the running instance would refuse it anyway
    QDataStream frame(&socket);
    frame.setVersion(QDataStream::Qt_6_0);
    frame << quint32(body.size());
    socket.write(body);
    socket.flush();
    bool written = socket.waitForBytesWritten(timeoutMs) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    return written;
}

bool SingleInstance::listen()
{
    // Asking whether an instance answers and then listening is one step for all starts at once: without
    // the lock two starts could both find no answer and both listen.
    QLockFile claim(m_serverName + QStringLiteral(".lock"));
    if (!claim.tryLock(kClaimWaitMs))
        return false;
    QLocalSocket probe;
    probe.connectToServer(m_serverName);
    if (probe.waitForConnected(kProbeWaitMs))
        return false;
    // Nobody answers: a socket file left by a crashed instance goes.
    QLocalServer::removeServer(m_serverName);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName)) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            if (!peerIsSameUser(*socket)) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readConnection(socket); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // A peer that never completes its message is dropped.
            QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
            readConnection(socket);
        }
    });
    return true;
}

void SingleInstance::readConnection(QLocalSocket* socket)
{
    if (socket->bytesAvailable() < qint64(sizeof(quint32)))
        return;
    quint32 size = 0;
    QByteArray header = socket->peek(sizeof(quint32));
    QDataStream headerStream(header);
    headerStream >> size;
    if (size == 0 || size > quint32(kMaxMessageBytes)) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < qint64(sizeof(quint32)) + size)
        return;
    socket->read(sizeof(quint32));
    QByteArray body = socket->read(size);
    socket->disconnectFromServer();

    QDataStream bodyStream(body);
    bodyStream.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    qint64 senderPid = 0;
    QString identity;
    QString message;
    bodyStream >> magic >> senderPid >> identity >> message;
    if (bodyStream.status() != QDataStream::Ok || magic != kMagic || !bodyStream.atEnd())
        return;
    Q_EMIT messageReceived(senderPid, identity, message);
}

}  // namespace platform
