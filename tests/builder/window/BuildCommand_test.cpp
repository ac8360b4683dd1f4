#include "builder/window/BuilderApplication.h"
#include "support/BuilderTestPlaces.h"
#include "support/RecordingView.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedBuildDialogs.h"
#include "support/ScriptedUserInterface.h"
#include "support/ScriptedWindowDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The tool "Build" reaches the build through the dispatcher, with the program's dialogs and encoding batch.

namespace {

TEST(BuildCommand, BuildRunsUnderTheBusyFlagWithTheDialogsAndTheBatchTheProgramGave)
{
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("bin"));
    QFile::link(QStringLiteral(PHON_FAKES_DIR "/objmake"), folder.filePath(QStringLiteral("bin/objmake")));
    ScopedEnv bin("PHONASET4_BIN", folder.filePath(QStringLiteral("bin")).toUtf8());
    platform::ScriptedUserInterface ui;
    ScriptedWindowDialogs windowDialogs;
    ScriptedBuildDialogs buildDialogs;
    RecordingView view;
    BuilderApplication application(ui, windowDialogs, builderPlacesIn(folder));
    application.setView(view);
    application.setBuildDialogs(buildDialogs);
    QList<int> batches;
    application.setCompressSounds([&batches](int flags) { batches << flags; });

    BuilderState& state = application.state();
    state.ProjectPath = folder.filePath(QStringLiteral("demo.vtp"));
    SoundEntry sound;
    sound.LabelName = QStringLiteral("HELLO");
    sound.Checked = kFlagTrue;
    state.SoundList.append(sound);

    bool busyInDialog = false;
    buildDialogs.answerOptions(BuildDialogButton::Ok,
                               [&](BuildOptionsValues&) { busyInDialog = isSet(state.CommandBusy); });
    ui.answerMessage(platform::MessageAnswer::Yes);
    ui.answerMessage(platform::MessageAnswer::No);
    EXPECT_TRUE(application.runCommand(QStringLiteral("Build")));
    EXPECT_TRUE(busyInDialog);
    EXPECT_EQ(batches, QList<int>{10});
    EXPECT_EQ(buildDialogs.events.last(), QStringLiteral("close"));
    EXPECT_FALSE(isSet(state.CommandBusy));
}

}  // namespace
