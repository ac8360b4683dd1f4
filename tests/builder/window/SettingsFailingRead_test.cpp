#include "builder/window/BuilderApplication.h"
#include "builder/window/Version.h"
#include "platform/IniFile.h"
#include "support/BuilderTestPlaces.h"
#include "support/Files.h"
#include "support/FullDisk.h"
#include "support/TestBuilder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <optional>
#include <utility>

#include "support/PrintQString.h"

namespace {

bool putFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A settings file whose read fails, once or every time, at its first byte, part-way or at its end: the
// builder says so once and runs on the defaults; neither the start-up's corrections nor the exit keys go
// over the file. Options OK writes its keys into the file as it is on disk, or, while it cannot be read,
// says so and leaves it.
TEST(BuilderSettingsFailingRead, AnUnreadSettingsFileIsToldAndNeverWrittenOverUnasked)
{
    for (const FailingReadCase& row : kFailingReadCases) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        const SettingsPlaces places = builderPlacesIn(folder);
        // The registry names a chip-library folder: a file read as holding none would get it written back.
        ASSERT_TRUE(putFile(places.registryFile, "[HKEY_LOCAL_MACHINE\\Software\\Vexmoor\\TL]\r\nFolder=/opt/tl\r\n"));
        const QString project = folder.filePath(QStringLiteral("talk.vtp"));
        const QByteArray original = "[Vexmoor]\r\nCopyright=" + BuilderVersionText().toUtf8()
                                    + "\r\n[Configuration]\r\nComPort=3\r\nComRate=9600\r\nKT7Path=\r\n"
                                      "WavEditor=/no/such/editor\r\nBackup=1\r\nStartup=0\r\nLastProject="
                                    + project.toUtf8() + "\r\nRecentFile1=" + project.toUtf8()
                                    + "\r\nComDevice3=/dev/ttyUSB0\r\n[Advanced]\r\nDosWindows=-1\r\n";
        ASSERT_TRUE(putFile(places.settingsFile, original));
        const QString unread = QStringLiteral("Cannot read %1: Input/output error").arg(places.settingsFile);

        const qint64 readable = row.readable(original.size());
        auto failing = std::make_optional<ScopedFailingRead>(places.settingsFile, readable, row.openings);
        if (!failing->error().isEmpty())
            GTEST_SKIP() << failing->error().toStdString();
        // The bytes on disk, read past the failure; a failure that was to come again comes again.
        const auto bytesOnDisk = [&] {
            failing.reset();
            const QByteArray bytes = FileBytes(places.settingsFile);
            if (row.openings == ScopedFailingRead::kEveryOpening)
                failing.emplace(places.settingsFile, readable, row.openings);
            return bytes;
        };
        TestBuilder builder(places);
        bool closed = false;
        builder.view.onClose = [&] { closed = builder.application.requestClose(); };

        ASSERT_TRUE(builder.application.startUp({}, folder.path(), QUuid::createUuid().toString()));
        auto boxes = builder.ui.messages();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Vexmoor Phonaset 4"));
        EXPECT_TRUE(boxes[0].text.startsWith(unread + QStringLiteral("\n\n"))) << qPrintable(boxes[0].text);
        EXPECT_EQ(bytesOnDisk(), original);
        const SettingsValues& settings = builder.state().Settings;
        EXPECT_EQ(settings.ComRate, 57600);
        EXPECT_EQ(settings.Backup, 1);
        EXPECT_EQ(settings.RecentProjects[1], QString());

        OptionsValues chosen;
        chosen.comPort = 2;
        chosen.comRate = 115200;
        builder.windowDialogs.answerOptions(DialogButton::Ok, chosen);
        EXPECT_TRUE(builder.application.runCommand(QStringLiteral("Options")));
        QByteArray expected = original;
        boxes = builder.ui.messages();
        if (row.openings == ScopedFailingRead::kEveryOpening) {
            ASSERT_EQ(boxes.size(), 2u);
            EXPECT_EQ(boxes[1].title, QStringLiteral("Options"));
            EXPECT_EQ(boxes[1].text, unread);
        } else {
            EXPECT_EQ(boxes.size(), 1u);
            platform::IniFile asOnDisk;
            asOnDisk.setBytes(original);
            for (const auto& [key, value] :
                 {std::pair{"ComPort", "2"}, std::pair{"ComRate", "115200"}, std::pair{"KT7Path", ""},
                  std::pair{"WavEditor", ""}, std::pair{"Backup", "0"}, std::pair{"Startup", "0"}})
                asOnDisk.setValue(QStringLiteral("Configuration"), key, value);
            expected = asOnDisk.toBytes();
        }
        EXPECT_EQ(bytesOnDisk(), expected);

        EXPECT_TRUE(builder.application.runCommand(QStringLiteral("Exit")));
        EXPECT_TRUE(closed);
        EXPECT_EQ(builder.ui.messages().size(), boxes.size());
        EXPECT_EQ(bytesOnDisk(), expected);
    }
}

}  // namespace
