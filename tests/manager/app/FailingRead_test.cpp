#include "manager/app/CodeGeneration.h"
#include "manager/app/SoundTableHeader.h"
#include "support/Files.h"
#include "support/FullDisk.h"
#include "support/PrintQString.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

namespace {

// A template the user gave, or the header the module maker wrote, whose read fails after some bytes: its
// reader fails with the system's reason instead of taking the bytes before the failure for the whole file
// (code made from half a template, a list of fewer labels).
TEST(ManagerFailingRead, AFileReadPartWayFailsItsReaderWithTheReason)
{
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("code.bas"));
    struct Row {
        const char* name;
        QByteArray bytes;
        qint64 readable;
        // The reader's error; empty when it read the file.
        std::function<QString(const QString& path)> read;
        std::function<QString(const QString& path)> failure;
    };
    const Row rows[] = {
        {"code generation template", "'#G+%0\r\nREM group %2!d!\r\nREM the end of the template\r\n", 12,
         [&output](const QString& path) {
             CodeGroups groups;
             groups[1] = {QStringLiteral("LAMP")};
             return WriteGeneratedCode({path, output, QStringLiteral("'#%c%c")}, 0, groups).error();
         },
         [](const QString& path) {
             return QStringLiteral("Could not read the code generation template \"%1\".\n\nInput/output error")
                 .arg(path);
         }},
        {"sound-table header", "#define SND_A 1\r\n#define SND_B 2\r\n", 17,
         [](const QString& path) { return ReadHeaderLabels(path).error(); },
         [](const QString& path) { return path + QStringLiteral(": Input/output error"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = folder.filePath(QStringLiteral("given.txt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(row.bytes) == row.bytes.size() && file.flush());
        file.close();
        ASSERT_EQ(row.read(path), QString());
        QFile::remove(output);
        ScopedFailingRead failing(path, row.readable);
        if (!failing.error().isEmpty())
            GTEST_SKIP() << failing.error().toStdString();
        EXPECT_EQ(row.read(path), row.failure(path));
        EXPECT_FALSE(QFile::exists(output));
    }
}

}  // namespace
