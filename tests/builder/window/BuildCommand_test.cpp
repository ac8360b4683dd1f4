/*
 * Runs the "Build" command on a project with one check-marked sound and follows it through the
 * scripted dialogs. The answers are queued before the command starts, because runCommand() returns
 * when the build is over. The recorded events then show one encoding batch and a closed build log.
 */
#include "builder/encoding/CompressBatch.h"
#include "support/BuilderTestPlaces.h"
#include "support/ScopedEnv.h"
#include "support/TestBuilder.h"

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
    // Points the builder at the folder with the linked objmake; the variable is set before the
    // builder is made and restored at the end of the scope.
    ScopedEnv bin("PHONASET4_BIN", folder.filePath(QStringLiteral("bin")).toUtf8());
    TestBuilder builder(builderPlacesIn(folder));
    platform::ScriptedUserInterface& ui = builder.ui;
    ScriptedBuildDialogs& buildDialogs = builder.buildDialogs;
    BuilderApplication& application = builder.application;

    BuilderState& state = application.state();
    state.Project.setProjectPath(folder.filePath(QStringLiteral("demo.vtp")));
    SoundEntry sound;
    sound.LabelName = QStringLiteral("HELLO");
    sound.SrcName = folder.filePath(QStringLiteral("hello.wav"));
    sound.Checked = kFlagTrue;
    state.Project.appendSound(sound);

    bool busyInDialog = false;
    // The callback runs while the options dialog is being answered, which is the moment to see
    // whether CommandBusy is set during the build.
    buildDialogs.answerOptions(BuildDialogButton::Ok,
                               [&](BuildOptionsValues&) { busyInDialog = isSet(state.CommandBusy); });
    // The answers are used in the order given: Yes for the first box, No for the second.
    ui.answerMessage(platform::MessageAnswer::Yes);
    ui.answerMessage(platform::MessageAnswer::No);
    EXPECT_TRUE(application.runCommand(QStringLiteral("Build")));
    EXPECT_TRUE(busyInDialog);
    // One batch of the encoding commands, over the check-marked sound that is not current.
    const ScriptedCompressWindow& batch = builder.compressDialogs.window;
    // Counts the openings of the window, so a second batch would fail here.
    EXPECT_EQ(batch.events.count(QStringLiteral("open ") + kCompressCaption), 1);
    ASSERT_FALSE(batch.lines().isEmpty());
    EXPECT_EQ(batch.lines().first(), QStringLiteral("Compressing file ") + sound.SrcName + QStringLiteral("..."));
    EXPECT_EQ(buildDialogs.events.last(), QStringLiteral("close"));
    EXPECT_FALSE(isSet(state.CommandBusy));
}

}  // namespace
