#include "SoundTableProject.h"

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
        SoundTableProject::writeFile(p.project(QStringLiteral("tune.log")),
                                     {QStringLiteral("NOTESCAN"), QStringLiteral("INST piano"),
                                      QStringLiteral("  notes piano"), QStringLiteral("BANKMAKE")});
        const SoundEdit tune =
            p.addSound(SoundMidi, QStringLiteral("TUNE"), {QStringLiteral("#label#:"), QStringLiteral("    .dcb 1")});
        tune->LogName = p.project(QStringLiteral("tune.log"));
        SoundTableProject::writeFile(p.project(QStringLiteral("flute.zon")), {});
        p.state.Project.insertInstrument(1, {p.project(QStringLiteral("flute.zon")), kFlagTrue, kFlagFalse});
        const QString file = p.bin(QString::fromLatin1(made));
        ScopedFailingRead failing(file, 8);
        if (!failing.error().isEmpty())
            GTEST_SKIP() << failing.error().toStdString();

        EXPECT_EQ(p.told(WriteSoundTableSource(p.state, p.run, p.bin(QStringLiteral("TEMP.MCA")))), WriteEnd::Failed);
        ASSERT_EQ(p.ui.messages().size(), 1u);
        EXPECT_EQ(p.ui.messages()[0].text, QStringLiteral("Error: unable to make combined instrument database"));
        EXPECT_TRUE(p.log.contains(file + QStringLiteral(": Input/output error"))) << p.log.join(u'\n').toStdString();
        const QString source = readCrLfText(p.bin(QStringLiteral("TEMP.MCA")));
        EXPECT_FALSE(source.contains(QStringLiteral("; instru"))) << source.toStdString();
        EXPECT_FALSE(source.contains(QStringLiteral("MIDTBL_DEMO:"))) << source.toStdString();
    }
}

TEST(IntelHexFailingRead, AHexFileReadPartWayIsNoShorterImage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DEMO.hex"));
    SoundTableProject::writeFile(path, {QStringLiteral(":0100100001EE"), QStringLiteral(":00000001FF")});
    ScopedFailingRead failing(path, 15);
    if (!failing.error().isEmpty())
        GTEST_SKIP() << failing.error().toStdString();
    QByteArray image;
    const platform::Result<HexExtent> loaded = LoadIntelHex(path, image);
    EXPECT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error(), QStringLiteral("Error: unable to read DEMO.hex: Input/output error"));
}

}  // namespace
