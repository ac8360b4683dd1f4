#include "manager/LinkTestTiming.h"
#include "manager/app/AppModuleSettings.h"
#include "manager/app/CAppSettings.h"
#include "manager/model/CProgramData.h"
#include "manager/session/SessionFixture.h"
#include "support/Files.h"
#include "support/FullDisk.h"
#include "support/PrintQString.h"

#include <ModuleSimulator.h>
#include <gtest/gtest.h>

namespace {

// The directly wired module keeps its language only in the program's settings file: when a full disk
// refuses it, the session's box says so with the file and the reason, and the file stays as it was.
TEST(ModuleLanguageFullDisk, ALanguageTheSettingsFileCannotKeepIsToldByTheSession)
{
    SCOPED_TRACE(ScopedFullDisk::road());
    ScopedFullDisk disk;
    ASSERT_TRUE(disk.error().isEmpty()) << disk.error().toStdString();
    const QString file = disk.path() + QStringLiteral("/parlex-gui.ini");
    CAppSettings settings(disk.path() + QStringLiteral("/parlex-gui"), file);
    AppModuleSettings moduleSettings(settings);
    modulesim::ModuleSimulator simulator;
    ASSERT_TRUE(simulator.start()) << simulator.errorText();
    ASSERT_TRUE(settings.SetComPort(QString::fromStdString(simulator.portPath())));
    platform::ScriptedUserInterface ui;
    CProgramData data(moduleSettings, ui, sessiontest::keptUpBy(simulator, linktest::fastTiming()));
    int version = -1;
    int language = 0;
    ASSERT_TRUE(data.ConnectModule(version, language));
    const QByteArray before = FileBytes(file);
    ASSERT_TRUE(disk.fill()) << disk.error().toStdString();

    EXPECT_FALSE(data.voiceModule().SetLanguage(2));
    data.DisconnectModule();

    const auto boxes = ui.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].icon, platform::MessageIcon::Critical);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Could not save language permanently.\n\n\nCannot write %1: No space left "
                                            "on device")
                                 .arg(file));
    EXPECT_EQ(FileBytes(file), before);
}

}  // namespace
