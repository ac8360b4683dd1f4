/*
 * Runs BuildProject against a small project on disk and checks its log, its message boxes, the
 * files it moves or deletes and the project flags it changes. The fixture supplies two compressed
 * speech sounds and scripted dialogs, and environment variables lead the build to the bin folder
 * and steer the object maker there. A test first prepares files and queues answers, then starts
 * the build, then reads back what happened. Answers must be queued before the build starts,
 * because the dialogs take them while it runs. Two table tests call the helpers for names and for
 * the compression report without a build.
 */
#include "support/ProjectSetup.h"
#include "SoundTableProject.h"

#include "builder/soundtable/BuildProject.h"
#include "builder/soundtable/LinkableModule.h"
#include "platform/LineEnd.h"
#include "support/FileSizeLimit.h"
#include "support/PrintQString.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedBuildDialogs.h"

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

// The Build command from the options to the object module, with the stand-in object maker in the bin
// folder.

namespace {

// Covers the files of a linkable build as well as the binary file, so a check that walks the list
// also notices an output of the kind that was not chosen.
const QStringList kOutputs = {QStringLiteral("DEMO.MCA"), QStringLiteral("DEMO.MCO"), QStringLiteral("DEMO.INC"),
                              QStringLiteral("DEMO.H"), QStringLiteral("DEMO.BIN")};

// Starts each test with a project that is ready to build: two sounds with different labels and
// compression methods, an object maker in place, and both the out-of-date and the board flag set
// so that a successful build can be seen to clear them.
class BuildProjectTest : public ::testing::Test {
protected:
    BuildProjectTest() : m_bin("PHONASET4_BIN", p.bin(QString()).toUtf8()), m_record("OBJMAKE_RECORD", recordFile())
    {
        // Links the fake under the name the build looks for. A test can remove this link without
        // touching the shared file behind it.
        QFile::link(QStringLiteral(PHON_FAKES_DIR "/objmake"), p.bin(QStringLiteral("objmake")));
        // The two sounds use different methods, KZM and KZH, which is what makes a successful
        // linkable build end with a compression report.
        p.addSound(SoundSpeech, QStringLiteral("HELLO"), SoundTableProject::speechData(QStringLiteral("KZM_")));
        p.addSound(SoundSpeech, QStringLiteral("WORLD"), SoundTableProject::speechData(QStringLiteral("KZH_")));
        p.state.Project.markBuildOutOfDate();
        p.state.BoardLoaded = kFlagTrue;
    }

    QByteArray recordFile() const { return p.bin(QStringLiteral("objmake.record")).toUtf8(); }

    // The compress callback is passed as it stands. A single test assigns it, because the other
    // builds do not reach the point where the user agrees to compress.
    void build() { BuildProject(p.state, p.ui, dialogs, compress); }
    // Queues one Ok and builds. Without edit the dialog's own values are accepted as shown and the
    // values argument has no effect; with edit it replaces the shown values as a whole.
    void buildWithOk(BuildOptionsValues values = {}, bool edit = false)
    {
        dialogs.answerOptions(BuildDialogButton::Ok,
                              edit ? ScriptedBuildDialogs::Edit([values](BuildOptionsValues& v) { v = values; })
                                   : ScriptedBuildDialogs::Edit());
        build();
    }
    // Outputs an earlier build left, in the project folder and the encoded folder.
    void leaveOldOutputs()
    {
        for (const QString& name : kOutputs)
            SoundTableProject::writeFile(p.project(name), {QStringLiteral("old")});
        SoundTableProject::writeFile(p.project(QStringLiteral("DEMO_cmp/1.kzb")), {QStringLiteral("old")});
    }
    // Lists the files that still hold exactly the text written by leaveOldOutputs. A file that was
    // deleted and one that was rewritten both drop out, so a full list of six names proves that
    // neither happened.
    QStringList oldOutputsLeft() const
    {
        QStringList left;
        for (const QString& name : kOutputs + QStringList{QStringLiteral("DEMO_cmp/1.kzb")}) {
            if (readCrLfText(p.project(name)) == QStringLiteral("old\n"))
                left << name;
        }
        return left;
    }
    // Joins title and text, so one comparison covers both.
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto& call : p.ui.messages())
            texts << call.title + QStringLiteral(": ") + call.text;
        return texts;
    }

    // Must be declared before m_bin and m_record. Members are constructed in declaration order,
    // and both of those ask p for a path in its bin folder.
    SoundTableProject p;
    ScriptedBuildDialogs dialogs;
    CompressSoundsCall compress;
    ScopedEnv m_bin;
    ScopedEnv m_record;
};

