/*
 * Feeds wave files built in memory to CheckWaveFile and checks what it accepts and what it
 * reports: whether the file was found, its rate, sample count and time, and a titled error when it
 * is refused. Small helpers assemble the bytes from a description of the format and chunks,
 * including deliberately wrong sizes. The fixture writes them to a temporary folder, runs the
 * check and passes its result on to a scripted user interface, whose recorded boxes the tests
 * read. Two tests call the check directly to look at the error values and the file time.
 */
#include "builder/document/WaveCheck.h"
#include "support/ScriptedUserInterface.h"
#include "support/UnfitFileNames.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

using platform::MessageIcon;
using platform::ScriptedUserInterface;

namespace {

// The defaults are the format accepted for speech, but there is no data chunk until a test adds
// one to chunks.
struct WaveShape {
    quint16 channels = 1;
    quint32 rate = 22050;
    quint16 bits = 16;
    // Must be 16 or more, since waveBytes appends fmtSize - 16 zero bytes to the fixed fields. To
    // claim a smaller size, set declaredFmtSize.
    quint32 fmtSize = 16;
    QList<QPair<QByteArray, QByteArray>> chunks;  // id and body, after the format chunk
    quint32 declaredFmtSize = 0;                  // when not 0, the format size the header claims instead of fmtSize
};

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// The size field counts the body without its pad byte: "abc" is stored with size 3 but takes 8 + 4
// = 12 bytes.
QByteArray chunk(const QByteArray& id, const QByteArray& body)
{
    QByteArray bytes = id + le32(quint32(body.size())) + body;
    if (body.size() % 2)
        bytes += '\0';  // RIFF pad byte
    return bytes;
}

QByteArray waveBytes(const WaveShape& shape)
{
    QByteArray fmt = le16(1) + le16(shape.channels) + le32(shape.rate)
                     + le32(shape.rate * shape.channels * shape.bits / 8)
                     + le16(quint16(shape.channels * shape.bits / 8)) + le16(shape.bits);
    fmt += QByteArray(int(shape.fmtSize) - 16, '\0');
    QByteArray body = "WAVE" + QByteArray("fmt ") + le32(shape.fmtSize) + fmt;
    if (shape.fmtSize % 2)
        body += '\0';
    for (const auto& c : shape.chunks)
        body += chunk(c.first, c.second);
    QByteArray bytes = "RIFF" + le32(quint32(body.size())) + body;
    // Bytes 16 to 19 hold the format size, after "RIFF", the file size, "WAVE" and "fmt ".
    // Replacing them last changes only the claim; the chunks stay where fmtSize put them.
    if (shape.declaredFmtSize != 0)
        bytes.replace(16, 4, le32(shape.declaredFmtSize));
    return bytes;
}

class WaveCheck : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    struct Outcome {
        bool accepted;
        Flag found;
        qint32 rate;
        qint32 samples;
    };

    Outcome check(const QString& path, bool voiceOver = false)
    {
        Outcome o{};
        // The 7s are neither a flag value nor a result that a test expects, so an output which
        // CheckWaveFile fails to set shows up.
        o.found = 7;
        o.rate = 7;
        o.samples = 7;
        const platform::Status checked = CheckWaveFile(path, o.found, o.rate, o.samples, toFlag(voiceOver));
        o.accepted = checked.ok();
        // Shown as the commands that check a wave show it.
        ShowWaveCheckError(m_ui, checked);
        return o;
    }

    QTemporaryDir m_dir;
    ScriptedUserInterface m_ui;
};

const QByteArray kData1001(1001, '\x01');

}  // namespace

