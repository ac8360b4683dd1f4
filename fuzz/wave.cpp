// The wave check of an added or changed source and the raw samples the KZ encoders read.
#include "builder/document/WaveCheck.h"
#include "builder/encoding/EncoderFiles.h"
#include "fuzz/FuzzSupport.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString wave = fuzz::WriteInput(QStringLiteral("in.wav"), data, size);
    const QString raw = fuzz::WorkFolder() + QStringLiteral("/out.raw");
    Flag found = kFlagFalse;
    qint32 rate = 0;
    qint32 samples = 0;
    for (const Flag voiceOver : {kFlagFalse, kFlagTrue})
        (void)CheckWaveFile(wave, found, rate, samples, voiceOver);
    if (WavToRaw(wave, raw) && QFile(raw).size() > qint64(size))
        fuzz::Broken("the raw samples are longer than the wave");
    return 0;
}
