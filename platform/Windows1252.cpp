#include "platform/Windows1252.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Code points of the bytes 0x80 to 0x9f; every other byte is the Latin-1 character of the same number.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Whether any byte is one of 0x80 to 0x9f (the top three bits 100), eight bytes at a time.
bool holdsHighControls(const QByteArray& bytes)
{
    constexpr quint64 kOnes = 0x0101010101010101ULL;
    constexpr quint64 kHighs = 0x8080808080808080ULL;
    constexpr quint64 kTopThree = 0xe0e0e0e0e0e0e0e0ULL;
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    quint64 found = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        // A byte whose top three bits are 100 becomes 0 here, and a zero byte sets its high bit below.
        const quint64 differs = (word & kTopThree) ^ kHighs;
        found |= (differs - kOnes) & ~differs & kHighs;
    }
    for (; i < size; ++i)
        found |= (static_cast<unsigned char>(data[i]) & 0xe0) == 0x80;
    return found != 0;
}

}  // namespace

namespace platform {

QString decodeWindows1252(const QByteArray& bytes)
{
    // Most texts hold no byte of 0x80 to 0x9f: they are Latin-1, which Qt converts in bulk.
    if (!holdsHighControls(bytes))
        return QString::fromLatin1(bytes);
    QString text(bytes.size(), Qt::Uninitialized);
    decodeWindows1252Into(reinterpret_cast<char16_t*>(text.data()), bytes);
    return text;
}

void decodeWindows1252Into(char16_t* out, QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        out[i] = (byte >= 0x80 && byte <= 0x9f) ? kHighControls[byte - 0x80] : char16_t(byte);
    }
}

std::optional<QByteArray> encodeWindows1252(const QString& text, qsizetype* badIndex)
{
    bool latin1 = true;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        latin1 &= unit < 0x80 || (unit >= 0xa0 && unit <= 0xff);
    }
    if (latin1)
        return text.toLatin1();
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80 || (unit >= 0xa0 && unit <= 0xff)) {
            out[i] = static_cast<char>(unit);
            continue;
        }
        int found = -1;
        for (int k = 0; k < 32; ++k) {
            if (kHighControls[k] == unit) {
                found = k;
                break;
            }
        }
        if (found < 0) {
            if (badIndex)
                *badIndex = i;
            return std::nullopt;
        }
        out[i] = static_cast<char>(0x80 + found);
    }
    return bytes;
}

qsizetype encodeWindows1252Into(char* out, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80 || (unit >= 0xa0 && unit <= 0xff)) {
            out[i] = static_cast<char>(unit);
            continue;
        }
        const auto found = std::find(kHighControls.begin(), kHighControls.end(), unit);
        if (found == kHighControls.end())
            return i;
        out[i] = static_cast<char>(0x80 + (found - kHighControls.begin()));
    }
    return -1;
}

bool appendWindows1252(QByteArray& out, QStringView text, qsizetype* badIndex)
{
    const qsizetype start = out.size();
    out.resize(start + text.size());
    const qsizetype bad = encodeWindows1252Into(out.data() + start, text);
    if (bad < 0)
        return true;
    out.resize(start);
    if (badIndex)
        *badIndex = bad;
    return false;
}

}  // namespace platform
