#include "manager/app/AppFixture.h"
#include "manager/app/ApplicationLoop.h"
#include "support/Files.h"
#include "support/FullDisk.h"
#include "support/TestMainFrame.h"

#include <QCoreApplication>
#include <cerrno>
#include <optional>

namespace {

using StartUpSettingsTest = AppFolderTest;
using StartUpSettingsFailingRead = AppFolderTest;

// A settings file whose read fails, at the first opening or at every one, at its first byte, part-way or at
// its end: the manager starts on the defaults, its window tells it once, naming the file and the reason, and
// nothing is written over the file.
TEST_F(StartUpSettingsFailingRead, AnUnreadSettingsFileIsToldOnceAndNeverWrittenOver)
{
    ASSERT_TRUE(addTranslation("parlex-gui-1031.qm"));
    addPort("ttyV1");
    const QString chosenPort = addPort("ttyV2");
    const QByteArray original = "[Settings]\r\nLangID=1031\r\nComPort=" + chosenPort.toUtf8() + "\r\nLangVR=2\r\n";
    for (const FailingReadCase& row : kFailingReadCases) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(write(settingsPath(), original));
        std::optional<ScopedFailingRead> failing;
        failing.emplace(settingsPath(), row.readable(original.size()), row.openings);
        if (!failing->error().isEmpty())
            GTEST_SKIP() << failing->error().toStdString();

        CAppSettings settings(programPath());
        platform::ScriptedUserInterface ui;
        ScriptedManagerDialogs dialogs;
        // Each window is up once the calls it queued for itself have run.
        const auto runWindow = [&] {
            TestMainFrame window(settings, {}, ui, dialogs);
            QCoreApplication::sendPostedEvents();
            window->close();
        };
        EXPECT_EQ(RunApplicationLoop(settings, [&] { return runWindow(), 0; }), 0);

        const auto boxes = ui.messages();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Warning");
        EXPECT_EQ(boxes[0].icon, platform::MessageIcon::Exclamation);
        EXPECT_EQ(boxes[0].text, QStringLiteral("The settings could not be read. The program uses its default settings "
                                                "and writes to the settings file only what you choose.\n\nCannot read "
                                                "%1: Input/output error")
                                     .arg(settingsPath()));
        EXPECT_EQ(settings.GetUILanguageIndex(), 0);  // English, the default
        runWindow();
        EXPECT_EQ(ui.messages().size(), 1u);

        failing.reset();
        EXPECT_EQ(FileBytes(settingsPath()), original);
    }
}

// The language the user chose on a full disk: it holds for this run, and the window built in it says, in
// it, that the settings file could not keep it.
TEST_F(StartUpSettingsTest, ALanguageTheFullDiskCannotKeepIsToldByTheNewWindow)
{
    SCOPED_TRACE(ScopedFullDisk::road());
    ScopedFullDisk disk;
    ASSERT_TRUE(disk.error().isEmpty()) << disk.error().toStdString();
    ASSERT_TRUE(addTranslation("parlex-gui-1031.qm"));
    const QString file = disk.path() + QStringLiteral("/parlex-gui.ini");
    CAppSettings settings(programPath(), file);
    ASSERT_TRUE(platform::IniFile::writeString(file, kSettingsSection, kLangIdKey, "1033"));
    const QByteArray before = FileBytes(file);
    platform::ScriptedUserInterface ui;
    ScriptedManagerDialogs dialogs;

    int runs = 0;
    const int result = RunApplicationLoop(settings, [&] {
        TestMainFrame window(settings, {}, ui, dialogs);
        QCoreApplication::sendPostedEvents();
        window->close();
        if (runs++ > 0)
            return 0;
        EXPECT_TRUE(disk.fill()) << disk.error().toStdString();
        return QUIT_CODE_LANGUAGE_BASE + 1;
    });

    EXPECT_EQ(result, 0);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(settings.GetUILanguageIndex(), 1);
    const auto boxes = ui.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Fehler");
    EXPECT_EQ(boxes[0].icon, platform::MessageIcon::Critical);
    // The system's reason in Qt's words for the language in use, which has them in German where they are installed.
    EXPECT_EQ(boxes[0].text, QStringLiteral("Die Sprache konnte nicht in der Einstellungsdatei gespeichert werden.\n\n"
                                            "Cannot write %1: %2")
                                 .arg(file, qt_error_string(ENOSPC)));
    EXPECT_EQ(FileBytes(file), before);
    EXPECT_EQ(EveryFileIn(disk.path()), QStringList{QStringLiteral("parlex-gui.ini")});
}

}  // namespace
