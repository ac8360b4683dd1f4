#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

QString uniqueKey() { return QStringLiteral("phonaset-test-") + QUuid::createUuid().toString(QUuid::Id128); }

TEST(SingleInstance, ASecondInstanceHandsItsMessageToTheFirst)
{
    const QString key = uniqueKey();
    platform::SingleInstance first(key);
    ASSERT_TRUE(first.listen());
    QSignalSpy received(&first, &platform::SingleInstance::messageReceived);

    platform::SingleInstance second(key);
    EXPECT_FALSE(second.listen());
    ASSERT_TRUE(second.sendToRunning(QStringLiteral("phonaset"), QStringLiteral("\"/tmp/a b.vtp\"")));
    ASSERT_TRUE(received.wait(3000));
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

    for (const QByteArray& raw : {QByteArray("\x00\x00\x00\x05hello", 9), QByteArray("\x7f\xff\xff\xff", 4)}) {
        QLocalSocket socket;
        socket.connectToServer(first.serverName());
        ASSERT_TRUE(socket.waitForConnected(1000));
        socket.write(raw);
        socket.waitForBytesWritten(1000);
        QTest::qWait(200);
    }
    EXPECT_EQ(received.count(), 0);

    // The channel still works afterwards.
    platform::SingleInstance second(key);
    ASSERT_TRUE(second.sendToRunning(QStringLiteral("phonaset"), QStringLiteral("ok")));
    ASSERT_TRUE(received.wait(3000));
    EXPECT_EQ(received.at(0).at(2).toString(), QStringLiteral("ok"));
}

}  // namespace
