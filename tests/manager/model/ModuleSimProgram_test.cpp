// The robot controller's simulator as a program (what a user starts to try the manager without the
// hardware): the application data connects through the link it was asked to make and fills the built-in
// word sets for the language the relay program keeps.

#include "manager/model/ReaderFixture.h"

#include <QFileInfo>
#include <QProcess>

namespace {

// The robot controller as a program, its relay program loaded: Connect as the main window makes it reads
// the language the relay program keeps and fills the built-in word sets and trigger word for it.
TEST(ModuleSimProgram, TheControllerProgramsRelayKeepsALanguageWithItsWords)
{
#if defined(__SANITIZE_THREAD__)
    // Qt starts a program in this process's memory until it runs (vfork), where the sanitizer's hooks in the
    // child change its records of this process: every later test would be reported for races it does not have.
    GTEST_SKIP() << "a ThreadSanitizer build cannot follow a program started here";
#endif
    linktest::TestModuleSettings testSettings;
    const QString link = testSettings.folder.path() + "/ttyRobot";
    QProcess program;
    program.start(QStringLiteral(PHON_FAKES_DIR "/bridge-sim"), {"--controller", "--relay", "--link", link});
    ASSERT_TRUE(program.waitForStarted(5000));
    ASSERT_TRUE(program.waitForReadyRead(5000));
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), QString::fromUtf8(program.readLine()).trimmed());

    platform::ScriptedUserInterface ui;
    testSettings.setComPort(link);
    {
        CProgramData data(testSettings, ui, linktest::bridgeTiming());
        int version = -1;
        int language = -1;
        ASSERT_TRUE(data.ConnectModule(version, language));
        EXPECT_EQ(data.voiceModule().currentProxy()->GetName(), "KBC1000");
        EXPECT_EQ(version, 1);
        EXPECT_EQ(language, 0);
        readertest::expectEnglishWords(data.voiceData());
        data.DisconnectModule();
    }
    for (const auto& box : ui.messages())
        ADD_FAILURE() << box.text.toStdString();

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(5000));
    EXPECT_EQ(program.exitCode(), 0);
}

}  // namespace
