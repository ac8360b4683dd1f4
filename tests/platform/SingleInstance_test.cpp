/*
 * Runs several SingleInstance objects inside one process against real sockets. listen() decides
 * which of them holds a key, sendToRunning() on another carries two strings to the holder, and the
 * holder reports them through messageReceived once its event loop runs. Each test that opens a
 * channel makes its own key, so leftovers of one cannot reach another. The later tests look at the
 * channel's path and at the files it leaves, and point XDG_RUNTIME_DIR at a temporary folder for
 * that.
 */
#include "platform/SingleInstance.h"
#include "support/ScopedEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The fresh UUID keeps tests that run at once off each other's channel. Id128 writes it as 32 hex
// digits without braces or dashes, so a key has 14 + 32 = 46 characters, short enough for a socket
// path.
QString uniqueKey() { return QStringLiteral("phonaset-test-") + QUuid::createUuid().toString(QUuid::Id128); }

TEST(SingleInstance, ASecondInstanceHandsItsMessageToTheFirst)
{
    const QString key = uniqueKey();
    platform::SingleInstance first(key);
    ASSERT_TRUE(first.listen());
    // A spy records only what is emitted after it is made, so it has to exist before anything is
    // sent.
    QSignalSpy received(&first, &platform::SingleInstance::messageReceived);

    platform::SingleInstance second(key);
    EXPECT_FALSE(second.listen());
    ASSERT_TRUE(second.sendToRunning(QStringLiteral("phonaset"), QStringLiteral("\"/tmp/a b.vtp\"")));
    // wait() runs the event loop in which the first instance reads the message, and it counts only
    // signals emitted during the wait.
    ASSERT_TRUE(received.wait(3000));
    // Both instances live in this process, so the process id that comes with the message is its
    // own.
    EXPECT_EQ(received.at(0).at(0).toLongLong(), QCoreApplication::applicationPid());
    EXPECT_EQ(received.at(0).at(1).toString(), QStringLiteral("phonaset"));
    EXPECT_EQ(received.at(0).at(2).toString(), QStringLiteral("\"/tmp/a b.vtp\""));
}

TEST(SingleInstance, NoRunningInstanceMeansNothingIsSent)
{
    platform::SingleInstance alone(uniqueKey());
    EXPECT_FALSE(alone.sendToRunning(QStringLiteral("phonaset"), QStringLiteral("x"), 300));
}

TEST(SingleInstance, MalformedAndOversizedMessagesAreDropped)
{
    const QString key = uniqueKey();
    platform::SingleInstance first(key);
    ASSERT_TRUE(first.listen());
    QSignalSpy received(&first, &platform::SingleInstance::messageReceived);

    // The lengths 9 and 4 are given because a plain C string ends at its first zero byte, which
    // would leave the first message empty.
    for (const QByteArray& raw : {QByteArray("\x00\x00\x00\x05hello", 9), QByteArray("\x7f\xff\xff\xff", 4)}) {
        QLocalSocket socket;
        // A plain socket can send bytes that do not follow the form sendToRunning() gives a
        // message.
        socket.connectToServer(first.serverName());
        ASSERT_TRUE(socket.waitForConnected(1000));
        socket.write(raw);
        socket.waitForBytesWritten(1000);
        // The first instance hangs up once it has read or refused the message.
        EXPECT_TRUE(QTest::qWaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 3000));
    }
    EXPECT_EQ(received.count(), 0);

    // The channel still works afterwards.
    platform::SingleInstance second(key);
    // The spy is still empty here, so its first entry must be this message. The sender has not
    // called listen(): sending does not need a refused claim first.
    ASSERT_TRUE(second.sendToRunning(QStringLiteral("phonaset"), QStringLiteral("ok")));
    ASSERT_TRUE(received.wait(3000));
    EXPECT_EQ(received.at(0).at(2).toString(), QStringLiteral("ok"));
}

