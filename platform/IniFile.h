#pragma once

#include "platform/Result.h"

#include <QString>
#include <QStringList>

namespace platform {

// An INI file with the semantics of the Windows profile functions, shared by both programs:
// - section and key names are matched without regard to letter case; the first matching section
//   and, within it, the first matching key win;
// - a value read is trimmed, and one pair of matching quotes around it is dropped;
// - writing updates a key in place (keeping its spelling and position), appends a new key after the
//   last non-blank line of its section, or appends a new section at the end of the file;
// - every other line (comments, blank lines, lines without "=", keys before the first section)
//   is kept as it is.
// The file is read as UTF-8, or as Windows-1252 when it is not valid UTF-8 (a file carried over from
// Windows); it is written as UTF-8 with CR LF line ends through a temporary file that replaces the
// old one only when complete, so a crash or a full disk never destroys it.
class IniFile {
public:
    explicit IniFile(const QString& path = {});

    const QString& path() const { return m_path; }
    void setPath(const QString& path) { m_path = path; }

    // Reads the file. A missing file reads as empty and is not an error.
    bool load();
    // Writes the file (creating it and nothing else: its folder must exist).
    bool save();
    // The text of the last failure of load(), save() or a refused setValue().
    const QString& errorString() const { return m_error; }

    // The contents as bytes in the written form, and from bytes as read (for tests and other callers
    // that hold the text already).
    QByteArray toBytes() const;
    void setBytes(const QByteArray& bytes);

    bool contains(const QString& section, const QString& key) const;
    // The value, or `defaultValue` when the section or key is absent.
    QString value(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // Refuses (false, error kept) what cannot be written as one line: an empty key, a key holding
    // "=", a section holding "]" and any line break.
    bool setValue(const QString& section, const QString& key, const QString& value);
    void removeKey(const QString& section, const QString& key);
    void removeSection(const QString& section);

    // Section names and the keys of a section, in file order, as spelled in the file.
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    // Convenience for one-shot use: load, read or write one key, and (for writes) save.
    static QString readString(const QString& path, const QString& section, const QString& key,
                              const QString& defaultValue = {});
    // The error names the file and the reason.
    static Status writeString(const QString& path, const QString& section, const QString& key, const QString& value);

private:
    struct Line {
        QString text;     // the line as read or written, without its line end
        QString section;  // section header: its name (trimmed); else empty
        QString key;      // key line: its name (trimmed); else empty
        bool isHeader = false;
    };

    // Index of the first header line of the section, or -1.
    int findSection(const QString& section) const;
    // End (exclusive) of the section whose header is at `header`.
    int sectionEnd(int header) const;
    // Index of the first line of the key in the section, or -1.
    int findKey(int header, const QString& key) const;
    static Line parseLine(const QString& text);

    QString m_path;
    QList<Line> m_lines;
    QString m_error;
};

}  // namespace platform
