// The main window's commands run by name through the dispatcher, on the connected module, with a window
// that records what they asked of it.

#include "ModuleFixture.h"
#include "RecordingManagerView.h"
#include "manager/app/ManagerCommands.h"
#include "manager/app/SoundTableUpdate.h"
#include "manager/model/CVoiceData.h"
#include "support/ScriptedManagerDialogs.h"

#include <QStringList>
#include <vector>

using namespace apptest;

namespace {

class NeverShownSoundTable : public SoundTableDialog {
public:
    SoundTableClose run(const SoundTableSetup&) override
    {
        ++runs;
        return SoundTableClose::Cancel;
    }
    int runs = 0;
};

class ManagerCommandsTest : public ModuleTest {
protected:
    bool run(const char* name) { return commands.run(QString::fromLatin1(name)); }

    apptest::ProgramSettings testSettings;
    LinkTiming timing;
    ScriptedManagerDialogs dialogs;
    NeverShownSoundTable soundTable;
    RecordingManagerView view;
    ManagerCommands commands{
        ManagerParts{testSettings.settings, timing, ui(), dialogs, soundTable, managerCommandTable()}, data(), view};
};

TEST_F(ManagerCommandsTest, EveryCommandButTheWindowsOwnHasItsHandler)
{
    QStringList without;
    for (const ManagerCommandRow& row : managerCommandTable().rows()) {
        if (!commands.hasHandler(row.name))
            without.append(row.name);
    }
    // Exit is the window's; Set Language works through its drop-down.
    EXPECT_EQ(without, (QStringList{"exit", "setLanguage"}));
    EXPECT_FALSE(commands.registry().add(QStringLiteral("noSuchCommand"), [] {}));
}

TEST_F(ManagerCommandsTest, TheHandlersWorkOnTheWindowsSelection)
{
    // Rename opens the selected row's label edit, and nothing without a selection.
    view.group = 1;
    EXPECT_TRUE(run("renameCommand"));
    EXPECT_TRUE(view.edited.empty());
    view.row = 2;
    EXPECT_TRUE(run("renameCommand"));
    EXPECT_EQ(view.edited, std::vector<int>{2});

    // Train shows the row's label the window lists.
    EXPECT_TRUE(run("trainCommand"));
    ASSERT_EQ(dialogs.trainingRuns.size(), 1u);
    EXPECT_TRUE(dialogs.trainingRuns[0].texts.phaseLine.startsWith("\"ROW_2\""))
        << dialogs.trainingRuns[0].texts.phaseLine.toStdString();

    // Add opens the new row's label edit after the next reader pass.
    view.group = 2;
    view.row = -1;
    EXPECT_TRUE(run("addCommand"));
    EXPECT_EQ(sim().image().groups[2].size(), 1u);
    EXPECT_EQ(view.pending, std::vector<int>{0});

    // Play Sound plays only from the sentence list.
    view.group = 1;
    view.row = 2;
    sim().clearLog();
    EXPECT_TRUE(run("playSound"));
    EXPECT_EQ(letters().find('w'), std::string::npos);
    view.group = kSoundTableGroup;
    EXPECT_TRUE(run("playSound"));
    EXPECT_NE(letters().find('w'), std::string::npos);
}

TEST_F(ManagerCommandsTest, AboutAndUpdateSoundTableUseTheirDialogs)
{
    EXPECT_TRUE(run("about"));
    ASSERT_EQ(dialogs.aboutBoxes.size(), 1u);
    EXPECT_TRUE(dialogs.aboutBoxes[0].versionLine.startsWith("Parlex GUI - v"));

    // The project prompt is cancelled: the dialog never opens.
    EXPECT_TRUE(run("updateSoundTable"));
    ASSERT_EQ(ui().calls().size(), 1u);
    EXPECT_EQ(ui().calls()[0].kind, platform::ScriptedUserInterface::Kind::OpenFiles);
    EXPECT_EQ(soundTable.runs, 0);

    // Disconnect does nothing while the commands have not connected.
    EXPECT_TRUE(run("disconnect"));
    EXPECT_EQ(view.enablings, 0);
    EXPECT_FALSE(commands.connection().connected());
}

}  // namespace