TEST_F(BuildProjectTest, LinkableBuildWritesTheModuleAndTheObjectBesideTheProject)
{
    // An object module left under a name that differs only in case. The build has to remove it, or
    // two modules would lie side by side where file names are case-sensitive.
    SoundTableProject::writeFile(p.project(QStringLiteral("demo.mco")), {QStringLiteral("old, other case")});
    // A leftover work file from an earlier run, which the cleanup at the end of the build must
    // take away too.
    SoundTableProject::writeFile(p.bin(QStringLiteral("_tmp1.raw")), {});
    buildWithOk();

    EXPECT_EQ(dialogs.log,
              (QStringList{QStringLiteral("Building project DEMO..."), QStringLiteral("    creating DEMO.MCA ..."),
                           QStringLiteral("    creating DEMO.MCO ..."), QStringLiteral("    creating DEMO.INC ..."),
                           QStringLiteral("    creating DEMO.H ..."), QStringLiteral("Done!")}));
    // The log window is opened once, waits for the user after the last line and then closes.
    EXPECT_EQ(dialogs.events, (QStringList{QStringLiteral("open"), QStringLiteral("wait"), QStringLiteral("close")}));
    const QString source = readCrLfText(p.project(QStringLiteral("DEMO.MCA")));
    EXPECT_TRUE(source.contains(QStringLiteral("SNDTBL_DEMO:")));
    QFile object(p.project(QStringLiteral("DEMO.MCO")));
    ASSERT_TRUE(object.open(QIODevice::ReadOnly));
    // The fake object maker writes one line naming its input and then copies that input. Equality
    // therefore shows that it was given the very source that now lies beside the project, under
    // the work name TEMP.MCA.
    EXPECT_EQ(QString::fromLatin1(object.readAll()).replace(QLatin1String("\r\n"), QLatin1String("\n")),
              QStringLiteral("stand-in object module of TEMP.MCA\n") + source);
    EXPECT_FALSE(QFile::exists(p.project(QStringLiteral("demo.mco"))));
    EXPECT_TRUE(QFile::exists(p.project(QStringLiteral("DEMO.INC"))));
    EXPECT_TRUE(QFile::exists(p.project(QStringLiteral("DEMO.H"))));
    // Made beside the source, the include and header are as their writers make them alone.
    BuildRun alone = p.run;
    // The copy of the run is detached from the log, so the two writers can be called on their own,
    // outside a build.
    alone.log = nullptr;
    ASSERT_TRUE(WriteSoundTableInclude(p.state, alone, p.bin(QStringLiteral("ALONE.INC"))));
    ASSERT_TRUE(WriteSoundTableHeader(p.state, alone, p.bin(QStringLiteral("ALONE.H"))));
    // Guards the comparison that follows: two empty files would also be equal.
    EXPECT_TRUE(readCrLfText(p.project(QStringLiteral("DEMO.INC"))).contains(QStringLiteral("SND_")));
    EXPECT_EQ(readCrLfText(p.project(QStringLiteral("DEMO.INC"))), readCrLfText(p.bin(QStringLiteral("ALONE.INC"))));
    EXPECT_EQ(readCrLfText(p.project(QStringLiteral("DEMO.H"))), readCrLfText(p.bin(QStringLiteral("ALONE.H"))));
    // The constructor set both flags, so finding them cleared is the work of this build.
    EXPECT_EQ(p.state.Project.BuildOutOfDate(), kFlagFalse);
    EXPECT_EQ(p.state.BoardLoaded, kFlagFalse);

    // Run in the bin folder on the work file, which is gone afterwards with the other work files.
    QFile record(QString::fromUtf8(recordFile()));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    // The record holds the working folder and then the argument. The expected folder is made
    // canonical because a process sees its current folder with symbolic links resolved.
    EXPECT_EQ(QString::fromUtf8(record.readAll()),
              QDir(p.bin(QString())).canonicalPath() + QStringLiteral("\nTEMP.MCA\n"));
    for (const char* name : {"TEMP.MCA", "TEMP.MCO", "_tmp1.raw"})
        EXPECT_FALSE(QFile::exists(p.bin(QString::fromLatin1(name)))) << name;
    // KZM and KZH together are worth a report.
    ASSERT_EQ(p.ui.messages().size(), 1u);
    EXPECT_EQ(p.ui.messages()[0].title, QStringLiteral("Compression Methods"));
    EXPECT_EQ(p.ui.messages()[0].icon, MessageIcon::Information);
}

