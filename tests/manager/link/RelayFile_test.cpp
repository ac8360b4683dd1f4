#include "manager/link/RelayFile.h"
#include "platform/CSerial.h"
#include "support/FullDisk.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>

namespace {

using platform::CSerial;

QString writeRelay(const QTemporaryDir& folder, const QByteArray& bytes)
{
    const QString path = folder.filePath(QStringLiteral("relay.rbo"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush());
    return path;
}

// A relay program file is read whole; one that cannot be read leaves the system's own reason as the last
// error, which the session's message tells.
TEST(RelayFile, IsReadWholeOrFailsWithTheSystemsReason)
{
    QTemporaryDir folder;
    const QByteArray program(700, '\x5a');
    QByteArray contents = "left from before";
    ASSERT_TRUE(readRelayFile(writeRelay(folder, program), contents));
    EXPECT_EQ(contents, program);

    const struct {
        const char* name;
        QString path;
        int reason;
    } rows[] = {
        {"no such file", folder.filePath(QStringLiteral("missing.rbo")), ENOENT},
        {"a folder", folder.path(), EISDIR},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        platform::setLastError(0);
        contents = "left from before";
        EXPECT_FALSE(readRelayFile(row.path, contents));
        EXPECT_EQ(platform::lastError(), CSerial::SystemError(row.reason));
        EXPECT_TRUE(contents.isEmpty());
    }
}

// A file whose read fails part-way is no shorter relay program: a bridge given its first blocks would be
// taken for a working one at every later Connect.
TEST(RelayFileFailingRead, AReadThatFailsPartWayFailsTheFileWithTheSystemsReason)
{
    QTemporaryDir folder;
    const QString path = writeRelay(folder, QByteArray(20000, '\x5a'));
    for (const qint64 readable : {qint64(0), qint64(128), qint64(12000)}) {
        SCOPED_TRACE(readable);
        ScopedFailingRead failing(path, readable);
        if (!failing.error().isEmpty())
            GTEST_SKIP() << failing.error().toStdString();
        platform::setLastError(0);
        QByteArray contents;
        EXPECT_FALSE(readRelayFile(path, contents));
        EXPECT_EQ(platform::lastError(), CSerial::SystemError(EIO));
        EXPECT_TRUE(contents.isEmpty());
    }
}

}  // namespace
