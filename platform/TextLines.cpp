#include "platform/TextLines.h"

#include "platform/Windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cerrno>

namespace platform {

QString decodeText(const QByteArray& bytes, TextDecoding decoding)
{
    switch (decoding) {
    case TextDecoding::Windows1252:
        return decodeWindows1252(bytes);
    case TextDecoding::Local8Bit:
        return QString::fromLocal8Bit(bytes);
    case TextDecoding::Utf8ElseWindows1252: {
        // An editor that adds a byte order mark to a file that has one leaves several.
        QByteArrayView text(bytes);
        while (text.startsWith("\xEF\xBB\xBF"))
            text = text.sliced(3);
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QString decoded = utf8(text);
        if (!utf8.hasError())
            return decoded;
        return decodeWindows1252(text.toByteArray());
    }
    }
    return QString();
}

QStringList TextLinesOf(const QByteArray& bytes, TextDecoding decoding)
{
    QStringList lines = decodeText(bytes, decoding).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();  // the line end of the last line
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}

Result<QByteArray> ReadWholeFile(const QString& path)
{
    QFile file(path);
    // Unbuffered, every read reaches the system, and the end is the read that gives nothing.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fail(QFileInfo(path).isDir() ? qt_error_string(EISDIR) : file.errorString());
    // The size is a first guess only: a file can grow while it is read, and some report none.
    QByteArray bytes(qMax<qint64>(file.size(), 0) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(bytes.size() * 2);
        const qint64 got = file.read(bytes.data() + filled, bytes.size() - filled);
        if (got < 0)
            return fail(file.errorString());
        if (got == 0)
            break;
        filled += got;
    }
    bytes.resize(filled);
    return bytes;
}

Result<QByteArray> ReadUpTo(QFileDevice& file, qint64 count)
{
    QByteArray bytes(qMax<qint64>(count, 0), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const qint64 got = file.read(bytes.data() + filled, bytes.size() - filled);
        if (got < 0)
            return fail(file.errorString());
        if (got == 0)
            break;
        filled += got;
    }
    bytes.resize(filled);
    return bytes;
}

Result<QStringList> ReadTextLines(const QString& path, TextDecoding decoding)
{
    const Result<QByteArray> bytes = ReadWholeFile(path);
    if (!bytes)
        return fail(QStringLiteral("%1: %2").arg(path, bytes.error()));
    return TextLinesOf(*bytes, decoding);
}

}  // namespace platform
