#pragma once

#include "builder/encoding/EncoderFiles.h"
#include "platform/Result.h"

#include <QString>

// The lip-sync utility's ".sync" file as the builder reads it: one or two header lines, then 16-bit words
// that the utility scrambled with a running key. Each unscrambled word adds its low 9 bits to a running
// time and carries a value in its high 7 bits (101 to 127 add no entry); all bits set is a marker.

// `AddSyncEntry`: appends the entry `time` (held at 65535 at most) and `value`.
void AddSyncEntry(LipSyncEntries& entries, qint64 time, quint16 value);

// `ReadSyncFile`: the entries of the file, in order; none when it ends in its header. Fails, naming the file
// and the system's reason, when it cannot be read.
platform::Result<LipSyncEntries> ReadSyncFile(const QString& path);

// The embedded block counts its bytes (3 per entry, less 1) in two bytes, so no more entries fit.
inline constexpr int kMaxEmbeddedSyncEntries = 21845;

// The entries a linkable build embeds for the lip-sync file `path` (none for the empty text or a file
// that is not there); an error naming the file when it holds more than the block can count.
platform::Result<LipSyncEntries> SyncEntriesToEmbed(const QString& path);
