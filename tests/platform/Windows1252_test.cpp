#include "platform/Windows1252.h"

#include <gtest/gtest.h>

using platform::decodeWindows1252;
using platform::encodeWindows1252;

TEST(Windows1252, EveryByteDecodesAndEncodesBackAndAMissingCharacterIsNamed)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = decodeWindows1252(all);
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(text[0x81], QChar(0x81));
    EXPECT_EQ(text[0x9f], QChar(0x178));
    EXPECT_EQ(encodeWindows1252(text).value(), all);
    qsizetype bad = -1;
    EXPECT_FALSE(encodeWindows1252(QStringLiteral("ab\u0100"), &bad));
    EXPECT_EQ(bad, 2);
}

TEST(Windows1252, AnExtraCharacterIsFoundWhereverItStands)
{
    // Texts are looked at eight bytes at a time: the character at every place of a word and of the tail.
    for (int at = 0; at < 21; ++at) {
        QByteArray bytes(21, 'a');
        bytes[5] = char(0xa0);  // Latin-1 on both sides of the extra characters
        bytes[6] = char(0x7f);
        bytes[at] = char(0x80);
        const QString text = decodeWindows1252(bytes);
        EXPECT_EQ(text[at], QChar(0x20AC)) << at;
        EXPECT_EQ(encodeWindows1252(text).value(), bytes) << at;
    }
    EXPECT_EQ(decodeWindows1252(QByteArray("plain\xe9 text, no extra")), QStringLiteral("plain\u00e9 text, no extra"));
}
