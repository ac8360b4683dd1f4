/*
 * Checks that a read error in the middle of an input file ends a build step with an error and is
 * not taken for the end of the file. A test prepares a project, or a lone hex file, puts a
 * ScopedFailingRead on one path and runs the real writer or loader. It then looks at the result,
 * at the message box or log, and in the first test at the source written so far. The failing read
 * has to stay in scope until the writer or loader has returned.
 */
#include "SoundTableProject.h"

#include "builder/soundtable/BinaryOutput.h"
#include "builder/soundtable/IntelHex.h"
#include "builder/soundtable/LinkableModule.h"
#include "support/FullDisk.h"
#include "support/PrintQString.h"

namespace {

// A file the bank maker made, read part-way: the build never puts what was read before the failure into
// the source as if it were the whole database.
TEST(BuildFailingRead, ABankMakerFileReadPartWayEndsTheSourceAndNamesTheFileAndTheReason)
{
    for (const char* made : {"_tmp.mca", "_tmp.log"}) {
        SCOPED_TRACE(made);
        SoundTableProject p;
        // The INST lines have to stand between NOTESCAN and BANKMAKE. WriteInstrumentUsage fails
        // on a log without that section, and the build would then end with the usage list's
        // message instead of the one expected below.
        SoundTableProject::writeFile(p.project(QStringLiteral("tune.log")),
                                     {QStringLiteral("NOTESCAN"), QStringLiteral("INST piano"),
                                      QStringLiteral("  notes piano"), QStringLiteral("BANKMAKE")});
        const SoundEdit tune =
            p.addSound(SoundMidi, QStringLiteral("TUNE"), {QStringLiteral("#label#:"), QStringLiteral("    .dcb 1")});
        tune->LogName = p.project(QStringLiteral("tune.log"));
        SoundTableProject::writeFile(p.project(QStringLiteral("flute.zon")), {});
        p.state.Project.insertInstrument(1, {p.project(QStringLiteral("flute.zon")), kFlagTrue, kFlagFalse});
        const QString file = p.bin(QString::fromLatin1(made));
        // Set up before the build, on a path that the bank maker fills only while the build runs.
        ScopedFailingRead failing(file, 8);
        // Where the failure cannot be arranged the build would read normally and succeed, so the
        // test is skipped. The skip leaves the whole test, not just this row.
        if (!failing.error().isEmpty())
            GTEST_SKIP() << failing.error().toStdString();

        EXPECT_EQ(p.told(WriteSoundTableSource(p.state, p.run, p.bin(QStringLiteral("TEMP.MCA")))), WriteEnd::Failed);
        ASSERT_EQ(p.ui.messages().size(), 1u);
        EXPECT_EQ(p.ui.messages()[0].text, QStringLiteral("Error: unable to make combined instrument database"));
        EXPECT_TRUE(p.log.contains(file + QStringLiteral(": Input/output error"))) << p.log.join(u'\n').toStdString();
        const QString source = readCrLfText(p.bin(QStringLiteral("TEMP.MCA")));
        // The source file does exist after the failure, so it must hold neither the comment that
        // heads the database nor the label that starts it.
        EXPECT_FALSE(source.contains(QStringLiteral("; instru"))) << source.toStdString();
        EXPECT_FALSE(source.contains(QStringLiteral("MIDTBL_DEMO:"))) << source.toStdString();
    }
}

// An encoded file read part-way is no shorter sound: the build tells the sound, the file and the system's
// reason, in a box for the linkable module and in the log for the binary table.
TEST(BuildFailingRead, AnEncodedFileReadPartWayIsToldWithTheFileAndTheReason)
{
    struct Row {
        const char* name;
        SoundType type;
        QStringList data;
        QString cmpType;
        bool binary;
    };
    const QStringList labelled{QStringLiteral("#label#:"), QStringLiteral("    .db1 1, 2, 3")};
    const Row rows[] = {
        {"speech", SoundSpeech, SoundTableProject::speechData(), QString(), false},
        {"MIDI", SoundMidi, labelled, QString(), false},
        {"voice-over", SoundVoiceOver, labelled, QStringLiteral("4-BIT NL"), false},
        {"binary table", SoundSpeech, SoundTableProject::speechData(), QString(), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SoundTableProject p;
        // CmpName is the path of the encoded file, taken from the new sound so that the failure
        // hits exactly this file.
        const QString file = p.addSound(row.type, QStringLiteral("BROKEN"), row.data, row.cmpType)->CmpName;
        ScopedFailingRead failing(file, 10);
        if (!failing.error().isEmpty())
            GTEST_SKIP() << failing.error().toStdString();

        // The binary table reports in the log and opens no box to compare, so this row ends here.
        if (row.binary) {
            EXPECT_EQ(p.told(WriteBinaryOutputs(p.state, p.run)), WriteEnd::Failed);
            EXPECT_TRUE(p.log.contains(QStringLiteral("Error: unable to read %1: Input/output error").arg(file)))
                << p.log.join(u'\n').toStdString();
            continue;
        }
        EXPECT_EQ(p.told(WriteSoundTableSource(p.state, p.run, p.bin(QStringLiteral("TEMP.MCA")))), WriteEnd::Failed);
        ASSERT_EQ(p.ui.messages().size(), 1u);
        EXPECT_EQ(p.ui.messages()[0].text,
                  QStringLiteral("Error: unable to process sound 'BROKEN'!\r\n%1: Input/output error").arg(file));
    }
}

TEST(IntelHexFailingRead, AHexFileReadPartWayIsNoShorterImage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DEMO.hex"));
    SoundTableProject::writeFile(path, {QStringLiteral(":0100100001EE"), QStringLiteral(":00000001FF")});
    // The first record has 13 characters, 15 with a two-character line end. What comes before that
    // point is a valid record, so only the reported error can tell this file from a short one.
    ScopedFailingRead failing(path, 15);
    if (!failing.error().isEmpty())
        GTEST_SKIP() << failing.error().toStdString();
    QByteArray image;
    const platform::Result<HexExtent> loaded = LoadIntelHex(path, image);
    EXPECT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error(), QStringLiteral("Error: unable to read DEMO.hex: Input/output error"));
}

}  // namespace
