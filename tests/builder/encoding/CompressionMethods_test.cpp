/*
 * Checks the compression methods in both directions: a list position gives a stored type and rate,
 * and a stored pair gives back a display name and an encoder family. The type alone does not name
 * a method, since KZ-2 stands in the list at 8000, 9300 and 16000, and at 16000 it is shown as
 * KZW-2 and belongs to another family. Positions outside the list and stored pairs without a
 * position are covered as well.
 */
#include "builder/encoding/CompressionMethods.h"

#include <gtest/gtest.h>

namespace {

// One list position: the texts shown for it, the pair stored in a sound, and what is derived from
// that pair. A row's place in the array is the position it is checked against, so rows cannot be
// swapped.
struct Expected {
    const char* listText;
    const char* bitRateLine;
    const char* cmpType;
    int cmpRate;
    const char* displayName;
    EncoderFamily family;
};

// Written out apart from the code's table, so a slip in a text or its spacing shows.
const Expected kExpected[kCompressionMethodCount] = {
    {"KZL   8K", "2400 bps ", "KZL", 8000, "KZL", EncoderFamily::KZL},
    {"KZM   8K", "4000 bps ", "KZM", 8000, "KZM", EncoderFamily::KZ},
    {"KZ-2  8K", "5000 bps ", "KZ-2", 8000, "KZ-2", EncoderFamily::KZ},
    {"KZ-3  8K", "5700 bps ", "KZ-3", 8000, "KZ-3", EncoderFamily::KZ},
    {"KZ-4  8K", "6400 bps ", "KZ-4", 8000, "KZ-4", EncoderFamily::KZ},
    {"KZ-5  8K", "7100 bps ", "KZ-5", 8000, "KZ-5", EncoderFamily::KZ},
    {"KZ-6  8K", "7800 bps ", "KZ-6", 8000, "KZ-6", EncoderFamily::KZ},
    {"4-BIT ADPCM 8K", "30000 bps", "4-BIT", 8000, "4-BIT ADPCM", EncoderFamily::KZ},
    {"8-BIT PCM 8K", "58000 bps", "8-BIT", 8000, "8-BIT PCM", EncoderFamily::KZ},
    {"KZ-2  9.3K", "5800 bps", "KZ-2", 9300, "KZ-2  9.3K", EncoderFamily::KZ},
    {"KZ-3  9.3K", "6600 bps", "KZ-3", 9300, "KZ-3  9.3K", EncoderFamily::KZ},
    {"KZ-4  9.3K", "7400 bps", "KZ-4", 9300, "KZ-4  9.3K", EncoderFamily::KZ},
    {"KZ-5  9.3K", "8300 bps", "KZ-5", 9300, "KZ-5  9.3K", EncoderFamily::KZ},
    {"KZ-6  9.3K", "9000 bps", "KZ-6", 9300, "KZ-6  9.3K", EncoderFamily::KZ},
    {"8-BIT PCM  9.3K", "68000 bps", "8-BIT", 9300, "8-BIT PCM  9.3K", EncoderFamily::KZ},
    {"KZW-2  16K", "8000 bps", "KZ-2", 16000, "KZW-2  16K", EncoderFamily::KZW},
    {"KZW-3  16K", "8700 bps", "KZ-3", 16000, "KZW-3  16K", EncoderFamily::KZW},
    {"KZW-4  16K", "9400 bps", "KZ-4", 16000, "KZW-4  16K", EncoderFamily::KZW},
    {"KZW-5  16K", "10100 bps", "KZ-5", 16000, "KZW-5  16K", EncoderFamily::KZW},
    {"KZW-6  16K", "10800 bps", "KZ-6", 16000, "KZW-6  16K", EncoderFamily::KZW},
};

// Each position gives its stored pair, and the stored pair comes back as the position's name and encoder.
TEST(CompressionMethods, EveryMethodBothWays)
{
    const QStringList listTexts = CompressionListTexts();
    const QStringList bitRateLines = CompressionBitRateLines();
    ASSERT_EQ(listTexts.size(), kCompressionMethodCount);
    ASSERT_EQ(bitRateLines.size(), kCompressionMethodCount);
    // kExpected takes its length from the code's own count. A method added there without a row
    // here leaves a last row of null texts, and this loop fails on it.
    for (int index = 0; index < kCompressionMethodCount; ++index) {
        const Expected& row = kExpected[index];
        SCOPED_TRACE(index);
        EXPECT_EQ(listTexts[index], QLatin1String(row.listText));
        EXPECT_EQ(bitRateLines[index], QLatin1String(row.bitRateLine));
        const QString type = CompressionTypeOf(index);
        const int rate = CompressionRateOf(index);
        EXPECT_EQ(type, QLatin1String(row.cmpType));
        EXPECT_EQ(rate, row.cmpRate);
        // The name is asked for by the pair and not by the index: KZ-2 with 16000 has to lead back
        // to the KZW-2 name.
        EXPECT_EQ(CompressionDisplayName(type, rate), QLatin1String(row.displayName));
        EXPECT_EQ(CompressionFamilyOf(type, rate), row.family);
        EXPECT_EQ(kCompressionMethods[index].cmpRate, row.cmpRate);
        EXPECT_EQ(QLatin1String(kCompressionMethods[index].displayName), QLatin1String(row.displayName));
        EXPECT_EQ(kCompressionMethods[index].family, row.family);
    }
}

TEST(CompressionMethods, PositionsOutsideTheList)
{
    // A position below the list gives the rate 8000 and one above it 16000, both with an empty
    // type. Position 19 is the last, so 20 is the first one past the end.
    const struct {
        int index;
        int rate;
    } rows[] = {{-1, 8000}, {-100, 8000}, {20, 16000}, {1000, 16000}};
    for (const auto& row : rows) {
        EXPECT_TRUE(CompressionTypeOf(row.index).isEmpty()) << row.index;
        EXPECT_EQ(CompressionRateOf(row.index), row.rate) << row.index;
    }
}

// Stored pairs the list never produces: old bit depths, voice-over types, unusual rates.
TEST(CompressionMethods, DisplayNameOfAnyStoredMethod)
{
    // The rate adds two spaces and 9.3K or 16K to the name and nothing otherwise, so 11025 is
    // shown like 8000. 4-BIT gains ADPCM even at 9300, where the list has no such row, while KZL
    // at 16000 does not turn into a KZW name.
    const struct {
        const char* type;
        int rate;
        const char* name;
    } rows[] = {
        {"4-BIT", 9300, "4-BIT ADPCM  9.3K"},
        {"KZL", 16000, "KZL  16K"},
        {"KZL", 8000, "KZL"},
        {"2-BIT", 8000, "2-BIT"},
        {"VO 4B", 8000, "VO 4B"},
        {"VO 4B", 9300, "VO 4B  9.3K"},
        {"VO 4B", 16000, "VO 4B  16K"},
        {"KZ-4", 11025, "KZ-4"},
        {"", 16000, "  16K"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CompressionDisplayName(QLatin1String(row.type), row.rate), QLatin1String(row.name)) << row.type;
}

TEST(CompressionMethods, EncoderFamilyOfStoredMethods)
{
    // For KZL the type decides even at 16000; the old bit depths go to the KZ family although no
    // row lists them.
    EXPECT_EQ(CompressionFamilyOf(QStringLiteral("KZL"), 16000), EncoderFamily::KZL);
    EXPECT_EQ(CompressionFamilyOf(QStringLiteral("2-BIT"), 8000), EncoderFamily::KZ);
    EXPECT_EQ(CompressionFamilyOf(QStringLiteral("3-BIT"), 9300), EncoderFamily::KZ);
}

}  // namespace
