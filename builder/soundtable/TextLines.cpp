/*
 * Turns lines into Windows-1252 bytes, collects them in memory and passes them to a save file in
 * pieces. The methods share the pending bytes, the optional file and the first error: open()
 * resets them, the line methods add bytes while no error is set, and close() flushes, commits and
 * lets the file go.
 */
#include "builder/soundtable/TextLines.h"

#include "platform/LineEnd.h"
#include "platform/SaveFile.h"
#include "platform/Windows1252.h"

QString CommentText(const QString& text)
{
    if (platform::encodeWindows1252(text))
        return text;
    QString fit;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character beyond the first 65536 is one pair of code units, and one "?".
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        fit += platform::encodeWindows1252(character) ? character : QStringLiteral("?");
        i += length - 1;
    }
    return fit;
}

namespace {

constexpr qsizetype kPendingLimit = 256 * 1024;

}  // namespace

platform::Status TextLineWriter::open(const QString& path)
{
    m_error.clear();
    m_pending.clear();
    m_file.emplace(path, platform::SaveSync::Never);
    if (!m_file->open()) {
        m_error = m_file->errorString();
        return platform::fail(m_error);
    }
    m_pending.reserve(kPendingLimit + 4096);
    return {};
}

void TextLineWriter::line(const QString& text)
{
    if (!ok())
        return;
    qsizetype badIndex = -1;
    if (!platform::appendWindows1252(m_pending, text, &badIndex)) {
        m_error = QStringLiteral("the character \"%1\" in \"%2\" cannot be written as Windows-1252 text")
                      .arg(text.mid(badIndex, 1), text);
        return;
    }
    m_pending.append("\r\n", 2);
    if (m_pending.size() >= kPendingLimit)
        writePending();
}

void TextLineWriter::encodedLine(QByteArrayView bytes)
{
    encodedLines(bytes);
    encodedLines("\r\n");
}

void TextLineWriter::encodedLines(QByteArrayView text)
{
    if (!ok())
        return;
    m_pending.append(text.data(), text.size());
    if (m_pending.size() >= kPendingLimit)
        writePending();
}

void TextLineWriter::writePending()
{
    // Without a file the bytes must stay, however many there are: append() on another writer takes
    // them from here.
    if (m_pending.isEmpty() || !m_file)
        return;
    if (ok() && !m_file->write(m_pending))
        m_error = m_file->errorString();
    // After a failure the bytes are dropped here as well; the allocated room is kept for the next
    // piece.
    m_pending.resize(0);
}

void TextLineWriter::append(const TextLineWriter& part)
{
    // Only bytes still pending are taken, so a part with a file of its own would lack what it has
    // already written out.
    encodedLines(part.m_pending);
    if (!part.ok() && ok())
        m_error = part.m_error;
}

void TextLineWriter::lines(const QStringList& texts)
{
    for (const QString& text : texts)
        line(text);
}

platform::Status TextLineWriter::close()
{
    // The last piece has to reach the file before commit(), which puts the file in place as it
    // then stands.
    writePending();
    if (m_file) {
        if (ok() && !m_file->commit())
            m_error = m_file->errorString();
        m_file.reset();  // a file that failed goes here, the old one kept
    }
    if (!ok())
        return platform::fail(m_error);
    return {};
}

platform::Status WriteTextLines(const QString& path, const QStringList& lines)
{
    TextLineWriter writer;
    if (platform::Status opened = writer.open(path); !opened)
        return opened;
    writer.lines(lines);
    return writer.close();
}
