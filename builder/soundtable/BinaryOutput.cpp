/*
 * Builds the binary form of the sound table and the constants that describe it. The checked sounds
 * are collected first, then each encoded file is parsed into bytes, given its offset and saved as
 * its own .kzb file. The main binary is put together from those same records: an optional lookup
 * table, the sounds in order and an optional closing zero size. Its file is opened at the start
 * but committed only at the end, and the two constant files follow after that.
 */
#include "builder/soundtable/BinaryOutput.h"

#include "builder/document/BuilderState.h"
#include "builder/document/Helpers.h"
#include "builder/document/ProjectFolders.h"
#include "builder/encoding/EncoderFiles.h"
#include "builder/soundtable/IncludeFiles.h"
#include "builder/soundtable/SoundDataBlocks.h"
#include "builder/soundtable/TextLines.h"
#include "platform/SaveFile.h"
#include "platform/TextLines.h"

#include <QScopeGuard>
#include <QFile>
#include <QStringList>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The lookup table's offsets and the size prefix are three bytes, the table's count two.
constexpr qint64 kMaxThreeByteValue = 0xFFFFFF;
// The largest count that two bytes can hold, 65535.
constexpr int kMaxTableCount = 0xFFFF;

// One checked sound on its way into the binary. The index is its place in the project's list,
// which counts from 1, and the offset runs from the start of the binary to the sound's first byte,
// its size prefix if there is one.
struct BinarySound {
    int index = 0;
    QString label;
    QByteArray prefixAndData;
    qint64 offset = 0;
};

// Writes the low byte first: 1014 is 0x0003F6 and becomes F6 03 00. Bits above the 24th are
// dropped, so sizes and offsets are checked against kMaxThreeByteValue beforehand.
QByteArray threeBytes(qint64 value)
{
    QByteArray bytes(3, '\0');
    bytes[0] = char(value & 0xFF);
    bytes[1] = char((value >> 8) & 0xFF);
    bytes[2] = char((value >> 16) & 0xFF);
    return bytes;
}

// Reads the data bytes of an encoded sound: every value after ".db1" on a line, each a byte. Markers of
// the methods used ("_USE_KZL_" and the like) are noted in the run. Fails when the file cannot be read or
// holds a value that is not a byte.
platform::Result<QByteArray> readEncodedBytes(const QString& path, BuilderState& state, BuildRun& run)
{
    const platform::Result<QStringList> lines = platform::ReadTextLines(path, platform::TextDecoding::Windows1252);
    if (!lines)
        return platform::fail(u"Error: unable to read "_s + lines.error());
    QByteArray bytes;
    BuildSettings noted = state.Project.Build();
    // The guard hands the noted encoder flags to the project on every way out from here, also when
    // a bad value stops the parse halfway. It works on a copy of the settings, which must be
    // declared before it to be alive when it runs.
    const auto noteEncoders = qScopeGuard([&] { state.Project.noteBuildEncoders(noted.UseKZL, noted.UseKZW); });
    for (const QString& line : *lines) {
        CollectMethodTag(line, run, noted);
        // Lines without data were still searched for a method tag above, so this test must stay
        // after that call.
        qsizetype data = line.indexOf(u".db1"_s);
        if (data < 0)
            continue;
        // Skips the four characters of ".db1" themselves.
        QStringView rest = QStringView(line).mid(data + 4);
        while (true) {
            // Each pass takes the number at the front and then moves just past the next comma.
            // After ".db1", the text " 12, 255,0" gives the bytes 12, 255 and 0, and the missing
            // fourth comma ends the line. The range is checked before the cast to char, which
            // would otherwise wrap 256 to 0.
            const qint64 value = RoundHalfEven(LeadingNumber(rest));
            if (value < 0 || value > 255)
                return platform::fail(u"Error: a value that is not a byte in "_s + path);
            bytes.append(char(int(value)));
            qsizetype comma = rest.indexOf(u',');
            if (comma < 0)
                break;
            rest = rest.mid(comma + 1);
        }
    }
    return bytes;
}

// The constants of every sound: its number in the table, or without a table its offset, then the count;
// with a table the offsets follow.
void writeConstants(const BuilderState& state, const BuildRun& run, const std::vector<BinarySound>& sounds,
                    bool pointerTable, const ConstantSyntax& syntax, TextLineWriter& out)
{
    // Table numbers count from 0 over the checked sounds only. With sounds 1 and 3 of the project
    // checked, their SND_ constants are 0 and 1, while sound.index still leads to the right
    // explanatory texts.
    for (std::size_t k = 0; k < sounds.size(); ++k) {
        const BinarySound& sound = sounds[k];
        const QString line = pointerTable ? syntax.constantLine(u"SND_"_s + sound.label, qint64(k))
                                          : syntax.constantLine(u"KZ_"_s + sound.label, sound.offset);
        WriteWithExplanatoryTexts(state, sound.index, line, syntax, out);
    }
    out.line();
    out.line(syntax.commentedLine(u"SNDNUM_"_s + run.symbol, qint64(sounds.size()), u"number of sounds"_s));
    out.line();
    if (pointerTable) {
        // With a table the offsets come as a second block. Without one the loop above has already
        // written them under the same KZ_ names.
        for (const BinarySound& sound : sounds)
            out.line(syntax.constantLine(u"KZ_"_s + sound.label, sound.offset));
        out.line();
    }
}

}  // namespace