TEST_F(BuildProjectTest, AFailingObjectMakerLeavesTheSourceAndTheTextsAndTheBuildOutOfDate)
{
    // Seen by the fake object maker, which inherits the environment of the build.
    ScopedEnv fail("OBJMAKE_FAIL", "1");
    // Cuts the list down to HELLO, so KZM is the one method in use.
    p.state.Project.setSoundList(Resized(p.state.Project.SoundList(), 1));
    buildWithOk();
    EXPECT_TRUE(dialogs.log.contains(QStringLiteral("Error: unable to create .MCO file!")));
    // A failed object module is a line in the log and not the end of the build: the include and
    // header files are still written and the log still ends with Done.
    EXPECT_EQ(dialogs.log.last(), QStringLiteral("Done!"));
    EXPECT_TRUE(QFile::exists(p.project(QStringLiteral("DEMO.MCA"))));
    EXPECT_FALSE(QFile::exists(p.project(QStringLiteral("DEMO.MCO"))));
    EXPECT_TRUE(QFile::exists(p.project(QStringLiteral("DEMO.INC"))));
    EXPECT_TRUE(QFile::exists(p.project(QStringLiteral("DEMO.H"))));
    // The project goes up to date only when an object module has been made, so the next build is
    // not mistaken for unnecessary.
    EXPECT_EQ(p.state.Project.BuildOutOfDate(), kFlagTrue);
    // KZM alone needs no report.
    EXPECT_TRUE(p.ui.messages().empty());
}

// The search for the object maker comes before the options dialog. No answer is queued here, and
// the empty request list shows that the dialog was not asked.
TEST_F(BuildProjectTest, AMissingObjectMakerStopsBeforeTheOptions)
{
    QFile::remove(p.bin(QStringLiteral("objmake")));
    build();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Build Error: Error: unable to locate path to assembler "
                                                         "OBJMAKE.EXE.\r\nIt should be located in the \\bin directory "
                                                         "of the Phonaset4 root directory.")});
    EXPECT_TRUE(dialogs.optionsRequests.empty());
}

TEST_F(BuildProjectTest, CancelledOptionsChangeAndDeleteNothing)
{
    leaveOldOutputs();
    // The edit is applied before Cancel is pressed, so this proves that changed values are dropped
    // and not merely that there was nothing to store.
    dialogs.answerOptions(BuildDialogButton::Cancel, [](BuildOptionsValues& v) { v.binary = true; });
    build();
    EXPECT_EQ(p.state.Project.Build().BinaryOutput, kFlagFalse);
    EXPECT_EQ(p.state.Project.ProjectModified(), kFlagFalse);
    EXPECT_EQ(p.state.BoardLoaded, kFlagTrue);
    // Five names from kOutputs and the one encoded file.
    EXPECT_EQ(oldOutputsLeft().size(), 6);
    // The log window must not even open when the options are cancelled.
    EXPECT_TRUE(dialogs.events.isEmpty());
    ASSERT_EQ(dialogs.optionsRequests.size(), 1u);
    EXPECT_EQ(dialogs.optionsRequests[0].binaryText,
              QStringLiteral("Build binary output file DEMO.BIN in project directory,\r\nand .KZB files in "
                             "sub-directory DEMO_CMP."));
}

