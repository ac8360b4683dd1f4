#include "builder/soundtable/SoundDataBlocks.h"

#include "builder/document/BuilderState.h"
#include "builder/document/Helpers.h"
#include "builder/encoding/CompressionMethods.h"
#include "builder/encoding/EncoderFiles.h"
#include "builder/encoding/LipSyncFile.h"
#include "builder/soundtable/TextLines.h"
#include "platform/LineEnd.h"
#include "platform/TextLines.h"
#include "platform/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringBuilder>
#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace {

const QString kLabelLine = QStringLiteral("#label#:");
const QString kLabelMark = QStringLiteral("#label#");
const QString kUseMarker = QStringLiteral("_USE_");
const QString kLoop = QStringLiteral("LOOP");

bool isConst(const BuilderState& state) { return state.Project.Build().AddressSpace == QLatin1String("CONST"); }

// The linker line that places a CONST segment above the bottom or below the top address.
QString constPlacement(const BuilderState& state, const QString& segment)
{
    if (isSet(state.Project.Build().TopDown))
        return QStringLiteral(".lnkcmd '-S CONST(") + segment + QLatin1Char('<') + state.Project.Build().LinkAddressTop
               + QStringLiteral(")'");
    return QStringLiteral(".lnkcmd '-S CONST(") + segment + QLatin1Char('>') + state.Project.Build().LinkAddressBottom
           + QStringLiteral(")'");
}

// Opens a CONST segment of its own for a sound's data, placed as the build's addresses say.
void openConstSegment(SourceWriting& writing, const QString& name)
{
    writing.out.line();
    writing.out.line(QStringLiteral("    .RSEG ") + name + QStringLiteral(", const"));
    writing.out.line(constPlacement(writing.state, name));
}

// `reason` names the file that could not be read and the system's reason, on a line of its own.
platform::Error soundFailed(const SourceWriting& writing, int index, const QString& reason = QString())
{
    QString text = QStringLiteral("Error: unable to process sound %1!").arg(DisplayLabel(writing.state, index));
    if (!reason.isEmpty())
        text += kCrLf + reason;
    return BuildError(text);
}

// Searched for in the encoder's bytes; std::string_view finds them with memchr, Qt's byte search compares
// every byte.
constexpr std::string_view kLabelLineBytes("#label#:");
constexpr std::string_view kUseMarkerBytes("_USE_");
constexpr std::string_view kEndBytes(".end");

// The line of `text` that holds the byte at `at`, without its line end; `next` is where the next line starts.
std::string_view lineAround(std::string_view text, std::size_t at, std::size_t& next)
{
    const std::size_t newline = at == 0 ? std::string_view::npos : text.rfind('\n', at - 1);
    const std::size_t start = newline == std::string_view::npos ? 0 : newline + 1;
    const std::size_t end = std::min(text.find('\n', at), text.size());
    next = end == text.size() ? end : end + 1;
    std::string_view line = text.substr(start, end - start);
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

QString lineText(std::string_view line)
{
    return platform::decodeWindows1252(QByteArray(line.data(), qsizetype(line.size())));
}

// The lines of a MIDI or voice-over sound's encoded file.
platform::Result<QStringList> encodedLines(const SourceWriting& writing, int index)
{
    platform::Result<QStringList> lines =
        platform::ReadTextLines(writing.state.Project.SoundList()[index].CmpName, platform::TextDecoding::Windows1252);
    if (!lines)
        return soundFailed(writing, index, lines.error());
    return lines;
}

// The comment lines that name a sound's source file and its date.
void writeSourceLines(TextLineWriter& out, const SoundEntry& sound)
{
    out.line(QStringLiteral("; source file = ") + CommentText(sound.SrcName));
    out.line(QStringLiteral("; source date/time = ") + BuildDateTimeText(sound.SrcDateTime));
}

// The index of the first line holding the label line, or -1.
int labelLineIndex(const QStringList& lines)
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(kLabelLine))
            return i;
    return -1;
}

QString floatText(float value) { return QString::number(double(value), 'g', 7); }

QString dynamicRangeText(qint16 value)
{
    if (value == 0)
        return QStringLiteral("None");
    return value == 1 ? QStringLiteral("Typical") : QStringLiteral("Max");
}

}  // namespace