TEST_F(WaveCheck, FormatMatrix)
{
    struct Case {
        const char* name;
        WaveShape shape;
        bool voiceOver;
        bool accepted;
        // The data size divided by 2, with halves rounded to the even number: 1001 bytes give
        // 500.5 and become 500, while 1003 give 501.5 and become 502. Refused files report 0.
        qint32 samples;
    };
    const QByteArray data(1000, '\0');
    const QList<QPair<QByteArray, QByteArray>> plain = {{"data", data}};
    // Speech needs 22050 Hz, one channel and 16 bits. Voice-over is free in its rate, so 16000 Hz
    // passes there, but its channels and bits are bound in the same way.
    const std::vector<Case> cases = {
        {"speech 22050", {1, 22050, 16, 16, plain}, false, true, 500},
        {"speech 16000", {1, 16000, 16, 16, plain}, false, false, 0},
        {"voice-over 16000", {1, 16000, 16, 16, plain}, true, true, 500},
        {"stereo", {2, 22050, 16, 16, plain}, false, false, 0},
        {"stereo voice-over", {2, 16000, 16, 16, plain}, true, false, 0},
        {"8 bits", {1, 22050, 8, 16, plain}, false, false, 0},
        {"8 bits voice-over", {1, 22050, 8, 16, plain}, true, false, 0},
        {"fmt 18", {1, 22050, 16, 18, plain}, false, true, 500},
        {"fmt 40", {1, 22050, 16, 40, plain}, false, true, 500},
        {"odd fmt 17 with its pad byte", {1, 22050, 16, 17, plain}, false, true, 500},
        {"fmt size 14 declared: chunks still start at 36", {1, 22050, 16, 16, plain, 14}, false, true, 500},
        {"chunks before data",
         {1, 22050, 16, 16, {{"LIST", "abcd"}, {"fact", "1234"}, {"data", data}}},
         false,
         true,
         500},
        {"odd chunk before data", {1, 22050, 16, 16, {{"LIST", "abc"}, {"data", data}}}, false, true, 500},
        {"data 1001 bytes", {1, 22050, 16, 16, {{"data", kData1001}}}, false, true, 500},
        {"data 1003 bytes", {1, 22050, 16, 16, {{"data", QByteArray(1003, '\0')}}}, false, true, 502},
        {"DATA in capitals", {1, 22050, 16, 16, {{"DATA", data}}}, false, false, 0},
    };
    for (const Case& c : cases) {
        m_ui.clear();
        const Outcome o = check(write(QStringLiteral("w.wav"), waveBytes(c.shape)), c.voiceOver);
        EXPECT_EQ(o.accepted, c.accepted) << c.name;
        EXPECT_EQ(o.found, kFlagTrue) << c.name;
        // The rate is reported for refused files too, even when the data chunk is not found.
        EXPECT_EQ(o.rate, qint32(c.shape.rate)) << c.name;
        EXPECT_EQ(o.samples, c.samples) << c.name;
        EXPECT_EQ(m_ui.messages().size(), c.accepted ? 0u : 1u) << c.name;
    }
}

TEST_F(WaveCheck, WrongFormatBoxTexts)
{
    // Channels, rate and bits are all wrong, so each value in the text can be traced to the file.
    // The second check asks for voice-over, whose text names no required rate.
    const QString path = write(QStringLiteral("Stereo.wav"), waveBytes({2, 44100, 8, 16, {{"data", "ab"}}}));
    check(path, false);
    check(path, true);
    const auto boxes = m_ui.messages();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Wrong Wav file format"));
    EXPECT_EQ(boxes[0].icon, MessageIcon::Critical);
    EXPECT_EQ(boxes[0].text, QStringLiteral("The file 'Stereo.wav' does not have the right format:\r\n"
                                            "   Channels: 2\r\n   Sample rate: 44100\r\n   Bit per sample: 8\r\n\r\n"
                                            "Wav files for KZ must have this format:\r\n   Sample rate: 22050\r\n"
                                            "   Channels: 1\r\n   Bit per sample: 16\r\n"));
    EXPECT_EQ(boxes[1].text, QStringLiteral("The file 'Stereo.wav' does not have the right format:\r\n"
                                            "   Channels: 2\r\n   Sample rate: 44100\r\n   Bit per sample: 8\r\n\r\n"
                                            "Wav files for Voice-Over must have this format:\r\n"
                                            "   Channels: 1\r\n   Bit per sample: 16\r\n"));
}

TEST_F(WaveCheck, NameStartingWithDashIsRefusedUnopened)
{
    // Not even a wave: the name alone refuses it.
    const Outcome o = check(write(QStringLiteral("-v.wav"), "not a wave"));
    EXPECT_FALSE(o.accepted);
    EXPECT_EQ(o.found, kFlagTrue);
    // The rate is 0, not the 7 that check() put in, so it is reset even though no header is read.
    EXPECT_EQ(o.rate, 0);
    const auto boxes = m_ui.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Wrong file name"));
    EXPECT_EQ(boxes[0].icon, MessageIcon::Critical);
    EXPECT_EQ(boxes[0].text, QStringLiteral("The file name you selected starts with '-', this is not allowed.\r\n"
                                            "Please rename the file removing the initial dash."));
}

