// The header check of an added MIDI file.
#include "builder/document/MidiFiles.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const platform::Result<qint64> length = CheckMidiFile(fuzz::WriteInput(QStringLiteral("in.mid"), data, size));
    if (length && *length != qint64(size))
        fuzz::Broken("the accepted length is not the file's");
    return 0;
}
