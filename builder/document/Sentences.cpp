/*
 * Turns a sentence, a sound whose comment text lists labels and silences, into a flat list of
 * entries and joins the named waves into one mono 16-bit preview wave. BuildSentenceWave drives
 * it: it resets the shared state, lets ExpandSentence split the text and resolve each label, then
 * appends the entries one by one and fills in the sizes in the header. The sample rate and the
 * visited marks live in BuilderState and carry over from one expansion to the next, so a reset
 * must come before each new one. The mode decides whether source or simulation waves are joined
 * and how strict label checks are.
 */
#include "builder/document/Sentences.h"

#include "builder/document/Helpers.h"
#include "builder/document/WaveFile.h"
#include "platform/LineEnd.h"
#include "platform/TextLines.h"

#include <QtEndian>
#include <limits>
#include <vector>

namespace {

// Silence is counted in units of this length; the sample counts below give the size of one unit at
// each preview rate, for example 64 samples at 8000 per second are 8 ms.
constexpr int kSilenceMilliseconds = 8;
constexpr int kSourceSilenceSamples = 176;
constexpr int kSilenceSamplesAt8000 = 64;
constexpr int kSilenceSamplesOther = 128;
constexpr int kCopyBlockSamples = 256;
constexpr qint16 kSourcePreviewRate = 22050;
constexpr qint16 kDefaultPreviewRate = 8000;
// A preview silence is written in one piece; longer ones are refused rather than filling the disk.
constexpr qint64 kMaxPreviewSilenceUnits = 32767;

// Sound indexes are 1-based and the upper bound is itself a valid index.
bool isSentenceIndex(const BuilderState& state, int index)
{
    return index >= 1 && index <= state.Project.SoundList().upperBound();
}

platform::Error sentenceError(const QString& text) { return platform::fail(kSentenceErrorTitle, text); }

// A failure with nothing to tell.
platform::Error quietFailure() { return platform::fail(QString()); }

// Commas and control characters, line ends and tabs included, separate entries, and a '#' or ';'
// hides the rest of its line. "hello,world #note" followed by a new line and "bye" gives hello,
// world and bye. Runs of separators yield no empty entries.
QStringList tokenize(const QString& definition)
{
    QString kept;
    kept.reserve(definition.size());
    for (qsizetype i = 0; i < definition.size(); ++i) {
        const QChar c = definition.at(i);
        if (c == u'#' || c == u';') {
            // Stops on the line end or past the text; the outer loop then steps over the line end,
            // for which the space added below stands in.
            while (i < definition.size() && definition.at(i) != u'\r' && definition.at(i) != u'\n')
                ++i;
            kept += u' ';
        } else if (c == u',' || c.unicode() < 32) {
            kept += u' ';
        } else {
            kept += c;
        }
    }
    return kept.split(u' ', Qt::SkipEmptyParts);
}

// Source playback uses a fixed rate and leaves SentenceRate alone; the other modes take the rate
// from the sounds.
bool isRateMode(SentenceMode mode) { return mode != SentenceMode::PlaySource; }

}  // namespace

// A rate of 0 means that no sound has fixed it yet. Leftover visited marks would make
// ExpandSentence refuse a sentence as recursive, so both are cleared together.
void ResetSentenceState(BuilderState& state)
{
    state.SentenceRate = 0;
    state.Project.clearVisits();
}

// Rounds to the nearest unit, a half going to the even count: 12 ms is 1.5 units and gives 2, 20
// ms is 2.5 units and also gives 2. Any positive length gives at least one unit, so 3 ms is not
// lost, while zero or less gives none.
qint32 SilenceUnits(qint32 milliseconds)
{
    if (milliseconds <= 0)
        return 0;
    qint32 units = milliseconds / kSilenceMilliseconds;
    const qint32 rest = milliseconds % kSilenceMilliseconds;
    if (rest > kSilenceMilliseconds / 2 || (rest == kSilenceMilliseconds / 2 && (units & 1) != 0))
        ++units;
    return std::max(units, 1);
}

void InsertToken(QStringList& list, int position, const QString& text) { list.insert(position, text); }