// Each refusal has to come before old outputs are deleted, but after the options are stored. Every
// row asks for deletion, so a check placed too late would show up as a missing file.
TEST_F(BuildProjectTest, RefusedBuildsKeepEarlierOutputsAndTheChosenOptions)
{
    const struct {
        const char* name;
        // Runs after the sounds HELLO and WORLD have been added, so sound 2 in the rows is WORLD.
        std::function<void(SoundTableProject&)> setUp;
        bool binary;
        const char* message;
    } rows[] = {
        {"binary with a sentence, MIDI and voice-over",
         [](SoundTableProject& p) {
             // All three obstacles to a binary build are present and the sentence is named,
             // although it was added last. The order of the checks decides, not the order of the
             // sounds.
             p.addSound(SoundVoiceOver, QStringLiteral("VO"));
             p.addSound(SoundMidi, QStringLiteral("TUNE"));
             // A sentence keeps the labels it speaks in its Comment field.
             p.addSound(SoundSentence, QStringLiteral("S"))->Comment = QStringLiteral("HELLO");
         },
         true, "Binary Output Error: Error: you cannot include sentences in a project when creating binary outputs."},
        {"binary with MIDI", [](SoundTableProject& p) { p.addSound(SoundMidi, QStringLiteral("TUNE")); }, true,
         "Binary Output Error: Error: you cannot include MIDI sounds in a project when creating binary outputs."},
        {"binary with voice-over", [](SoundTableProject& p) { p.addSound(SoundVoiceOver, QStringLiteral("VO")); }, true,
         "Binary Output Error: Error: you cannot include voice-over-music sounds in a project when creating binary "
         "outputs."},
        {"nothing checked",
         [](SoundTableProject& p) {
             // Sounds are numbered from 1, and the upper bound is itself a valid number.
             for (int i = 1; i <= p.state.Project.SoundList().upperBound(); ++i)
                 p.state.Project.noteSound(i)->Checked = kFlagFalse;
         },
         false, "Build Error: Error: no sounds are check-marked to be included in the Build!"},
        {"empty label", [](SoundTableProject& p) { p.state.Project.noteSound(2)->LabelName.clear(); }, false,
         "Build Error: Error: one or more sounds have no label assigned!"},
        {"label edited by hand",
         [](SoundTableProject& p) { p.state.Project.noteSound(2)->LabelName = QStringLiteral("W'\r\n.lnkcmd '-X"); }, false,
         "Build Error: Error: the label of sound 'W'\r\n.lnkcmd '-X' holds characters other than letters, digits "
         "and \"_\"!"},
        {"two checked sounds with one label",
         [](SoundTableProject& p) {
             // With the two sounds already there, HELLO occurs three times and WORLD twice. The
             // message still names each label once, and a sentence shares its label space with
             // speech.
             p.addSound(SoundSpeech, QStringLiteral("HELLO"), SoundTableProject::speechData());
             p.addSound(SoundSentence, QStringLiteral("WORLD"))->Comment = QStringLiteral("HELLO");
             p.addSound(SoundSpeech, QStringLiteral("HELLO"), SoundTableProject::speechData());
         },
         false, "Build Error: Error: two or more check-marked sounds have the same label: HELLO, WORLD!"},
        {"sentence not fit for the build",
         [](SoundTableProject& p) {
             p.addSound(SoundSentence, QStringLiteral("S"))->Comment = QStringLiteral("NOBODY");
         },
         false, "Sentence Error: Error: unknown label referenced in sentence 'S':\r\n --> NOBODY"},
        {"compression declined", [](SoundTableProject& p) { p.state.Project.noteSound(1)->CmpCurrent = kFlagFalse; }, false,
         "Build Error: Error: some check-marked sounds are not compressed yet!\r\nDo you want to compress them now?"},
    };
    for (const auto& row : rows) {
        // A project of its own for each row keeps the damage done by setUp from reaching the next
        // one. The bin variable is pointed at this project for the same reason.
        SoundTableProject q;
        ScopedEnv bin("PHONASET4_BIN", q.bin(QString()).toUtf8());
        QFile::link(QStringLiteral(PHON_FAKES_DIR "/objmake"), q.bin(QStringLiteral("objmake")));
        q.addSound(SoundSpeech, QStringLiteral("HELLO"), SoundTableProject::speechData());
        q.addSound(SoundSpeech, QStringLiteral("WORLD"), SoundTableProject::speechData());
        row.setUp(q);
        for (const QString& name : kOutputs)
            SoundTableProject::writeFile(q.project(name), {QStringLiteral("old")});
        SoundTableProject::writeFile(q.project(QStringLiteral("DEMO_cmp/1.kzb")), {QStringLiteral("old")});
        // Just the row that marks a sound as uncompressed is asked a question, so an answer is
        // queued for that row alone.
        if (!isSet(q.state.Project.SoundList()[1].CmpCurrent))
            q.ui.answerMessage(MessageAnswer::No);
        ScriptedBuildDialogs scripted;
        scripted.answerOptions(BuildDialogButton::Ok, [&row](BuildOptionsValues& v) {
            v.binary = row.binary;
            v.deleteOld = true;
        });
        BuildProject(q.state, q.ui, scripted, compress);

        ASSERT_FALSE(q.ui.messages().empty()) << row.name;
        // The refusal is the last message shown, whatever came before it.
        const auto message = q.ui.messages().back();
        EXPECT_EQ(message.title + QStringLiteral(": ") + message.text, QString::fromLatin1(row.message)) << row.name;
        EXPECT_EQ(scripted.events.last(), QStringLiteral("close")) << row.name;
        EXPECT_FALSE(scripted.log.contains(QStringLiteral("Done!"))) << row.name;
        for (const QString& name : kOutputs + QStringList{QStringLiteral("DEMO_cmp/1.kzb")})
            EXPECT_EQ(readCrLfText(q.project(name)), QStringLiteral("old\n")) << row.name << " " << name.toStdString();
        EXPECT_EQ(isSet(q.state.Project.Build().BinaryOutput), row.binary) << row.name;
        // In the rows without binary output the answer matches what the settings already hold,
        // deleteOld included, so the store changes nothing and the project stays unmodified.
        EXPECT_EQ(q.state.Project.ProjectModified(), row.binary ? kFlagTrue : kFlagFalse) << row.name;
    }
}

