#include "builder/document/WaveCheck.h"

#include "builder/document/Helpers.h"
#include "builder/document/ProjectFile.h"
#include "builder/document/WaveFile.h"
#include "platform/LineEnd.h"
#include "platform/TextLines.h"
#include "platform/UserInterface.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using platform::MessageIcon;

namespace {

const QString kWrongFormatTitle = QStringLiteral("Wrong Wav file format");
const QString kFileErrorTitle = QStringLiteral("File error");

QString wrongNameText()
{
    return QStringLiteral("The file name you selected starts with '-', this is not allowed.") + kCrLf
           + QStringLiteral("Please rename the file removing the initial dash.");
}

QString wrongFormatText(const QString& fileName, const WaveFileHeader& header, bool voiceOver)
{
    QString text = QStringLiteral("The file '") + fileName + QStringLiteral("' does not have the right format:") + kCrLf
                   + QStringLiteral("   Channels: ") + QString::number(header.Channels) + kCrLf
                   + QStringLiteral("   Sample rate: ") + QString::number(header.SampleRate) + kCrLf
                   + QStringLiteral("   Bit per sample: ") + QString::number(header.BitsPerSample) + kCrLf + kCrLf;
    if (voiceOver)
        text += QStringLiteral("Wav files for Voice-Over must have this format:") + kCrLf;
    else
        text += QStringLiteral("Wav files for KZ must have this format:") + kCrLf
                + QStringLiteral("   Sample rate: 22050") + kCrLf;
    return text + QStringLiteral("   Channels: 1") + kCrLf + QStringLiteral("   Bit per sample: 16") + kCrLf;
}

QString notAWaveText(const QString& fileName)
{
    return QStringLiteral("The file '") + fileName
           + QStringLiteral("' is not a wave file: it does not begin with a RIFF WAVE header.");
}

platform::Error fileError(const QString& description) { return platform::fail(kFileErrorTitle, description); }

}  // namespace

void ShowWaveCheckError(platform::UserInterface& ui, const platform::Status& check)
{
    if (!check)
        ui.showError(check.failure(), kFileErrorTitle, MessageIcon::Critical);
}

namespace {

// Enough of a wave's start to hold its header and the chunk headers before "data" in the usual files.
constexpr int kQuickLookBytes = 512;

enum class QuickLook {
    Missing,
    Accepted,
    LookClosely
};

// One open, one fstat and one read: accepts the usual wave outright and tells a missing file; anything
// else (a refusal, an error, a wave whose "data" chunk lies further on) is left to the full check, which
// words its messages.
QuickLook quickLook(const QString& path, bool voiceOver, qint32& sampleRate, qint32& samples, qint64& modified)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? QuickLook::Missing : QuickLook::LookClosely;
    struct stat info {};
    char bytes[kQuickLookBytes];
    ssize_t got = -1;
    const bool statted = ::fstat(fd, &info) == 0;
    if (statted && S_ISREG(info.st_mode))
        got = ::pread(fd, bytes, sizeof bytes, 0);
    ::close(fd);
    if (!statted)
        return QuickLook::LookClosely;
    if (!S_ISREG(info.st_mode))
        return QuickLook::Missing;
    if (got < WaveFileHeader::kSizeOnDisk || QStringView(path).mid(path.lastIndexOf(u'/') + 1).startsWith(u'-'))
        return QuickLook::LookClosely;
    // A name the project file may not hold is for the full check to refuse.
    for (const QChar c : path) {
        const char16_t unit = c.unicode();
        if (unit == u'"' || unit == u'\r' || unit == u'\n' || (unit >= 0x80 && unit < 0xa0) || unit > 0xff)
            return QuickLook::LookClosely;
    }
    WaveFileHeader header;
    header.decode(QByteArray::fromRawData(bytes, WaveFileHeader::kSizeOnDisk));
    if (!header.isRiffWave())
        return QuickLook::LookClosely;
    if (!((voiceOver || header.SampleRate == 22050) && header.Channels == 1 && header.BitsPerSample == 16))
        return QuickLook::LookClosely;
    const qint64 fileSize = info.st_size;
    const qint64 fmtSize = qMax<qint64>(header.FmtSize, 16);
    qint64 position = 20 + fmtSize + (fmtSize & 1);
    while (position + ChunkHeader::kSizeOnDisk <= fileSize && position + ChunkHeader::kSizeOnDisk <= got) {
        ChunkHeader chunk;
        chunk.decode(QByteArray::fromRawData(bytes + position, ChunkHeader::kSizeOnDisk));
        if (chunk.is("data")) {
            quint64 half = chunk.ChunkSize / 2;
            if ((chunk.ChunkSize & 1) && (half & 1))
                ++half;
            if (half > quint64(std::numeric_limits<qint32>::max()))
                return QuickLook::LookClosely;
            sampleRate = qint32(header.SampleRate);
            samples = qint32(half);
            modified = info.st_mtim.tv_sec;
            return QuickLook::Accepted;
        }
        position += ChunkHeader::kSizeOnDisk + qint64(chunk.ChunkSize) + (chunk.ChunkSize & 1);
    }
    return QuickLook::LookClosely;
}

