#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>

namespace platform {

// How one kind of text file is read: each kind is read as its writer writes it.
enum class TextDecoding {
    // The build's files and the chip maker's tools' (encoded sounds, the bank maker's database and log).
    Windows1252,
    // The encoder and music programs' reports and logs, in this system's 8-bit code page.
    Local8Bit,
    // Settings files: UTF-8, else Windows-1252; byte order marks in front are no text.
    Utf8ElseWindows1252,
};

QString decodeText(const QByteArray& bytes, TextDecoding decoding);

// The lines of a text, with or without CR before each LF; a last line without a line end counts too.
QStringList TextLinesOf(const QByteArray& bytes, TextDecoding decoding);

// The whole of a file, read to its end: a read that fails after some bytes fails it too (QFile's readAll()
// hands back the bytes before such a failure as the whole file). The error is the system's reason alone
// ("Input/output error"), for callers that word the message with the file's name; `systemError`, when
// given, takes its errno, for callers that pass a code on (the serial layer's last error).
Result<QByteArray> ReadWholeFile(const QString& path, int* systemError = nullptr);

// Up to `count` bytes from the file's position, fewer only where the file ends: a read that fails after
// some bytes fails it too (QIODevice::read() hands back the bytes before such a failure as if the file ended
// there). The error is the system's reason alone.
Result<QByteArray> ReadUpTo(QFileDevice& file, qint64 count);

// The lines of a text file; the error names the file and the system's reason.
Result<QStringList> ReadTextLines(const QString& path, TextDecoding decoding);

}  // namespace platform
