/*
 * Holds the twenty compression methods in the order of the dialog's list and converts between a
 * list row and the type and rate stored with a sound. Rows 0 to 8 are at 8000, 9 to 14 at 9300 and
 * 15 to 19 at 16000. CompressionRateOf and CompressionListIndexOf write these bounds as plain
 * numbers, so adding or moving a row in the table means changing both.
 */
#include "builder/encoding/CompressionMethods.h"

#include "builder/document/SoundListRows.h"

namespace {

constexpr std::int16_t kRate8K = 8000;
constexpr std::int16_t kRate9K3 = 9300;
constexpr std::int16_t kRate16K = 16000;

}  // namespace

// The spacing inside the texts is the dialog's own: the lists line up in the dialog's font.
const std::array<CompressionMethod, kCompressionMethodCount> kCompressionMethods = {{
    {"KZL   8K", "2400 bps ", "KZL", kRate8K, "KZL", EncoderFamily::KZL},
    {"KZM   8K", "4000 bps ", "KZM", kRate8K, "KZM", EncoderFamily::KZ},
    {"KZ-2  8K", "5000 bps ", "KZ-2", kRate8K, "KZ-2", EncoderFamily::KZ},
    {"KZ-3  8K", "5700 bps ", "KZ-3", kRate8K, "KZ-3", EncoderFamily::KZ},
    {"KZ-4  8K", "6400 bps ", "KZ-4", kRate8K, "KZ-4", EncoderFamily::KZ},
    {"KZ-5  8K", "7100 bps ", "KZ-5", kRate8K, "KZ-5", EncoderFamily::KZ},
    {"KZ-6  8K", "7800 bps ", "KZ-6", kRate8K, "KZ-6", EncoderFamily::KZ},
    {"4-BIT ADPCM 8K", "30000 bps", "4-BIT", kRate8K, "4-BIT ADPCM", EncoderFamily::KZ},
    {"8-BIT PCM 8K", "58000 bps", "8-BIT", kRate8K, "8-BIT PCM", EncoderFamily::KZ},
    {"KZ-2  9.3K", "5800 bps", "KZ-2", kRate9K3, "KZ-2  9.3K", EncoderFamily::KZ},
    {"KZ-3  9.3K", "6600 bps", "KZ-3", kRate9K3, "KZ-3  9.3K", EncoderFamily::KZ},
    {"KZ-4  9.3K", "7400 bps", "KZ-4", kRate9K3, "KZ-4  9.3K", EncoderFamily::KZ},
    {"KZ-5  9.3K", "8300 bps", "KZ-5", kRate9K3, "KZ-5  9.3K", EncoderFamily::KZ},
    {"KZ-6  9.3K", "9000 bps", "KZ-6", kRate9K3, "KZ-6  9.3K", EncoderFamily::KZ},
    {"8-BIT PCM  9.3K", "68000 bps", "8-BIT", kRate9K3, "8-BIT PCM  9.3K", EncoderFamily::KZ},
    {"KZW-2  16K", "8000 bps", "KZ-2", kRate16K, "KZW-2  16K", EncoderFamily::KZW},
    {"KZW-3  16K", "8700 bps", "KZ-3", kRate16K, "KZW-3  16K", EncoderFamily::KZW},
    {"KZW-4  16K", "9400 bps", "KZ-4", kRate16K, "KZW-4  16K", EncoderFamily::KZW},
    {"KZW-5  16K", "10100 bps", "KZ-5", kRate16K, "KZW-5  16K", EncoderFamily::KZW},
    {"KZW-6  16K", "10800 bps", "KZ-6", kRate16K, "KZW-6  16K", EncoderFamily::KZW},
}};

QString CompressionTypeOf(int index)
{
    // A row outside the table, such as -1 for no selection, gives an empty string.
    if (index < 0 || index >= kCompressionMethodCount)
        return {};
    return QString::fromLatin1(kCompressionMethods[index].cmpType);
}

std::int16_t CompressionRateOf(int index)
{
    // Unlike the type, the rate has no invalid result: a negative row gives 8000 and a row past
    // the end gives 16000, so callers check the range themselves.
    if (index <= 8)
        return kRate8K;
    if (index < 15)
        return kRate9K3;
    return kRate16K;
}

int CompressionListIndexOf(const QString& cmpType, int cmpRate)
{
    struct Group {
        int first;
        int last;
        int otherwise;
    };
    // First row, last row, and the row used when the type isn't found: 6, 13 and 19 are each
    // rate's KZ-6 entry.
    constexpr Group k8K{0, 8, 6};
    constexpr Group k9K3{9, 14, 13};
    constexpr Group kOther{15, 19, 19};
    constexpr int kAdpcm8K = 7;
    const Group group = cmpRate == kRate8K ? k8K : cmpRate == kRate9K3 ? k9K3 : kOther;
    // The search stays within one rate because types repeat across rates: KZ-4 is row 4, 11 or 17.
    for (int index = group.first; index <= group.last; ++index) {
        if (cmpType == QLatin1String(kCompressionMethods[index].cmpType))
            return index;
    }
    // These two types have no row of their own and show as 4-BIT, but only at 8000.
    if (cmpRate == kRate8K && (cmpType == QLatin1String("2-BIT") || cmpType == QLatin1String("3-BIT")))
        return kAdpcm8K;
    // KZL at 9300, for example, has no row in its group and ends up on row 13.
    return group.otherwise;
}

QString CompressionDisplayName(const QString& cmpType, int cmpRate) { return MethodDisplayName(cmpType, cmpRate); }

EncoderFamily CompressionFamilyOf(const QString& cmpType, int cmpRate)
{
    // Tested before the rate, so KZL keeps its own family even at 16000, where other types go to
    // KZW.
    if (cmpType == QLatin1String("KZL"))
        return EncoderFamily::KZL;
    return cmpRate == kRate16K ? EncoderFamily::KZW : EncoderFamily::KZ;
}

QStringList CompressionListTexts()
{
    QStringList texts;
    for (const CompressionMethod& method : kCompressionMethods)
        texts << QString::fromLatin1(method.listText);
    return texts;
}

// Built in table order like CompressionListTexts, so one row number fits both lists and the table.
QStringList CompressionBitRateLines()
{
    QStringList lines;
    for (const CompressionMethod& method : kCompressionMethods)
        lines << QString::fromLatin1(method.bitRateLine);
    return lines;
}