TEST_F(WaveCheck, NamesTheProjectFileCannotHoldAreRefusedWithTheCharacterAndTheWayOn)
{
    const QByteArray good = waveBytes({1, 22050, 16, 16, {{"data", QByteArray(100, '\0')}}});
    for (const UnfitFileName& name : kUnfitFileNames) {
        SCOPED_TRACE(name.what);
        m_ui.clear();
        const QString path = write(name.stem + QStringLiteral(".wav"), good);
        // The rule on names holds in both modes, which is why two boxes are expected for each
        // name.
        for (const bool voiceOver : {false, true}) {
            const Outcome o = check(path, voiceOver);
            EXPECT_FALSE(o.accepted);
            EXPECT_EQ(o.found, kFlagTrue);
        }
        const auto boxes = m_ui.messages();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Wrong file name"));
        EXPECT_EQ(boxes[0].icon, MessageIcon::Critical);
        EXPECT_EQ(boxes[0].text, UnfitFileNameText(path, name.holds));
    }
    // The same file under a name it can hold is taken.
    EXPECT_TRUE(check(write(QStringLiteral("café.wav"), good)).accepted);
}

TEST_F(WaveCheck, MissingFileIsNotFoundAndSilent)
{
    const Outcome o = check(m_dir.filePath(QStringLiteral("none.wav")));
    EXPECT_FALSE(o.accepted);
    // This flag is what tells a missing file from a refused one: each refused file in these tests
    // is reported as found.
    EXPECT_EQ(o.found, kFlagFalse);
    EXPECT_EQ(o.rate, 0);
    EXPECT_EQ(o.samples, 0);
    EXPECT_TRUE(m_ui.calls().empty());
}

TEST_F(WaveCheck, BrokenFilesGiveTheFileErrorBox)
{
    const QByteArray good = waveBytes({1, 22050, 16, 16, {{"data", QByteArray(100, '\0')}}});
    // The chunk's body starts at 44, and 44 + 0xfffffff0 is 2^32 + 28. A position kept in 32 bits
    // would wrap to 28, back inside the file, so the skip must be seen as going past the end.
    QByteArray hugeChunk = waveBytes({1, 22050, 16, 16, {}}) + "junk" + le32(0xfffffff0u) + "xx";
    // The claimed size does not fit a signed 32-bit number. It is refused for that claim, although
    // no data bytes follow.
    QByteArray hugeData = waveBytes({1, 22050, 16, 16, {}}) + "data" + le32(0xffffffffu);
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* text;
    };
    // The first 40 bytes of the good file keep its header and the id "data" but lose that chunk's
    // size, so no data chunk is found. The first 20 end just before the format fields, which makes
    // the file too short.
    const std::vector<Case> cases = {
        {"no data chunk", waveBytes({1, 22050, 16, 16, {{"LIST", "abcd"}}}), "has no \"data\" chunk"},
        {"truncated before data", good.left(40), "has no \"data\" chunk"},
        {"truncated header", good.left(20), "is too short to be a wave file"},
        {"chunk past the end", hugeChunk, "has no \"data\" chunk"},
        {"data size beyond a Long", hugeData, "is too large"},
    };
    for (const Case& c : cases) {
        m_ui.clear();
        const Outcome o = check(write(QStringLiteral("b.wav"), c.bytes));
        EXPECT_FALSE(o.accepted) << c.name;
        EXPECT_EQ(o.found, kFlagTrue) << c.name;
        const auto boxes = m_ui.messages();
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].title, QStringLiteral("File error")) << c.name;
        EXPECT_EQ(boxes[0].icon, MessageIcon::Critical) << c.name;
        EXPECT_TRUE(boxes[0].text.contains(QString::fromUtf8(c.text))) << c.name << ": " << boxes[0].text.toStdString();
    }
}

