// The lip-sync utility's ".sync" file, as read and as embedded by the linkable build.
#include "builder/encoding/EncoderFiles.h"
#include "builder/encoding/LipSyncFile.h"
#include "fuzz/FuzzSupport.h"

// The input reaches both readers through one file: ReadSyncFile for the plain reading and
// SyncEntriesToEmbed for the list that goes into a build.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::WriteInput(QStringLiteral("in.sync"), data, size);
    const LipSyncEntries entries = ReadSyncFile(path).valueOr(LipSyncEntries());
    for (const quint32 entry : entries) {
        // The value sits in the upper 16 bits: 0x00320010 gives 0x32 = 50 and passes, 0x00800000
        // gives 128 and fails.
        if ((entry >> 16) > 127)
            fuzz::Broken("an entry's value is above 127");
    }
    const platform::Result<LipSyncEntries> embedded = SyncEntriesToEmbed(path);
    if (embedded && embedded->size() > std::size_t(kMaxEmbeddedSyncEntries))
        fuzz::Broken("more entries embedded than the block can count");
    return 0;
}