platform::Status checkWaveFileClosely(const QString& path, Flag& found, qint32& sampleRate, qint32& samples,
                                      Flag voiceOver);

}  // namespace

platform::Status CheckWaveFile(const QString& path, Flag& found, qint32& sampleRate, qint32& samples, Flag voiceOver,
                               qint64* modifiedSeconds)
{
    found = kFlagFalse;
    sampleRate = 0;
    samples = 0;
    if (path.isEmpty())
        return platform::fail(QString());
    qint64 modified = 0;
    switch (quickLook(path, isSet(voiceOver), sampleRate, samples, modified)) {
    case QuickLook::Missing:
        return platform::fail(QString());
    case QuickLook::Accepted:
        found = kFlagTrue;
        if (modifiedSeconds)
            *modifiedSeconds = modified;
        return {};
    case QuickLook::LookClosely:
        break;
    }
    sampleRate = 0;
    samples = 0;
    const platform::Status check = checkWaveFileClosely(path, found, sampleRate, samples, voiceOver);
    if (check && modifiedSeconds) {
        struct stat info {};
        *modifiedSeconds = ::stat(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.st_mtim.tv_sec) : 0;
    }
    return check;
}

namespace {

platform::Status checkWaveFileClosely(const QString& path, Flag& found, qint32& sampleRate, qint32& samples,
                                      Flag voiceOver)
{
    found = kFlagFalse;
    sampleRate = 0;
    samples = 0;
    if (!FileExists(path))
        return platform::fail(QString());
    found = kFlagTrue;

    const QString fileName = SplitPath(path, QStringLiteral("011"));
    if (fileName.startsWith(QLatin1Char('-'))) {
        // The outside encoders would take such a name for an option.
        return platform::fail(kWrongFileNameTitle, wrongNameText());
    }
    if (const platform::Status name = CheckAddedFileName(path); !name)
        return name;

    QFile file(path);
    const auto readFailed = [&path, &file] { return fileError(path + QStringLiteral(": ") + file.errorString()); };
    if (!file.open(QIODevice::ReadOnly))
        return readFailed();
    const platform::Result<QByteArray> headerBytes = platform::ReadUpTo(file, WaveFileHeader::kSizeOnDisk);
    if (!headerBytes)
        return readFailed();
    WaveFileHeader header;
    if (!header.decode(*headerBytes))
        return fileError(QStringLiteral("The file '%1' is too short to be a wave file.").arg(fileName));
    // Its other fields would be read from whatever the file holds, and told as a wrong format.
    if (!header.isRiffWave())
        return platform::fail(kWrongFormatTitle, notAWaveText(fileName));
    sampleRate = qint32(header.SampleRate);

    if (!((isSet(voiceOver) || header.SampleRate == 22050) && header.Channels == 1 && header.BitsPerSample == 16)) {
        file.close();
        return platform::fail(kWrongFormatTitle, wrongFormatText(fileName, header, isSet(voiceOver)));
    }

    // Chunk sizes are unsigned and an odd-sized chunk is followed by a pad byte (the RIFF rule); the walk
    // ends at the end of the file, so no size can make it run on or read past the data.
    // Only format bytes beyond the first 16 are skipped: a smaller declared size still leaves the first
    // chunk header right after the 36-byte header.
    const qint64 fileSize = file.size();
    const qint64 fmtSize = qMax<qint64>(header.FmtSize, 16);
    qint64 position = 20 + fmtSize + (fmtSize & 1);
    while (position + ChunkHeader::kSizeOnDisk <= fileSize) {
        if (!file.seek(position))
            return readFailed();
        const platform::Result<QByteArray> chunkBytes = platform::ReadUpTo(file, ChunkHeader::kSizeOnDisk);
        if (!chunkBytes)
            return readFailed();
        ChunkHeader chunk;
        if (!chunk.decode(*chunkBytes))
            return fileError(file.errorString());
        if (chunk.is("data")) {
            // Bytes / 2, halves to even.
            quint64 half = chunk.ChunkSize / 2;
            if ((chunk.ChunkSize & 1) && (half & 1))
                ++half;
            if (half > quint64(std::numeric_limits<qint32>::max()))
                return fileError(QStringLiteral("The data chunk of '%1' is too large.").arg(fileName));
            samples = qint32(half);
            return {};
        }
        position += ChunkHeader::kSizeOnDisk + qint64(chunk.ChunkSize) + (chunk.ChunkSize & 1);
    }
    return fileError(QStringLiteral("The file '%1' has no \"data\" chunk.").arg(fileName));
}

}  // namespace
