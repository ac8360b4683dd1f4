#include "platform/TextLines.h"

#include "platform/Windows1252.h"

#include <QFile>
#include <QStringDecoder>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

// The file's descriptor, closed when it goes.
class OpenFile {
public:
    explicit OpenFile(const QString& path) : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {}
    ~OpenFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int fd() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

Result<QByteArray> ReadWholeFile(const QString& path, int* systemError)
{
    const auto failed = [systemError](int error) {
        if (systemError)
            *systemError = error;
        return fail(qt_error_string(error));
    };
    // Plain system calls: QFile's open, size and reads cost a build of many small files a tenth more.
    const OpenFile file(path);
    if (file.fd() < 0)
        return failed(errno);
    struct stat info {};
    if (::fstat(file.fd(), &info) != 0)
        return failed(errno);
    if (S_ISDIR(info.st_mode))
        return failed(EISDIR);
    // The size is a first guess only: a file can grow while it is read, and some report none.
    QByteArray bytes(qMax<qint64>(info.st_size, 0) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(bytes.size() * 2);
        const qsizetype asked = bytes.size() - filled;
        const ssize_t got = ::read(file.fd(), bytes.data() + filled, size_t(asked));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return failed(errno);
        }
        if (got == 0)
            break;
        filled += got;
        // A read of a regular file that gives less than it was asked for has met the file's end; when that is
        // where the file said it ends, the read that gives nothing is spared (a tenth of a small file's read).
        if (got < asked && S_ISREG(info.st_mode) && filled == info.st_size)
            break;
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