// The check's errors alone, as any caller receives them: the title and text of each refusal, and no text
// for a missing file.
TEST_F(WaveCheck, RefusalsAreErrorValuesWithTheirBoxTitles)
{
    struct Case {
        const char* name;
        QString file;
        QByteArray bytes;  // null: the file is not written
        const char* title;
        const char* text;  // the error's text starts with it
    };
    // The "dash" wave has no data chunk either, yet the error is about its name: the name is
    // judged before the content.
    const std::vector<Case> cases = {
        {"missing", QStringLiteral("none.wav"), QByteArray(), "", ""},
        {"dash", QStringLiteral("-x.wav"), waveBytes({}), "Wrong file name",
         "The file name you selected starts with '-', this is not allowed.\r\n"},
        {"16000 Hz speech", QStringLiteral("slow.wav"), waveBytes({1, 16000, 16, 16, {{"data", "ab"}}}),
         "Wrong Wav file format", "The file 'slow.wav' does not have the right format:\r\n   Channels: 1\r\n"},
        {"short", QStringLiteral("short.wav"), QByteArray("RIFF"), "File error",
         "The file 'short.wav' is too short to be a wave file."},
        {"no data", QStringLiteral("nodata.wav"), waveBytes({1, 22050, 16, 16, {{"LIST", "abcd"}}}), "File error",
         "The file 'nodata.wav' has no \"data\" chunk."},
        // Without "RIFF" ... "WAVE" the file is no wave, not one whose channels and rate are read from its text;
        // one that is a perfect wave but for that must not slip through the quick first look either.
        {"text renamed", QStringLiteral("notes.wav"), "Meeting notes, Monday: record the greetings again, slower.\n",
         "Wrong Wav file format",
         "The file 'notes.wav' is not a wave file: it does not begin with a RIFF WAVE header."},
        {"RIFX", QStringLiteral("riffx.wav"), "RIFX" + waveBytes({1, 22050, 16, 16, {{"data", "abcd"}}}).mid(4),
         "Wrong Wav file format", "The file 'riffx.wav' is not a wave file"},
        {"AVI", QStringLiteral("avi.wav"), waveBytes({1, 22050, 16, 16, {{"data", "abcd"}}}).replace(8, 4, "AVI "),
         "Wrong Wav file format", "The file 'avi.wav' is not a wave file"},
    };
    for (const Case& c : cases) {
        // A null array marks the one row whose file must not exist; the other rows have their
        // bytes written first.
        const QString path = c.bytes.isNull() ? m_dir.filePath(c.file) : write(c.file, c.bytes);
        Flag found = kFlagFalse;
        qint32 rate = 0;
        qint32 samples = 0;
        const platform::Status checked = CheckWaveFile(path, found, rate, samples, kFlagFalse);
        EXPECT_FALSE(checked.ok()) << c.name;
        EXPECT_EQ(checked.failure().title, QString::fromUtf8(c.title)) << c.name;
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(checked.error().left(text.size()), text) << c.name << ": " << checked.error().toStdString();
        // An empty expected text matches any error in the prefix comparison above. This check
        // closes that gap: the text must be empty for the missing file and for no other row.
        EXPECT_EQ(checked.error().isEmpty(), c.bytes.isNull()) << c.name;
    }
    Flag found = kFlagFalse;
    qint32 rate = 0;
    qint32 samples = 0;
    const platform::Status good =
        CheckWaveFile(write(QStringLiteral("good.wav"), waveBytes({1, 22050, 16, 16, {{"data", "abcd"}}})), found, rate,
                      samples, kFlagFalse);
    EXPECT_TRUE(good.ok());
    EXPECT_TRUE(good.error().isEmpty());
    EXPECT_EQ(samples, 2);
    EXPECT_TRUE(m_ui.calls().empty());
}

TEST_F(WaveCheck, ADataChunkFarIntoTheFileAndTheFileTime)
{
    // A long chunk before "data" takes the check past its first look at the file.
    WaveShape far;
    // The header takes 36 bytes and this chunk 8 + 3000, so "data" starts at 3044; in the near
    // file it starts at 36. Both must give the same results.
    far.chunks = {{"LIST", QByteArray(3000, 'x')}, {"data", kData1001}};
    WaveShape near;
    near.chunks = {{"data", kData1001}};
    for (const auto& [name, shape] : {std::pair{"far.wav", far}, std::pair{"near.wav", near}}) {
        SCOPED_TRACE(name);
        const QString path = write(QString::fromLatin1(name), waveBytes(shape));
        const QDateTime stamp(QDate(2024, 5, 6), QTime(7, 8, 9));
        {
            // The file is closed again before the check, and nothing is written after the time is
            // set, as a later write would replace the stamp.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
        }
        Flag found = kFlagFalse;
        qint32 rate = 0;
        qint32 samples = 0;
        qint64 modified = 0;
        ASSERT_TRUE(CheckWaveFile(path, found, rate, samples, kFlagFalse, &modified).ok());
        EXPECT_EQ(found, kFlagTrue);
        EXPECT_EQ(rate, 22050);
        EXPECT_EQ(samples, 500);
        // The time is handed back in whole seconds since the epoch, through an optional last
        // argument that the other tests leave out.
        EXPECT_EQ(modified, stamp.toSecsSinceEpoch());
    }
}
