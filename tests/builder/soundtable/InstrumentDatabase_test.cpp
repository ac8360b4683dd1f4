#include "SoundTableProject.h"

#include "builder/soundtable/InstrumentDatabase.h"
#include "builder/soundtable/LinkableModule.h"
#include "support/ScopedEnv.h"

namespace {

// The smallest encoded MIDI sound used here. The built source shows #label# replaced by the
// sound's name with a prefix, so TUNE becomes MID_TUNE.
const QString kMidiData[] = {QStringLiteral("#label#:"), QStringLiteral("    .dcb 1")};

// Only the INST line and the indented line below it, both between NOTESCAN and BANKMAKE, belong in
// the usage list. The INST lines outside that section and the line "other" inside it are decoys,
// so midiLog("piano") must yield just "INST piano" and "  notes piano".
QStringList midiLog(const QString& instrument)
{
    return {QStringLiteral("INST before the scanner"), QStringLiteral("NOTESCAN"), QStringLiteral("INST ") + instrument,
            QStringLiteral("  notes ") + instrument,   QStringLiteral("other"),    QStringLiteral("BANKMAKE"),
            QStringLiteral("INST after the scanner"),  QStringLiteral("x")};
}

// The stand-in bank maker writes its log and arguments with plain LF line ends.
QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

class InstrumentDatabase : public ::testing::Test {
protected:
    // A checked MIDI sound with its encoding log, and one custom instrument.
    SoundEntry& addMidi(const QString& label, const QStringList& log)
    {
        const SoundEdit soundEdit = p.addSound(SoundMidi, label, {kMidiData[0], kMidiData[1]});
        SoundEntry& sound = *soundEdit;
        sound.LogName = p.project(label + QStringLiteral(".log"));
        // With an empty log nothing is written here, but LogName still names the path, so a caller
        // can test a log that does not exist.
        if (!log.isEmpty())
            SoundTableProject::writeFile(sound.LogName, log);
        return sound;
    }

    void addInstrument(const QString& path, bool standard = false, bool checked = true)
    {
        // An index one past the upper bound appends, which keeps the instruments in the order they
        // were added. The entry takes its flags as checked, then standard, the reverse of this
        // method's parameters.
        p.state.Project.insertInstrument(p.state.Project.InstrumentList().upperBound() + 1, {path, toFlag(checked), toFlag(standard)});
    }

    WriteEnd build() { return p.told(WriteSoundTableSource(p.state, p.run, p.bin(QStringLiteral("TEMP.MCA")))); }

    QString onlyMessage()
    {
        EXPECT_EQ(p.ui.messages().size(), 1u);
        if (p.ui.messages().empty())
            return QString();
        EXPECT_EQ(p.ui.messages()[0].title, QStringLiteral("Build Error"));
        EXPECT_EQ(p.ui.messages()[0].icon, platform::MessageIcon::Critical);
        return p.ui.messages()[0].text;
    }