// Expects a token that starts with '$', which the caller has tested. A lone '$' is refused, and
// checking for digits first also refuses a sign that toInt alone would accept; "$0" is legal and
// later writes nothing.
platform::Status CheckSilenceToken(const BuilderState& state, const QString& token, int sentence)
{
    bool valid = token.size() > 1;
    for (qsizetype i = 1; valid && i < token.size(); ++i)
        valid = token.at(i) >= u'0' && token.at(i) <= u'9';
    // A length past a 32-bit number is refused like any other illegal value.
    if (valid)
        token.mid(1).toInt(&valid);
    if (!valid)
        return sentenceError(QStringLiteral("Error: illegal silence value in sentence ") + DisplayLabel(state, sentence)
                             + QStringLiteral(":") + kCrLf + QStringLiteral(" --> ") + token);
    return {};
}

// `rate` is both input and output: the first compressed sound accepted sets it while it is 0, and
// later sounds must match it. `sentence` serves only to name the sentence in error messages.
platform::Result<int> ResolveSentenceLabel(const BuilderState& state, const QString& token, int sentence, qint16& rate,
                                           SentenceMode mode)
{
    int candidate = 0;
    int matches = 0;
    bool marked = false;
    for (int i = 1; i <= state.Project.SoundList().upperBound(); ++i) {
        const SoundEntry& sound = state.Project.SoundList()[i];
        if (sound.LabelName != token)
            continue;
        ++matches;
        if (matches == 1) {
            candidate = i;
            marked = isSet(sound.Checked);
        } else if (isSet(sound.Checked)) {
            // With duplicate labels the last check-marked one wins: for matches at 3, 7 and 9 with
            // 7 and 9 marked, the result is 9. A label that occurs once needs no mark to be chosen
            // here.
            candidate = i;
            marked = true;
        }
    }

    QString error;
    if (matches == 0) {
        error = QStringLiteral("unknown label referenced in sentence");
    } else if (matches > 1 && !marked) {
        error = QStringLiteral("multiple instances of this label exist, ") + kCrLf
                + QStringLiteral("but none are check-marked, in sentence");
    } else {
        const SoundEntry& sound = state.Project.SoundList()[candidate];
        // A nested sentence is returned before the compression, rate and check-mark tests, since
        // its own entries go through them when it is expanded.
        if (sound.Type == SoundSentence)
            return candidate;
        if (sound.Type == SoundMidi) {
            error = QStringLiteral("MIDI sound referenced in sentence");
        } else if (sound.Type == SoundVoiceOver) {
            error = QStringLiteral("Voice-over sound referenced in sentence");
        } else if (mode == SentenceMode::PlaySource) {
            return candidate;
        } else if (!isSet(sound.CmpCurrent)) {
            error = QStringLiteral("uncompressed sound referenced in sentence");
        } else if (rate != 0 && rate != sound.CmpRate) {
            error = QStringLiteral("mixed sample rates in sentence");
        } else {
            if (rate == 0)
                rate = sound.CmpRate;
            // Playing compressed sounds does not need the check mark; the remaining mode does.
            if (mode == SentenceMode::PlayCompressed || isSet(sound.Checked))
                return candidate;
            error = QStringLiteral("a sound to be included in build is not check-marked, in sentence");
        }
    }
    return sentenceError(QStringLiteral("Error: ") + error + QLatin1Char(' ') + DisplayLabel(state, sentence)
                         + QStringLiteral(":") + kCrLf + QStringLiteral(" --> ") + token);
}