// The first pass lets compression succeed for both sounds; the second leaves WORLD uncompressed.
// The build must not ask again in the second pass, or a sound whose encoder keeps failing would
// trap the user in a loop.
TEST_F(BuildProjectTest, CompressionIsOfferedOnceAndABuildEndsWithTheSoundsItCouldNotCompress)
{
    p.addSound(SoundSentence, QStringLiteral("S"))->Comment = QStringLiteral("WORLD");
    for (const bool compressable : {true, false}) {
        SCOPED_TRACE(compressable);
        p.state.Project.noteSound(1)->CmpCurrent = kFlagFalse;
        p.ui.clear();
        dialogs.events.clear();
        QList<int> flags;
        // Replaced in each pass, since it captures the flags list of that pass by reference.
        compress = [&](int f) {
            flags << f;
            // The first sound is compressed; the second stays as it was, as a sound whose encoder fails.
            p.state.Project.noteSound(1)->CmpCurrent = kFlagTrue;
        };
        // Sound 1 always starts uncompressed and is repaired by the callback, so this flag alone
        // decides whether the build can go on.
        p.state.Project.noteSound(2)->CmpCurrent = toFlag(compressable);
        // Two answers are queued although one question is expected. A second offer would then be
        // accepted and appear as a second entry in flags.
        p.ui.answerMessage(MessageAnswer::Yes);
        p.ui.answerMessage(MessageAnswer::Yes);
        buildWithOk();
        EXPECT_EQ(flags, QList<int>{10});
        const auto messages = p.ui.messages();
        // A minimum and not an exact count, because a build that succeeds adds its compression
        // report after the question.
        ASSERT_GE(messages.size(), 1u);
        EXPECT_EQ(messages[0].buttons, MessageButtons::YesNo);
        EXPECT_EQ(messages[0].icon, MessageIcon::Critical);
        if (compressable) {
            // The log window opens a second time when the build goes on after compressing.
            EXPECT_EQ(dialogs.events.count(QStringLiteral("open")), 2);
            EXPECT_EQ(dialogs.log.first(), QStringLiteral("Building project DEMO..."));
            EXPECT_EQ(dialogs.log.last(), QStringLiteral("Done!"));
            EXPECT_EQ(p.state.Project.BuildOutOfDate(), kFlagFalse);
            continue;
        }
        // The question and the list of sounds left over. The build ends there, so no compression
        // report follows.
        ASSERT_EQ(messages.size(), 2u);
        // Names WORLD but not the sentence S, although S speaks that sound.
        EXPECT_EQ(messageTexts()[1], QStringLiteral("Build Error: Error: these check-marked sounds are still not "
                                                    "compressed:\r\n'WORLD'"));
        EXPECT_EQ(messages[1].buttons, MessageButtons::Ok);
        EXPECT_EQ(dialogs.events.last(), QStringLiteral("close"));
        EXPECT_FALSE(dialogs.log.contains(QStringLiteral("Done!")));
        // The first pass ended with this flag cleared, so it has been set again since then.
        EXPECT_EQ(p.state.Project.BuildOutOfDate(), kFlagTrue);
    }
}

