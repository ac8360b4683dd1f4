#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// The speech compression methods, in the order of the compression dialog's list. A sound stores only the
// method's CmpType and CmpRate; the list position is never saved.

enum class EncoderFamily {
    KZL,
    KZ,
    KZW
};

struct CompressionMethod {
    const char* listText;
    const char* bitRateLine;  // typical bit rate, shown beside the list
    const char* cmpType;
    std::int16_t cmpRate;
    const char* displayName;
    EncoderFamily family;
};

constexpr int kCompressionMethodCount = 20;
extern const std::array<CompressionMethod, kCompressionMethodCount> kCompressionMethods;

// The list position the dialog starts at ("KZ-6  8K").
constexpr int kDefaultCompressionIndex = 6;

// The CmpType of a list position; the empty text outside 0..19.
QString CompressionTypeOf(int index);
// The CmpRate of a list position: 8000 up to 8, 9300 below 15, else 16000 (also outside the list).
std::int16_t CompressionRateOf(int index);
// The list position the dialog opens on for a stored method: its own row, the 4-bit row for the 2-bit and
// 3-bit methods, and a row of the rate's group for a method the group does not list.
int CompressionListIndexOf(const QString& cmpType, int cmpRate);
// How a stored method is named in the sound list and in the generated assembly's comments. Any CmpType
// is accepted, voice-over ones included.
QString CompressionDisplayName(const QString& cmpType, int cmpRate);
// The encoder a stored method selects.
EncoderFamily CompressionFamilyOf(const QString& cmpType, int cmpRate);

// The dialog's list texts and bit rate lines in list order.
QStringList CompressionListTexts();
QStringList CompressionBitRateLines();