// Entries are sound indexes, "$" with a count of silence units, or an empty string where a nested
// sentence begins. If hello is sound 2 and sub is a sentence holding only bye, sound 3, then
// "hello $20 sub" becomes "2", "$2", "", "3". The outermost sentence adds no empty entry.
platform::Result<QStringList> ExpandSentence(BuilderState& state, int index, SentenceMode mode)
{
    // A nested sentence is expanded where it stands, its definition's entries following its empty entry. The
    // sentences being expanded are kept on a list of our own rather than the call stack, so any depth of
    // nesting the project can hold is expanded.
    struct Expanding {
        QStringList tokens;
        int sentence = 0;
        qsizetype next = 0;
    };
    std::vector<Expanding> open;
    // Marks the sentence as visited and opens its definition, or tells why it cannot be expanded.
    const auto enter = [&](int sound) -> platform::Status {
        // The index is checked before anything of the sound is read.
        if (!isSentenceIndex(state, sound))
            return quietFailure();
        const SoundEdit sentenceEdit = state.Project.noteSound(sound);
        SoundEntry& sentence = *sentenceEdit;
        if (isSet(sentence.Visited))
            return sentenceError(
                QStringLiteral("Error: recursive sentence definition or sentence used more than once in sentence ")
                + DisplayLabel(state, sound));
        // The mark stays after the sentence has been expanded, so using one twice side by side is
        // refused just like a cycle. This also bounds the loop below, as each sentence can be
        // opened only once.
        sentence.Visited = kFlagTrue;
        if (sentence.Type != SoundSentence)
            return quietFailure();
        open.push_back({tokenize(sentence.Comment), sound, 0});
        return {};
    };

    if (const platform::Status entered = enter(index); !entered)
        return entered.failure();
    QStringList expanded;
    while (!open.empty()) {
        Expanding& current = open.back();
        if (current.next >= current.tokens.size()) {
            // Back in the enclosing sentence, `next` already points behind the label that opened
            // this one.
            open.pop_back();
            continue;
        }
        const QString token = current.tokens.at(current.next++);
        const int sentence = current.sentence;
        if (token.startsWith(u'$')) {
            if (const platform::Status silence = CheckSilenceToken(state, token, sentence); !silence)
                return silence.failure();
            expanded << QLatin1Char('$') + QString::number(SilenceUnits(token.mid(1).toInt()));
            continue;
        }
        // The shared rate is passed by reference, so sounds at every nesting depth are held to one
        // rate.
        const platform::Result<int> resolved = ResolveSentenceLabel(state, token, sentence, state.SentenceRate, mode);
        if (!resolved)
            return resolved.failure();
        const int sound = *resolved;
        if (state.Project.SoundList()[sound].Type != SoundSentence) {
            expanded << QString::number(sound);
            continue;
        }
        // `current` is not used after this: opening the nested sentence may move the list.
        expanded << QString();
        if (const platform::Status entered = enter(sound); !entered)
            return entered.failure();
    }
    return expanded;
}

// Returns the number of bytes written. An entry that names no usable sound or wave adds nothing
// and counts as 0, whereas a read error is a failure that ends the build.
platform::Result<qint64> AppendSentenceToken(const BuilderState& state, const QString& entry, QFile& output,
                                             SentenceMode mode)
{
    if (entry.isEmpty())
        return 0;
    if (entry.startsWith(u'$')) {
        const qint64 units = entry.mid(1).toLongLong();
        const int unitSamples = !isRateMode(mode)                           ? kSourceSilenceSamples
                                : state.SentenceRate == kDefaultPreviewRate ? kSilenceSamplesAt8000
                                                                            : kSilenceSamplesOther;
        // Each sample takes two bytes, and zero bytes are silence in 16-bit PCM.
        const QByteArray unit(unitSamples * 2, '\0');
        qint64 written = 0;
        for (qint64 n = 0; n < units; ++n) {
            if (output.write(unit) != unit.size())
                return written;
            written += unit.size();
        }
        return written;
    }

    bool isNumber = false;
    const int index = entry.toInt(&isNumber);
    if (!isNumber || index < 1 || index > state.Project.SoundList().upperBound())
        return 0;
    const SoundEntry& sound = state.Project.SoundList()[index];
    const QString& path = isRateMode(mode) ? sound.SimName : sound.SrcName;
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly))
        return 0;
    // A wave whose read fails part-way is no shorter sound.
    const auto readFailed = [&path](const QString& reason) {
        return sentenceError(QStringLiteral("Error: unable to read %1: %2").arg(path, reason));
    };
    const platform::Result<QByteArray> headerBytes = platform::ReadUpTo(input, WaveFileHeader::kSizeOnDisk);
    if (!headerBytes)
        return readFailed(headerBytes.error());
    WaveFileHeader header;
    if (!header.decode(*headerBytes))
        return 0;
    // The RIFF header takes 12 bytes and the format chunk's own header 8, so the next chunk starts
    // at 20 plus the format size, 36 for the usual 16. The 64-bit position keeps large chunk sizes
    // from overflowing.
    qint64 position = 20 + qint64(header.FmtSize);
    while (input.seek(position)) {
        const platform::Result<QByteArray> chunkBytes = platform::ReadUpTo(input, ChunkHeader::kSizeOnDisk);
        if (!chunkBytes)
            return readFailed(chunkBytes.error());
        ChunkHeader chunk;
        if (!chunk.decode(*chunkBytes))
            return 0;
        if (!chunk.is("data")) {
            position += qint64(chunk.ChunkSize) + ChunkHeader::kSizeOnDisk;
            continue;
        }
        // An odd byte count is rounded to an even number of samples: 7 bytes give 4 samples, 5
        // bytes give 2.
        qint64 samples = chunk.ChunkSize / 2;
        if ((chunk.ChunkSize & 1) != 0 && (samples & 1) != 0)
            ++samples;
        qint64 copied = 0;
        while (copied < samples) {
            const qint64 block = std::min<qint64>(kCopyBlockSamples, samples - copied);
            const platform::Result<QByteArray> bytes = platform::ReadUpTo(input, block * 2);
            if (!bytes)
                return readFailed(bytes.error());
            // Drops a trailing odd byte so that the samples of the next entry stay aligned; a
            // short block also ends the copy.
            const qint64 whole = bytes->size() / 2 * 2;
            if (whole == 0 || output.write(bytes->constData(), whole) != whole)
                break;
            copied += whole / 2;
            if (whole < block * 2)
                break;
        }
        return copied * 2;
    }
    return 0;
}