TEST_F(BuildProjectTest, ASoundWhoseDataCannotBeWrittenEndsTheBuildWithoutDone)
{
    // The sound is still marked as compressed, so the checks before the build pass and the missing
    // data is found only while the source is being written.
    QFile::remove(p.state.Project.SoundList()[2].CmpName);
    buildWithOk();
    EXPECT_FALSE(dialogs.log.contains(QStringLiteral("Done!")));
    // The object maker must not be started on an incomplete source.
    EXPECT_FALSE(dialogs.log.contains(QStringLiteral("    creating DEMO.MCO ...")));
    // The window still waits before it closes, which leaves the user time to read the error in the
    // log.
    EXPECT_EQ(dialogs.events, (QStringList{QStringLiteral("open"), QStringLiteral("wait"), QStringLiteral("close")}));
    EXPECT_FALSE(QFile::exists(p.project(QStringLiteral("DEMO.MCO"))));
    EXPECT_EQ(p.state.Project.BuildOutOfDate(), kFlagTrue);
}

// The finished source and object module move beside the project; one that cannot is a log line naming both
// files and the reason, and without the object module the build stays out of date.
TEST_F(BuildProjectTest, AnOutputThatCannotMoveIntoPlaceIsLoggedWithBothFilesAndTheReason)
{
    for (const char* output : {"DEMO.MCA", "DEMO.MCO"}) {
        SCOPED_TRACE(output);
        const QString blocked = p.project(QLatin1String(output));
        QFile::remove(blocked);  // what the build before left
        // A folder with something in it stands where the output belongs, so the finished file
        // cannot be moved over it.
        ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/in the way")));
        dialogs.log.clear();
        // Needed in each pass, since the pass with the blocked source ends up to date.
        p.state.Project.markBuildOutOfDate();
        buildWithOk();
        // The last four characters are the extension, so a blocked DEMO.MCO gives the work file
        // TEMP.MCO in the bin folder.
        const QString work = QDir::cleanPath(p.bin(QString())) + QStringLiteral("/TEMP") + blocked.right(4);
        EXPECT_TRUE(dialogs.log.contains(QStringLiteral("Error: unable to move ") + work + QStringLiteral(" to ")
                                         + blocked + QStringLiteral(": Is a directory")))
            << dialogs.log.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(dialogs.log.last(), QStringLiteral("Done!"));
        // A source that stays behind does not matter for this flag, because the object module
        // still reached its place.
        EXPECT_EQ(p.state.Project.BuildOutOfDate(), QLatin1String(output) == QLatin1String("DEMO.MCO") ? kFlagTrue : kFlagFalse);
        // Clears the way again, or the blocked source of the first pass would also fail in the
        // second.
        ASSERT_TRUE(QDir(blocked).removeRecursively());
    }
}

