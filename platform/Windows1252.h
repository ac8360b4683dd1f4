#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// Project and settings files are text in the Windows "ANSI" code page 1252. Our own table keeps the
// mapping exact (the five bytes Windows leaves undefined map to the C1 controls of the same number, as
// Windows does) and lets a writer name the first character that has no byte instead of substituting one.

namespace platform {

QString decodeWindows1252(const QByteArray& bytes);
// Writes the text of `bytes` to `out`, which has room for bytes.size() characters.
void decodeWindows1252Into(char16_t* out, QByteArrayView bytes);

// The bytes, or nothing when a character cannot be written; badIndex then gets its position.
std::optional<QByteArray> encodeWindows1252(const QString& text, qsizetype* badIndex = nullptr);
// The bytes appended to `out`; false, with `out` as it was, when a character cannot be written.
bool appendWindows1252(QByteArray& out, QStringView text, qsizetype* badIndex = nullptr);
// Writes the bytes of `text` to `out`, which has room for text.size() bytes. -1 when every character could
// be written, else the position of the first that cannot (what was written up to it stays).
qsizetype encodeWindows1252Into(char* out, QStringView text);

}  // namespace platform
