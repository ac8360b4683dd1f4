/*
 * Decodes a lip-sync file into 32-bit entries for embedding in a build. SyncEntriesToEmbed calls
 * ReadSyncFile, which unscrambles the words and packs them through AddSyncEntry, then checks the
 * entry count. A file cut short gives fewer entries, not an error.
 */
#include "builder/encoding/LipSyncFile.h"

#include "builder/document/Helpers.h"
#include "platform/TextLines.h"

#include <algorithm>

namespace {

// The utility's key stream: a fixed start and a fixed factor of its file format.
constexpr quint16 kSyncKeySeed = 0x6A4D;
constexpr quint16 kSyncKeyFactor = 0x0F35;
constexpr quint16 kSyncMarkerWord = 0xFFFF;
constexpr quint16 kSyncMarkerTime = 65535;
// Ordinary values stop at 100, so 127 still tells a marker from an entry whose time was clamped to
// 65535.
constexpr quint16 kSyncMarkerValue = 127;
constexpr quint16 kHighestSyncValue = 100;
const QByteArray kSyncConfigHeader = QByteArrayLiteral("config::");

}  // namespace

void AddSyncEntry(LipSyncEntries& entries, qint64 time, quint16 value)
{
    // Without the clamp, a longer time would spill into the value's bits.
    const quint32 clamped = quint32(std::clamp<qint64>(time, 0, 65535));
    entries.push_back(clamped | (quint32(value) << 16));
}

platform::Result<LipSyncEntries> ReadSyncFile(const QString& path)
{
    LipSyncEntries entries;
    const platform::Result<QByteArray> read = platform::ReadWholeFile(path);
    if (!read)
        return platform::fail(QStringLiteral("unable to read %1: %2").arg(path, read.error()));
    const QByteArray& bytes = *read;

    const qsizetype firstEnd = bytes.indexOf('\n');
    if (firstEnd < 0)
        return entries;
    qsizetype at = firstEnd + 1;
    if (bytes.left(std::min<qsizetype>(kSyncConfigHeader.size(), at)) == kSyncConfigHeader) {
        const qsizetype secondEnd = bytes.indexOf('\n', at);
        if (secondEnd < 0)
            return entries;
        at = secondEnd + 1;
    }

    quint16 key = kSyncKeySeed;
    qint64 time = 0;
    // An odd last byte is ignored.
    for (; at + 1 < bytes.size(); at += 2) {
        const quint16 stored = quint16(uchar(bytes[at]) | (uchar(bytes[at + 1]) << 8));
        const quint16 word = stored ^ key;
        // Tested before the split, because a marker moves neither the time nor the key.
        if (word == kSyncMarkerWord) {
            AddSyncEntry(entries, kSyncMarkerTime, kSyncMarkerValue);
            continue;
        }
        // The unsigned 32-bit product avoids signed overflow; its low 16 bits are the next key.
        key = quint16(quint32(key) * kSyncKeyFactor);
        // Word 2860 adds 300 and carries value 5. Time advances even when the value is dropped, so
        // later entries keep their place.
        time += word % 512;
        const quint16 value = word / 512;
        if (value <= kHighestSyncValue)
            AddSyncEntry(entries, time, value);
    }
    return entries;
}

platform::Result<LipSyncEntries> SyncEntriesToEmbed(const QString& path)
{
    if (path.isEmpty() || !FileExists(path))
        return LipSyncEntries();
    // A file that cannot be read embeds no entries, as one the utility never wrote.
    LipSyncEntries entries = ReadSyncFile(path).valueOr(LipSyncEntries());
    // 21845 entries take 65534 bytes; one more would need 65537, too many for two bytes.
    if (entries.size() > std::size_t(kMaxEmbeddedSyncEntries))
        return platform::fail(QStringLiteral("Error: the lip-sync file %1 holds %2 entries, more than the %3 that "
                                             "a sound's data can carry!")
                                  .arg(path)
                                  .arg(entries.size())
                                  .arg(kMaxEmbeddedSyncEntries));
    return entries;
}