platform::Status WriteBinaryOutputs(BuilderState& state, BuildRun& run)
{
    const bool pointerTable = isSet(state.Project.Build().PointerTable);
    const bool sizePrefix = isSet(state.Project.Build().SizePrefix);
    const QString binaryName = run.name + u".bin"_s;
    const QString encodedFolder = ProjectFolders::EncodedFolder(state);

    auto fail = [](const QString& line) { return BuildError(line, kBuildLogged); };

    run.appendLog(u"    creating "_s + run.name + u".BIN ..."_s);
    // Written whole or not at all, so a failed build never leaves a partial table behind.
    platform::SaveFile binaryFile(run.projectFolder + u'/' + binaryName);
    // Opened before any sound is read, so an output that cannot be created stops the build before
    // the .kzb files are touched.
    if (!binaryFile.open())
        return OutputNotCreated(binaryName, kBuildRefused);
    std::vector<BinarySound> sounds;
    // The list counts from 1, and its order becomes the order of the table, the data and the
    // constants.
    for (int i = 1; i <= state.Project.SoundList().upperBound(); ++i) {
        const SoundEntry& entry = state.Project.SoundList()[i];
        if (!isSet(entry.Checked))
            continue;
        // A hand-edited project must not put anything but a label into the generated symbols.
        if (!IsValidLabel(entry.LabelName))
            return fail(u"Error: \""_s + entry.LabelName + u"\" is not a valid label!"_s);
        sounds.push_back(BinarySound{i, entry.LabelName, {}, 0});
    }
    // Only the lookup table stores the count, so without it there is no such limit.
    if (pointerTable && sounds.size() > std::size_t(kMaxTableCount))
        return fail(u"Error: the lookup table cannot hold more than "_s + QString::number(kMaxTableCount)
                    + u" sounds!"_s);

    run.appendLog(u"    creating .KZB files..."_s);
    // Sound data starts behind the table: two bytes of count and three for each sound. With three
    // sounds the first offset is 2 + 9 = 11; without a table it is 0.
    qint64 offset = pointerTable ? 2 + 3 * qint64(sounds.size()) : 0;
    for (BinarySound& sound : sounds) {
        const QString baseName = SplitPath(state.Project.SoundList()[sound.index].CmpName, u"010"_s);
        const QString encodedPath = encodedFolder + u'/' + baseName + u".mca"_s;
        const platform::Result<QByteArray> data = readEncodedBytes(encodedPath, state, run);
        if (!data)
            return fail(data.error());
        if (sizePrefix) {
            if (data->size() > kMaxThreeByteValue)
                return fail(u"Error: the sound "_s + sound.label + u" is too large for its 3-byte size prefix!"_s);
            // The prefix gives the size of the data alone, without its own three bytes.
            sound.prefixAndData = threeBytes(data->size()) + *data;
        } else {
            sound.prefixAndData = *data;
        }
        // Only the start of a sound must fit in three bytes; the last one may run past that point.
        if (pointerTable && offset > kMaxThreeByteValue)
            return fail(u"Error: the sound "_s + sound.label + u" starts beyond the reach of a 3-byte offset!"_s);
        sound.offset = offset;
        // The prefix counts towards the next offset. If the first of three sounds starts at 11 and
        // has 1000 data bytes and a prefix, the second starts at 1014.
        offset += sound.prefixAndData.size();

        const QString soundFile = encodedFolder + u'/' + baseName + u".kzb"_s;
        // The old file goes first, so a failed write does not leave an earlier build's bytes to be
        // taken for this one's.
        QFile::remove(soundFile);
        if (platform::SaveFile file(soundFile); !file.saveWhole(sound.prefixAndData))
            return OutputNotWritten(soundFile, file.errorString());
        // The recorded size includes the prefix, so it matches the length of the .kzb file.
        state.Project.noteSound(sound.index)->BuildSize = qint32(sound.prefixAndData.size());
    }

    QByteArray binary;
    if (pointerTable) {
        // The count is also stored low byte first: 300 is 0x012C and becomes 2C 01.
        binary.append(char(sounds.size() & 0xFF));
        binary.append(char((sounds.size() >> 8) & 0xFF));
        for (const BinarySound& sound : sounds)
            binary.append(threeBytes(sound.offset));
    }
    // The offsets were added up in this same order and with these same bytes, so nothing may be
    // inserted or reordered here without changing that sum.
    for (const BinarySound& sound : sounds)
        binary.append(sound.prefixAndData);
    // Three zero bytes stand where the next size prefix would be, so a reader stepping from sound
    // to sound meets a size of zero after the last one.
    if (sizePrefix)
        binary.append(threeBytes(0));
    // Until the commit succeeds, an early return leaves the new binary unpublished.
    if (!binaryFile.write(binary) || !binaryFile.commit())
        return OutputNotWritten(binaryFile.path(), binaryFile.errorString());

    // Reached only once the binary is committed, so the constants are not written for a binary
    // that failed.
    for (const ConstantSyntax* syntax : {&kIncludeSyntax, &kHeaderSyntax}) {
        // Each syntax gets a fresh writer, otherwise the second file would repeat the first one's
        // lines.
        const auto lines = std::make_shared<TextLineWriter>();
        writeConstants(state, run, sounds, pointerTable, *syntax, *lines);
        // The user reads the log before its window goes, unlike after the linkable module's writers.
        if (platform::Status written =
                WriteSoundTableText(run, {{}, lines, syntax->extension},
                                    run.projectFolder + u'/' + run.name + syntax->extension, kBuildRefused);
            !written)
            return written;
    }
    return {};
}