QString BuildDateTimeText(const QDateTime& dateTime, const QLocale& locale)
{
    QString text = locale.toString(dateTime.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                   + locale.toString(dateTime.time(), QLocale::ShortFormat);
    // Newer locale data puts a narrow no-break space before AM/PM, which the text files cannot hold.
    text.replace(QChar(0x202F), QLatin1Char(' '));
    // Korean, Greek, Arabic or Persian dates, for example, hold letters or digits the text files cannot.
    if (!platform::encodeWindows1252(text))
        return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return text;
}

void CollectMethodTag(const QString& line, BuildRun& run, BuildSettings& settings)
{
    const qsizetype at = line.indexOf(kUseMarker);
    if (at < 0)
        return;
    const QString tag = line.mid(at + kUseMarker.size(), 4);
    if (tag == QLatin1String("KZL_")) {
        settings.UseKZL = kFlagTrue;
        run.UsedKZL = true;
    } else if (tag == QLatin1String("KZW_")) {
        settings.UseKZW = kFlagTrue;
        run.UsedKZW = true;
    } else if (tag == QLatin1String("KZM_")) {
        run.UsedKZM = true;
    } else if (tag == QLatin1String("KZH_")) {
        run.UsedKZH = true;
    } else if (tag == QLatin1String("PCM_")) {
        run.UsedPCM = true;
    }
}

bool ContainsEndDirective(const QString& line, Qt::CaseSensitivity caseSensitivity)
{
    const QLatin1String end(".end");
    // The directive stands alone: a word character of ASCII or a dot beside it makes it part of a longer name.
    const auto joinsWord = [&line](qsizetype at) {
        if (at < 0 || at >= line.size())
            return false;
        const char16_t beside = line[at].unicode();
        return beside < 0x80 && (QChar(beside).isLetterOrNumber() || beside == u'_' || beside == u'.');
    };
    for (qsizetype at = line.indexOf(end, 0, caseSensitivity); at >= 0; at = line.indexOf(end, at + 1, caseSensitivity))
        if (!joinsWord(at - 1) && !joinsWord(at + end.size()))
            return true;
    return false;
}

QString NumberLoopLabels(const QString& line, qint32& counter)
{
    // Also inside longer words, so two sounds' labels such as LOOP_A never meet in one source.
    if (line.startsWith(kLoop))
        return kLoop + QString::number(++counter) + line.mid(kLoop.size());
    QString numbered = line;
    return numbered.replace(kLoop, kLoop + QString::number(counter));
}

platform::Status EmitSpeechSound(SourceWriting& writing, int index, int segment)
{
    const SoundEntry& sound = writing.state.Project.SoundList()[index];
    TextLineWriter& out = writing.out;
    // The volume-scaled copy is made in memory: the work file would only be written and read back.
    const platform::Result<LipSyncEntries> sync = SyncEntriesToEmbed(sound.SyncName);
    if (!sync)
        return BuildError(sync.error());
    const platform::Result<QByteArray> scaled = VolumeFactoredText(sound.CmpName, sound.Volume, *sync);
    if (!scaled) {
        if (scaled.failure().code == kVolumeInputUnread)
            return soundFailed(writing, index, scaled.error());
        if (!scaled.error().isEmpty())
            return BuildError(QStringLiteral("Error: ") + scaled.error());
        return soundFailed(writing, index);
    }
    // The encoder's lines after the label line go over as bytes: only the few that may hold a tag or the end
    // are read as text.
    const std::string_view text(scaled->constData(), std::size_t(scaled->size()));
    const std::size_t labelAt = text.find(kLabelLineBytes);
    if (labelAt == std::string_view::npos)
        return soundFailed(writing, index);
    std::size_t blockStart = 0;
    lineAround(text, labelAt, blockStart);
    // The block ends before the first line that ends the sound; that line's tag still counts.
    std::size_t blockEnd = text.size();
    std::size_t tagsEnd = text.size();
    for (std::size_t from = blockStart, at; (at = text.find(kEndBytes, from)) != std::string_view::npos;) {
        const std::string_view line = lineAround(text, at, from);
        if (ContainsEndDirective(lineText(line), Qt::CaseSensitive)) {
            blockEnd = std::size_t(line.data() - text.data());
            tagsEnd = from;
            break;
        }
    }
    const std::string_view tagged = text.substr(0, tagsEnd);
    for (std::size_t from = blockStart, at; (at = tagged.find(kUseMarkerBytes, from)) != std::string_view::npos;)
        CollectMethodTag(lineText(lineAround(tagged, at, from)), writing.run, writing.settings);
    if (isConst(writing.state))
        openConstSegment(writing, QStringLiteral("SegKZ_") + QString::number(segment));
    // The comments hold only what the code page has and the label is a plain symbol: the lines go to the
    // writer as one text, made without format strings.
    QString header;
    header.reserve(512);
    header += kCrLf;
    header += QStringLiteral("; ") % CommentText(CompressionDisplayName(sound.CmpType, sound.CmpRate)) % kCrLf;
    header += QStringLiteral("; ") % QString::number(sound.CmpSize) % QStringLiteral(" bytes   ")
              % floatText(sound.CmpBPS) % QStringLiteral(" bps") % kCrLf;
    header += QStringLiteral("; dynamic range compression = ") % dynamicRangeText(sound.DynRangeCmp) % kCrLf;
    header += QStringLiteral("; silence detection = ")
              % (isSet(sound.SilThresholding) ? QStringLiteral("True") : QStringLiteral("False")) % kCrLf;
    header += QStringLiteral("; source file = ") % CommentText(sound.SrcName) % kCrLf;
    header += QStringLiteral("; source date/time = ") % BuildDateTimeText(sound.SrcDateTime) % kCrLf;
    header += kCrLf;
    header += QStringLiteral("KZ_") % sound.LabelName % QLatin1Char(':');
    out.line(header);
    // The volume step ends every line in CR LF, so the block is already as the source needs it.
    out.encodedLines(QByteArrayView(text.data() + blockStart, qsizetype(blockEnd - blockStart)));
    out.line();
    return {};
}

platform::Status EmitMidiSound(SourceWriting& writing, int index)
{
    const SoundEntry& sound = writing.state.Project.SoundList()[index];
    TextLineWriter& out = writing.out;
    const platform::Result<QStringList> lines = encodedLines(writing, index);
    if (!lines)
        return lines.failure();
    const int start = labelLineIndex(*lines);
    if (start < 0)
        return soundFailed(writing, index);
    if (isConst(writing.state))
        openConstSegment(writing, QStringLiteral("SegMID_") + sound.LabelName);
    out.line();
    writeSourceLines(out, sound);
    out.line();
    out.line(QStringLiteral("MID_%1:").arg(sound.LabelName));
    for (int i = start + 1; i < lines->size(); ++i) {
        if (ContainsEndDirective((*lines)[i], Qt::CaseInsensitive))
            break;
        out.line((*lines)[i]);
    }
    out.line();
    return {};
}

platform::Status EmitVoiceOverSound(SourceWriting& writing, int index)
{
    const SoundEntry& sound = writing.state.Project.SoundList()[index];
    TextLineWriter& out = writing.out;
    const platform::Result<QStringList> lines = encodedLines(writing, index);
    if (!lines)
        return lines.failure();
    out.line();
    out.line(QStringLiteral("    .RSEG SegVOM_%1, const").arg(sound.LabelName));
    out.line();
    out.line(QStringLiteral("; encoding type = ") + CommentText(sound.CmpType));
    writeSourceLines(out, sound);
    int i = 0;
    for (; i < lines->size() && !(*lines)[i].contains(kLabelLine); ++i)
        if ((*lines)[i].contains(QLatin1String(".align"), Qt::CaseInsensitive))
            out.line((*lines)[i]);
    if (i == lines->size())
        return soundFailed(writing, index);
    const QString symbol = QStringLiteral("VOM_") + sound.LabelName;
    out.line();
    out.line(symbol + QLatin1Char(':'));
    for (++i; i < lines->size(); ++i) {
        QString line = NumberLoopLabels((*lines)[i], writing.run.LoopLabelCounter);
        const qsizetype mark = line.indexOf(kLabelMark);
        if (mark >= 0)
            line.replace(mark, kLabelMark.size(), symbol);
        else if (ContainsEndDirective(line, Qt::CaseInsensitive))
            break;
        out.line(line);
    }
    out.line();
    return {};
}
