#include "builder/document/ProjectCommands.h"
#include "builder/window/BuilderApplication.h"
#include "support/BuilderTestPlaces.h"
#include "support/RecordingView.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedBuildDialogs.h"
#include "support/ScriptedCompressDialogs.h"
#include "support/ScriptedUserInterface.h"
#include "support/ScriptedWindowDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The example project built from scratch: Build offers to compress its sounds, the stand-in encoders do,
// and the build writes the module, the object module and the texts beside the project.

namespace {

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QStringLiteral("<missing>");
}

TEST(ExampleBuild, BuildCompressesTheExampleAndWritesItsSoundTable)
{
    QTemporaryDir folder;
    const QDir root(folder.path());
    root.mkpath(QStringLiteral("waves"));
    root.mkpath(QStringLiteral("bin"));
    const QString examples = QStringLiteral(PHON_SOURCE_DIR "/examples/");
    ASSERT_TRUE(QFile::copy(examples + QStringLiteral("Demo.vtp"), root.filePath(QStringLiteral("Demo.vtp"))));
    for (const char* wave : {"hello.wav", "welcome.wav", "goodbye.wav"})
        ASSERT_TRUE(QFile::copy(examples + QStringLiteral("waves/") + QLatin1String(wave),
                                root.filePath(QStringLiteral("waves/")) + QLatin1String(wave)));
    const std::pair<const char*, const char*> programs[] = {{"rateconv", "rateconv.exe"}, {"kzenc", "kzenc.exe"},
                                                            {"kzdec", "kzdec"},           {"kzlenc", "kzlenc"},
                                                            {"kzwenc", "kzwenc.exe"},     {"objmake", "objmake.exe"}};
    for (const auto& [program, name] : programs)
        ASSERT_TRUE(QFile::link(QStringLiteral(PHON_FAKES_DIR "/") + QLatin1String(program),
                                root.filePath(QStringLiteral("bin/")) + QLatin1String(name)));
    ScopedEnv bin("PHONASET4_BIN", root.filePath(QStringLiteral("bin")).toUtf8());
    const QString current = QDir::currentPath();

    platform::ScriptedUserInterface ui;
    ScriptedWindowDialogs windowDialogs;
    ScriptedBuildDialogs buildDialogs;
    ScriptedCompressDialogs compressDialogs;
    RecordingView view;
    BuilderApplication application(ui, windowDialogs, builderPlacesIn(folder));
    application.setView(view);
    application.setBuildDialogs(buildDialogs);
    application.setCompressDialogs(compressDialogs);
    BuilderState& state = application.state();
    state.VersionText = QStringLiteral("Phonaset 4 (4.0.0) 2026 Vexmoor");
    QString project = root.filePath(QStringLiteral("Demo.vtp"));
    ASSERT_TRUE(OpenProject(state, ui, view, project));
    ui.clear();

    buildDialogs.answerOptions(BuildDialogButton::Ok);
    ui.answerMessage(platform::MessageAnswer::Yes);
    EXPECT_TRUE(application.runCommand(QStringLiteral("Build")));

    ASSERT_FALSE(ui.messages().empty());
    EXPECT_TRUE(ui.messages()[0].text.startsWith(QStringLiteral("Error: some check-marked sounds are not compressed")));
    for (const SoundEntry& sound : state.SoundList)
        EXPECT_TRUE(sound.Type == SoundSentence || isSet(sound.CmpCurrent)) << sound.LabelName.toStdString();
    EXPECT_EQ(buildDialogs.log.last(), QStringLiteral("Done!")) << buildDialogs.log.join(u'|').toStdString();
    const QString source = readText(root.filePath(QStringLiteral("DEMO.MCA")));
    for (const char* text : {"SNDTBL_DEMO:", "KZ_HELLO:", "KZ_WELCOME:", "KZ_GOODBYE:", "sen_GREETING:"})
        EXPECT_TRUE(source.contains(QLatin1String(text))) << text;
    EXPECT_TRUE(readText(root.filePath(QStringLiteral("DEMO.MCO"))).startsWith(QStringLiteral("stand-in object")));
    EXPECT_TRUE(readText(root.filePath(QStringLiteral("DEMO.INC"))).contains(QStringLiteral("SND_GREETING")));
    EXPECT_TRUE(readText(root.filePath(QStringLiteral("DEMO.H"))).contains(QStringLiteral("GREETING")));
    EXPECT_EQ(state.BuildOutOfDate, kFlagFalse);
    QDir::setCurrent(current);
}

}  // namespace