TEST(SingleInstance, StartsAtTheSameMomentGiveOneInstance)
{
    constexpr int kStarts = 4;
    // Three rounds, each on its own channel; they run side by side, as the losers of a round wait on the
    // claim for most of its time.
    constexpr int kRounds = 3;
    // The initialiser gives every round a key of its own. The counters are atomic because all
    // threads of the round change them.
    struct Round {
        QString key = uniqueKey();
        std::atomic<int> tried = 0;
        std::atomic<int> running = 0;
    };
    // A plain array, as atomics can be neither copied nor moved. It outlives the threads, which
    // hold references into it.
    Round rounds[kRounds];
    std::atomic<int> ready = 0;
    std::atomic<bool> go = false;
    std::vector<std::thread> starts;
    for (Round& round : rounds) {
        for (int i = 0; i < kStarts; ++i) {
            starts.emplace_back([&] {
                // Built before the thread reports ready, so that only listen() is left to race.
                platform::SingleInstance instance(round.key);
                ++ready;
                while (!go)
                    std::this_thread::yield();
                if (instance.listen())
                    ++round.running;
                // Every start keeps its channel until all have tried.
                ++round.tried;
                // A winner that returned early would destroy its instance and free the channel; a
                // slower thread could then claim it too and make the count 2.
                while (round.tried < kStarts)
                    std::this_thread::yield();
            });
        }
    }
    while (ready < kRounds * kStarts)
        std::this_thread::yield();
    go = true;
    // Joining comes before the counts are read and before the rounds go out of scope.
    for (std::thread& start : starts)
        start.join();
    for (int round = 0; round < kRounds; ++round)
        EXPECT_EQ(rounds[round].running, 1) << "round " << round;
}

TEST(SingleInstance, TheChannelBelongsToTheUserAndTheDesktopSession)
{
    // A null field stands for a variable the session does not have.
    struct Session {
        const char* wayland;
        const char* display;
        const char* login;
    };
    struct Case {
        const char* name;
        Session first;
        Session second;
        bool shared;
    };
    // The rows show what decides: a Wayland name differs even when both have X display ":1", an X
    // display counts without its screen (":1" and ":1.0" agree), and the login, 4 or 7, matters
    // only where there is no display.
    const Case cases[] = {
        {"same X display", {nullptr, ":1", "4"}, {nullptr, ":1", "7"}, true},
        {"a screen of the same X display", {nullptr, ":1", nullptr}, {nullptr, ":1.0", nullptr}, true},
        {"another X display", {nullptr, ":1", "4"}, {nullptr, ":2", "4"}, false},
        {"another Wayland session", {"wayland-0", ":1", nullptr}, {"wayland-1", ":1", nullptr}, false},
        {"another login without a display", {nullptr, nullptr, "4"}, {nullptr, nullptr, "5"}, false},
    };
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    ScopedEnv runtimeFolder("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    // All three variables are handled even when the session lacks one, so the desktop running the
    // tests does not decide the path. The path is worked out before the guards are destroyed on
    // return.
    auto channelIn = [](const Session& session) {
        ScopedEnv wayland("WAYLAND_DISPLAY", session.wayland ? QByteArray(session.wayland) : QByteArray());
        ScopedEnv display("DISPLAY", session.display ? QByteArray(session.display) : QByteArray());
        ScopedEnv login("XDG_SESSION_ID", session.login ? QByteArray(session.login) : QByteArray());
        return platform::SingleInstance::channelPath(QStringLiteral("phonaset4"));
    };
    for (const Case& c : cases) {
        const QString first = channelIn(c.first);
        EXPECT_EQ(first == channelIn(c.second), c.shared) << c.name << ": " << first.toStdString();
        EXPECT_EQ(QFileInfo(first).path(), runtime.path()) << c.name;
        EXPECT_TRUE(QFileInfo(first).fileName().contains(QString::number(getuid()))) << c.name;
    }
}

TEST(SingleInstance, ASocketLeftByACrashedInstanceIsTakenOver)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    ScopedEnv runtimeFolder("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    const QString key = uniqueKey();
    const QByteArray path = QFile::encodeName(platform::SingleInstance::channelPath(key));

    // A socket bound and never closed the way a running program closes it.
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(stale, 0);
    // The zeroed struct supplies the byte that ends the path after the copy; the strict size check
    // below keeps room for it.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(std::size_t(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    // bind() creates the socket file, and closing the descriptor does not remove it. What stays is
    // a path on which nobody listens.
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(stale);
    ASSERT_TRUE(QFileInfo::exists(QFile::decodeName(path)));

    {
        // The inner scope destroys both instances before the folder is checked for leftovers.
        platform::SingleInstance next(key);
        ASSERT_TRUE(next.listen());
        QSignalSpy received(&next, &platform::SingleInstance::messageReceived);
        platform::SingleInstance later(key);
        EXPECT_FALSE(later.listen());
        ASSERT_TRUE(later.sendToRunning(QStringLiteral("phonaset"), QStringLiteral("after a crash")));
        ASSERT_TRUE(received.wait(3000));
    }
    // The instance that ended well takes its socket and lock with it.
    EXPECT_TRUE(QDir(runtime.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty());
}

}  // namespace