    SoundTableProject p;
};

TEST_F(InstrumentDatabase, UsageListsTheScannedInstrumentsOfCheckedMidiSounds)
{
    const QString usage = p.bin(QStringLiteral("usage.txt"));
    // A project without MIDI sounds is no failure: the list is written, but empty.
    EXPECT_TRUE(WriteInstrumentUsage(p.state, usage));
    EXPECT_EQ(readCrLfText(usage), QString());

    addMidi(QStringLiteral("ONE"), midiLog(QStringLiteral("piano")));
    addMidi(QStringLiteral("UNCHECKED"), midiLog(QStringLiteral("drums"))).Checked = kFlagFalse;
    addMidi(QStringLiteral("TWO"), midiLog(QStringLiteral("flute")));
    // The drums sound is unchecked and leaves no trace, and the other two follow in project order.
    ASSERT_TRUE(WriteInstrumentUsage(p.state, usage));
    EXPECT_EQ(readCrLfText(usage), QStringLiteral("INST piano\n  notes piano\nINST flute\n  notes flute\n"));
}

TEST_F(InstrumentDatabase, UsageFailsOnAMissingOrIncompleteLog)
{
    // The three rows are a log that does not exist, one without NOTESCAN, and one that stops at
    // NOTESCAN with no BANKMAKE after it.
    const QStringList logs[] = {
        {}, {QStringLiteral("INST x"), QStringLiteral("y")}, {QStringLiteral("x"), QStringLiteral("NOTESCAN")}};
    for (const QStringList& log : logs) {
        SoundTableProject::writeFile(p.project(QStringLiteral("last.log")), {});
        // Emptying the list leaves one sound per row, which is why index 1 below is the sound just
        // added.
        p.state.Project.setSoundList({});
        addMidi(QStringLiteral("M"), log);
        if (log.isEmpty())
            QFile::remove(p.state.Project.SoundList()[1].LogName);
        EXPECT_FALSE(WriteInstrumentUsage(p.state, p.bin(QStringLiteral("usage.txt")))) << log.join('|').toStdString();
    }
}

TEST_F(InstrumentDatabase, RunsTheBankMakerAndEndsTheSourceWithItsDatabase)
{
    const QString argsFile = p.bin(QStringLiteral("args.txt"));
    ScopedEnv args("BANKMAKE_ARGS_FILE", argsFile.toLocal8Bit());
    ScopedEnv log("BANKMAKE_LOG", "*** warning: program 7 has no zone\nquiet line\n12 bytes restricted\nfirst "
                                  "after\nsecond after\nnot shown\n3 bytes restricted");
    addMidi(QStringLiteral("TUNE"), midiLog(QStringLiteral("piano")));
    // The log is read back, so the bank maker's output goes to it in either window mode.
    p.state.Settings.DosWindows = kFlagTrue;
    const QString library = p.project(QStringLiteral("library"));
    QDir().mkpath(library + QStringLiteral("/data/music/instruments/piano"));
    SoundTableProject::writeFile(library + QStringLiteral("/data/music/instruments/piano/grand.zon"), {});
    SoundTableProject::writeFile(p.project(QStringLiteral("my flute.zon")), {});
    p.state.Settings.KT7Path = library;
    // A standard instrument is stored relative to the library's data/music/instruments folder,
    // with a backslash. It has to come out as a full path with forward slashes in _tmp.lst.
    addInstrument(QStringLiteral("piano\\grand.zon"), true);
    // Names a file that does not exist. As the entry is unchecked, it must be neither looked for
    // nor listed.
    addInstrument(QStringLiteral("/not/used.zon"), false, false);
    addInstrument(p.project(QStringLiteral("my flute.zon")));

    ASSERT_EQ(build(), WriteEnd::Written);
    EXPECT_TRUE(p.ui.messages().empty());
    // The order is list file, base name of the output, label of the table, then -u with the usage
    // file. The label carries the project symbol, DEMO.
    EXPECT_EQ(readText(argsFile), QStringLiteral("_tmp.lst\n_tmp\nMIDTBL_DEMO\n-u\n_tmp.use\n"));
    // Each path stands in quotes, which keeps "my flute.zon" with its blank in one piece.
    EXPECT_EQ(readCrLfText(p.bin(QStringLiteral("_tmp.lst"))),
              QStringLiteral("\"%1/data/music/instruments/piano/grand.zon\"\n\"%2\"\n")
                  .arg(library, p.project(QStringLiteral("my flute.zon"))));
    // The usage file does not hold the usage itself. It names _tmp.txt, and that file holds the
    // lines taken from the sound's log.
    EXPECT_EQ(readCrLfText(p.bin(QStringLiteral("_tmp.use"))), QStringLiteral("_tmp.txt\n"));
    EXPECT_EQ(readCrLfText(p.bin(QStringLiteral("_tmp.txt"))), QStringLiteral("INST piano\n  notes piano\n"));
    const QString indent = QStringLiteral("        ");
    // Compares everything from this line to the end of the log, so an extra line after the bank
    // maker's output fails the test too.
    EXPECT_EQ(p.log.mid(p.log.indexOf(QStringLiteral("    creating instrument database ..."))),
              (QStringList{QStringLiteral("    creating instrument database ..."),
                           indent + QStringLiteral("*** warning: program 7 has no zone"),
                           indent + QStringLiteral("SEE: DEMO.LOG"), indent + QStringLiteral("12 bytes restricted"),
                           indent + QStringLiteral("first after"), indent + QStringLiteral("second after"),
                           indent + QStringLiteral("3 bytes restricted")}));
    // The whole log is kept beside the project, including the lines the build log leaves out.
    EXPECT_TRUE(readText(p.project(QStringLiteral("DEMO.LOG"))).contains(QStringLiteral("not shown")));
    // The database comes after the last sound, and .end comes after the database, since an
    // assembler stops reading there.
    EXPECT_TRUE(
        readCrLfText(p.bin(QStringLiteral("TEMP.MCA")))
            .endsWith(QStringLiteral("MID_TUNE:\n    .dcb 1\n\n\n; instrument database\nMIDTBL_DEMO:\n    .dcb 2\n"
                                     "    .dcb 0   ; grand.zon\n    .dcb 0   ; my flute.zon\n    .end\n")));
}

TEST_F(InstrumentDatabase, ABankMakerLogThatCannotBeCopiedIsTold)
{
    addMidi(QStringLiteral("TUNE"), midiLog(QStringLiteral("piano")));
    SoundTableProject::writeFile(p.project(QStringLiteral("flute.zon")), {});
    addInstrument(p.project(QStringLiteral("flute.zon")));
    // A folder with something in it stands where the log should go, so it can be neither
    // overwritten as a file nor removed as an empty folder.
    ASSERT_TRUE(QDir().mkpath(p.project(QStringLiteral("DEMO.LOG/in the way"))));

    // The copy of the log is only for the user to read: losing it is reported, but the source is
    // still complete and counts as written.
    ASSERT_EQ(build(), WriteEnd::Written);
    EXPECT_TRUE(p.log.contains(QStringLiteral("Error: unable to copy %1 to %2: Is a directory")
                                   .arg(p.bin(QStringLiteral("_tmp.log")), p.project(QStringLiteral("DEMO.LOG")))))
        << p.log.join(u'\n').toStdString();
}

// One way for the database step to fail. setUp damages a project that would otherwise build, and
// the remaining fields say what the user must then be shown.
struct DatabaseFailure {
    const char* name;
    std::function<void(SoundTableProject&)> setUp;
    // A function and not a string, because some messages contain a path in the temporary project,
    // known only once that project exists.
    std::function<QString(const SoundTableProject&)> message;
    platform::MessageButtons buttons = platform::MessageButtons::Ok;
    bool failBankMaker = false;
};

// Written as a function to fit DatabaseFailure::message. Three rows share it, as the user gets the
// same text whether the usage file cannot be written, the bank maker fails or it is not there.
QString kNoDatabase(const SoundTableProject&)
{
    return QStringLiteral("Error: unable to make combined instrument database");
}

class DatabaseFailures : public ::testing::TestWithParam<DatabaseFailure> {};

TEST_P(DatabaseFailures, EndTheSourceWithABox)
{
    const DatabaseFailure& c = GetParam();
    SoundTableProject p;
    const SoundEdit soundEdit = p.addSound(SoundMidi, QStringLiteral("TUNE"), {kMidiData[0], kMidiData[1]});
    SoundEntry& sound = *soundEdit;
    sound.LogName = p.project(QStringLiteral("tune.log"));
    SoundTableProject::writeFile(sound.LogName, midiLog(QStringLiteral("piano")));
    SoundTableProject::writeFile(p.project(QStringLiteral("flute.zon")), {});
    p.state.Project.insertInstrument(p.state.Project.InstrumentList().upperBound() + 1, {p.project(QStringLiteral("flute.zon")), kFlagTrue, kFlagFalse});
    // Left as if by an earlier build. It must be gone after the failure, even where the build
    // stops before the bank maker runs, or the user would take it for the log of this build.
    SoundTableProject::writeFile(p.project(QStringLiteral("DEMO.LOG")), {QStringLiteral("an old log")});
    // Runs last in the preparation, because several rows remove or replace things created above.
    c.setUp(p);
    ScopedEnv fail("BANKMAKE_FAIL", c.failBankMaker ? QByteArray("1") : QByteArray());

    EXPECT_EQ(p.told(WriteSoundTableSource(p.state, p.run, p.bin(QStringLiteral("TEMP.MCA")))), WriteEnd::Failed);
    ASSERT_EQ(p.ui.messages().size(), 1u);
    EXPECT_EQ(p.ui.messages()[0].title, QStringLiteral("Build Error"));
    EXPECT_EQ(p.ui.messages()[0].text, c.message(p));
    EXPECT_EQ(p.ui.messages()[0].buttons, c.buttons);
    EXPECT_FALSE(QFile::exists(p.project(QStringLiteral("DEMO.LOG"))));
    // Without .end the partial source cannot be mistaken for a finished one.
    EXPECT_FALSE(readCrLfText(p.bin(QStringLiteral("TEMP.MCA"))).contains(QStringLiteral(".end")));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, DatabaseFailures,
    ::testing::Values(
        DatabaseFailure{"no_instruments", [](SoundTableProject& p) { p.state.Project.setInstrumentList({}); },
                        [](const SoundTableProject&) {
                            return QStringLiteral(
                                "Error: No instruments selected.  Select instruments using Music\\Instruments menu.");
                        }},
        DatabaseFailure{"no_library_folder",
                        [](SoundTableProject& p) {
                            // The missing folder matters only together with the standard
                            // instrument added next: flute.zon has a full path and needs no
                            // library.
                            p.state.Settings.KT7Path = p.project(QStringLiteral("missing"));
                            p.state.Project.insertInstrument(p.state.Project.InstrumentList().upperBound() + 1, {QStringLiteral("piano\\grand.zon"), kFlagTrue, kFlagTrue});
                        },
                        [](const SoundTableProject&) {
                            return QStringLiteral("Error: cannot find Trellic path. You need to use \r\nthe "
                                                  "\\File\\options menu to set the Trellic path.");
                        },
                        platform::MessageButtons::OkCancel},
        DatabaseFailure{"instrument_missing",
                        [](SoundTableProject& p) { QFile::remove(p.project(QStringLiteral("flute.zon"))); },
                        [](const SoundTableProject& p) {
                            return QStringLiteral("Error: cannot find instrument file:\r\n")
                                   + p.project(QStringLiteral("flute.zon"));
                        }},
        DatabaseFailure{"usage_log_missing", [](SoundTableProject& p) { QFile::remove(p.state.Project.SoundList()[1].LogName); },
                        [](const SoundTableProject&) {
                            // The same missing log that makes WriteInstrumentUsage return false in
                            // the usage test, seen here as the box it leads to in a full build.
                            return QStringLiteral("Error: could not create master instrument usage list.\r\nPossible "
                                                  "missing or corrupted log file for a MIDI sound.");
                        }},
        // Without its usage list the bank maker would make a database as if no instrument were played.
        DatabaseFailure{"usage_list_unwritable",
                        [](SoundTableProject& p) { ASSERT_TRUE(QDir().mkpath(p.bin(QStringLiteral("_tmp.use")))); },
                        kNoDatabase},
        DatabaseFailure{"bank_maker_fails", [](SoundTableProject&) {}, kNoDatabase, platform::MessageButtons::Ok, true},
        DatabaseFailure{"bank_maker_missing",
                        [](SoundTableProject& p) { QFile::remove(p.bin(QStringLiteral("bankmake"))); }, kNoDatabase}),
    [](const ::testing::TestParamInfo<DatabaseFailure>& info) { return std::string(info.param.name); });

}  // namespace
