#pragma once

#include "platform/Result.h"
#include "platform/SaveFile.h"

#include <QString>
#include <QStringList>
#include <optional>

// The build's text files: Windows-1252 with CR LF line ends, as the assembler and the chip maker's tools
// read and write them (they are read with `platform::ReadTextLines` and `TextDecoding::Windows1252`).

// A text made fit for a comment line: each character Windows-1252 lacks becomes "?". A comment is read by
// people only, so it never fails a build; names the assembler or linker reads are written exactly or not at all.
QString CommentText(const QString& text);

// Writes lines to a file, or, never opened, gathers them in memory for another writer to append. The first failure
// (the file cannot be written, or a character has no Windows-1252 byte) is kept, and every later line is dropped, so a
// caller checks once at the end. The file replaces an old one only when it is closed without a failure: until then,
// and after a failure or without a close, the old file stays as it was (the build's outputs are written through
// `platform::SaveFile`, without waiting for the disk, since the build makes them again).
class TextLineWriter {
public:
    // Fails with the system's reason when the file cannot be made.
    platform::Status open(const QString& path);
    void line(const QString& text = QString());
    // A line already in the file's code page, as read from another file of the build.
    void encodedLine(QByteArrayView bytes);
    // Whole lines already in the file's code page, each ending in CR LF.
    void encodedLines(QByteArrayView text);
    void lines(const QStringList& texts);
    // Everything `part` gathered without a file of its own, as if written here; its failure becomes this
    // writer's when this one has none.
    void append(const TextLineWriter& part);
    // Puts the file in place; fails with the first reason a line could not be written, the old file kept.
    platform::Status close();

    bool ok() const { return m_error.isEmpty(); }
    // Why the writing failed; empty while it has not.
    QString error() const { return m_error; }

private:
    // Lines gather here and go to the file in large pieces.
    void writePending();

    std::optional<platform::SaveFile> m_file;
    QByteArray m_pending;
    QString m_error;
};

// Writes a whole text file; the error gives the system's reason.
platform::Status WriteTextLines(const QString& path, const QStringList& lines);