TEST_F(BuildProjectTest, AnUnwritableWorkFileIsReportedWithItsPath)
{
    // A folder of the same name makes opening the work file for writing fail.
    QDir(p.bin(QString())).mkdir(QStringLiteral("TEMP.MCA"));
    buildWithOk();
    EXPECT_EQ(messageTexts().last(), QStringLiteral("Build Error: Error: unable to create output file ")
                                         + QDir::cleanPath(p.bin(QString())) + QStringLiteral("/TEMP.MCA"));
    EXPECT_EQ(dialogs.events.last(), QStringLiteral("close"));
    EXPECT_FALSE(QFile::exists(p.project(QStringLiteral("DEMO.MCA"))));
}

// A disk that fills during the build ends it with the file and the reason, leaves no output beside the
// project for a later download or link to take, and the build stays out of date.
TEST_F(BuildProjectTest, AFullDiskEndsTheBuildWithoutAnOutputOrDone)
{
    // With 0 the first byte written fails; with 100 the file begins normally and breaks off
    // partway, which must be noticed just the same.
    const rlim_t rooms[] = {0, 100};
    for (const rlim_t room : rooms) {
        SCOPED_TRACE(room);
        p.ui.clear();
        dialogs.log.clear();
        p.state.Project.markBuildOutOfDate();
        {
            // The limit applies to the whole process, so the inner block ends it before the
            // results are examined.
            ScopedFileSizeLimit full(room);
            ASSERT_TRUE(full.ok());
            buildWithOk();
        }
        EXPECT_FALSE(dialogs.log.contains(QStringLiteral("Done!")));
        EXPECT_EQ(dialogs.log.last().toStdString(),
                  ("Error: unable to write " + p.bin(QStringLiteral("TEMP.MCA")) + ": File too large").toStdString());
        // The source fails in the bin folder under its work name, so nothing may have been moved
        // beside the project.
        for (const QString& name : kOutputs)
            EXPECT_FALSE(QFile::exists(p.project(name))) << name.toStdString();
        EXPECT_EQ(p.state.Project.BuildOutOfDate(), kFlagTrue);
    }
}

}  // namespace

namespace {
}  // namespace

