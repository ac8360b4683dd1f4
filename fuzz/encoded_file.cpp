// The encoders' files: the speech encoder's report (size, seconds, bit rate), the music tools' report in
// their log, and the encoded file the volume factor rewrites, with and without lip-sync entries. The first
// byte picks the volume.
#include "builder/encoding/EncoderFiles.h"
#include "builder/encoding/MusicEncoding.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int volume = data[0] % 201;
    const QString path = fuzz::WriteInput(QStringLiteral("temp.mca"), data + 1, size - 1);
    EncoderReport report;
    if (ReadEncoderReport(path, report) && report.size < 0)
        fuzz::Broken("a negative encoded size");
    const platform::Result<MusicReport> music = ReadMusicReport(path);
    if (music && (music->size < 0 || music->errors < 0 || music->warnings < 0 || music->overflows < 0))
        fuzz::Broken("a negative size or count in the music report");
    const platform::Result<QByteArray> plain = VolumeFactoredText(path, volume);
    const platform::Result<QByteArray> synced = VolumeFactoredText(path, volume, {0x00320010u, 0x007fffffu});
    if (bool(plain) != bool(synced))
        fuzz::Broken("the lip-sync entries changed whether the file is usable");
    return 0;
}