platform::Status BuildSentenceWave(BuilderState& state, const QString& path, int index, SentenceMode mode)
{
    ResetSentenceState(state);
    const platform::Result<QStringList> expansion = ExpandSentence(state, index, mode);
    if (!expansion)
        return expansion.failure();
    const QStringList& expanded = *expansion;
    // No rate was fixed when the sentence holds only silences or plays source waves. The default
    // must be set before the appending below, which sizes silences by it.
    if (state.SentenceRate == 0)
        state.SentenceRate = kDefaultPreviewRate;
    // Checks each entry, not their sum, and runs before the old file is removed, so a sentence
    // refused up to here leaves the file at `path` as it was.
    for (const QString& entry : expanded) {
        if (entry.startsWith(u'$') && entry.mid(1).toLongLong() > kMaxPreviewSilenceUnits)
            return quietFailure();
    }

    QFile::remove(path);
    QFile output(path);
    if (!output.open(QIODevice::WriteOnly))
        return quietFailure();
    const quint32 rate = isRateMode(mode) ? quint32(state.SentenceRate) : quint32(kSourcePreviewRate);
    const WaveFileHeader header = WaveFileHeader::monoPcm16(rate);
    ChunkHeader data;
    std::copy_n("data", 4, data.ChunkId);
    // The sizes are not known yet; this reserves their place in the header until the samples are
    // written.
    if (output.write(header.encode() + data.encode()) != WaveFileHeader::kSizeOnDisk + ChunkHeader::kSizeOnDisk)
        return quietFailure();

    for (const QString& entry : expanded) {
        if (const platform::Result<qint64> appended = AppendSentenceToken(state, entry, output, mode); !appended)
            return appended.failure();
    }

    // The RIFF size leaves out the first 8 bytes and the data size the whole 44-byte header. A
    // lone "$2" at 8000 writes 256 bytes of samples, so a length of 300 gives 292 and 256.
    const qint64 length = output.size();
    char field[4];
    qToLittleEndian(quint32(length - 8), field);
    if (!output.seek(4) || output.write(field, 4) != 4)
        return quietFailure();
    qToLittleEndian(quint32(length - 44), field);
    if (!output.seek(40) || output.write(field, 4) != 4)
        return quietFailure();
    output.close();
    // Closing flushes buffered data, so a failure of that last write shows only now.
    if (output.error() != QFileDevice::NoError)
        return quietFailure();
    return {};
}

// The list starts with an empty string, so the first comment is at position 1, and a bad index
// returns just that entry. Only '#' comments are gathered, without the '#' and untrimmed; those
// opened by ';' are not.
QStringList CollectSentenceComments(const BuilderState& state, int index)
{
    QStringList comments{QString()};
    if (index < 1 || index > state.Project.SoundList().upperBound())
        return comments;
    const QString& text = state.Project.SoundList()[index].Comment;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) != u'#') {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < text.size() && text.at(end) != u'\r' && text.at(end) != u'\n')
            ++end;
        comments << text.mid(i + 1, end - i - 1);
        // Skips one line-end character; the '\n' of a "\r\n" pair is passed over by the next
        // round.
        i = end + 1;
    }
    return comments;
}