namespace {

// Each character that does not fit is replaced by one underscore, so the length stays the same:
// "MY-SONG.V2" becomes "MY_SONG_V2".
TEST(BuildNames, TheProjectSymbolKeepsOnlyCharactersOfAnAssemblerSymbol)
{
    const struct {
        const char* name;
        const char* symbol;
    } rows[] = {{"DEMO", "DEMO"}, {"MY SONG", "MY_SONG"}, {"MY-SONG.V2", "MY_SONG_V2"}, {"A_1", "A_1"}};
    for (const auto& row : rows)
        EXPECT_EQ(ProjectSymbolName(QString::fromLatin1(row.name)), QString::fromLatin1(row.symbol)) << row.name;
    // An accented letter does not count as a letter here. As a QStringLiteral it is a single
    // character and gives one underscore; its two UTF-8 bytes read by fromLatin1 would give two.
    EXPECT_EQ(ProjectSymbolName(QStringLiteral("CAFÉ")), QStringLiteral("CAF_"));

    BuilderState state;
    // The run's name is the file name in upper case without its extension. Its blank survives in
    // the name and is replaced only in the symbol.
    state.Project.setProjectPath(QStringLiteral("/projects/my song.vtp"));
    const BuildRun run = MakeBuildRun(state);
    EXPECT_EQ(run.name, QStringLiteral("MY SONG"));
    EXPECT_EQ(run.symbol, QStringLiteral("MY_SONG"));
    EXPECT_EQ(run.projectFolder, QStringLiteral("/projects"));
}

// A linkable build reports when it mixes KZ methods or uses one that needs the special library,
// and PCM does not count as a method there. A binary build gets its heading even when no method
// was used, and lists PCM like the others.
TEST(BuildNames, CompressionMethodsReports)
{
    const QString zeroWaitNote = QStringLiteral("\r\nNOTE: when this speech file is included in a project, the KZL "
                                                "and/or KZW technology \r\nwill require using a zero-wait-state "
                                                "version of the Trellic library, tl5391zws.mcl or tl432.mcl");
    const QString binaryHead = QStringLiteral("The following compression methods were used. You may need to edit "
                                              "CONFIG.MCA\r\nto cause the correct KZ modules to load:");
    const QString binaryNote = QStringLiteral("\r\n\r\nNOTE: KZL or KZW requires using a zero-wait-state version "
                                              "of the Trellic library, tl5391zws.mcl or tl432.mcl");
    const struct {
        const char* name;
        bool kzl, kzw, kzm, kzh, pcm, binary;
        // No value means that there is nothing to show, which differs from an empty text.
        std::optional<QString> report;
    } rows[] = {
        {"linkable, nothing", false, false, false, false, true, false, std::nullopt},
        {"linkable, KZM only", false, false, true, false, false, false, std::nullopt},
        {"linkable, KZL only", true, false, false, false, false, false, zeroWaitNote},
        {"linkable, KZM and KZH", false, false, true, true, true, false,
         QStringLiteral("The following KZ compression methods were used:\r\n    KZM\r\n    KZH (KZ-2 to KZ-6)\r\nYou "
                        "can reduce the program ROM size by using only one compression method.")},
        {"linkable, KZW and KZM", false, true, true, false, false, false,
         QStringLiteral("The following KZ compression methods were used:\r\n    KZW\r\n    KZM\r\nYou can reduce "
                        "the program ROM size by using only one compression method.")
             + zeroWaitNote},
        {"binary, nothing", false, false, false, false, false, true, binaryHead},
        {"binary, KZH and PCM", false, false, false, true, true, true,
         binaryHead + QStringLiteral("\r\nUSE_KZH .EQU 1\r\nUSE_PCM .EQU 1")},
        {"binary, KZL", true, false, false, false, false, true,
         binaryHead + QStringLiteral("\r\nUSE_KZL .EQU 1") + binaryNote},
    };
    for (const auto& row : rows) {
        // A new run for each row, so no flag carries over from the row before.
        BuildRun run;
        run.UsedKZL = row.kzl;
        run.UsedKZW = row.kzw;
        run.UsedKZM = row.kzm;
        run.UsedKZH = row.kzh;
        run.UsedPCM = row.pcm;
        EXPECT_EQ(CompressionMethodsReport(run, row.binary), row.report) << row.name;
    }
}

}  // namespace

// Both passes work on the same project, so whatever the first one wrote has to be removed or
// written anew before the second can prove anything.
TEST_F(BuildProjectTest, BinaryBuildWritesTheTableAndDeletesStalePerSoundFilesOnlyWhenAsked)
{
    for (bool deleteOld : {true, false}) {
        SCOPED_TRACE(deleteOld);
        // Named after a sound number this project of two sounds does not have, so the build cannot
        // rewrite it and only the deletion option decides its fate.
        const QString stale = p.project(QStringLiteral("DEMO_cmp/99_3.kzb"));
        SoundTableProject::writeFile(stale, {QStringLiteral("old")});
        // Taken away so that finding the file afterwards proves this pass wrote it.
        QFile::remove(p.project(QStringLiteral("DEMO.bin")));
        dialogs.log.clear();
        dialogs.answerOptions(BuildDialogButton::Ok, [deleteOld](BuildOptionsValues& v) {
            v.binary = true;
            v.deleteOld = deleteOld;
        });
        build();

        EXPECT_EQ(dialogs.log.last(), QStringLiteral("Done!"));
        EXPECT_TRUE(QFile::exists(p.project(QStringLiteral("DEMO.bin"))));
        EXPECT_TRUE(QFile::exists(p.project(QStringLiteral("DEMO.INC"))));
        EXPECT_EQ(QFile::exists(stale), !deleteOld);
        // The build also notes in the project how much room each sound takes; the first sound
        // stands for the rest.
        EXPECT_GT(p.state.Project.SoundList()[1].BuildSize, 0);
        // The binary build never clears the out-of-date mark: only an object module does.
        EXPECT_TRUE(isSet(p.state.Project.BuildOutOfDate()));
        ASSERT_FALSE(p.ui.messages().empty());
        EXPECT_TRUE(p.ui.messages().back().text.startsWith(QStringLiteral("The following compression methods")));
    }
}
