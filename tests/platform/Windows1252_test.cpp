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
