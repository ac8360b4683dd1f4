/*
 * Keeps an INI file as a list of its text lines, each parsed once into a header, a key line or
 * neither, so that comments, blank lines and order survive an edit. Loading fills the list,
 * lookups scan it for a header and then for a key up to the next header, and edits replace, insert
 * or remove whole lines. Nothing reaches the disk until save() writes the list back. Names match
 * without regard to letter case, and the first match wins.
 */
#include "platform/IniFile.h"

#include "platform/LineEnd.h"
#include "platform/SaveFile.h"
#include "platform/TextLines.h"

#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

// The profile functions drop one pair of matching quotes around a value.
QString unquote(const QString& value)
{
    // A lone quote is both the first and the last character; the length check leaves it as it is.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool hasLineBreak(const QString& text) { return text.contains(u'\n') || text.contains(u'\r'); }

}  // namespace

IniFile::IniFile(const QString& path) : m_path(path) {}

// Sorts one line by its trimmed form but keeps the text untouched for writing back. A line with
// neither header nor key, such as a comment, still holds its place in the list.
IniFile::Line IniFile::parseLine(const QString& text)
{
    Line line;
    line.text = text;
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(u'[')) {
        // The last bracket closes the name, so "[a]b]" is section "a]b" and text after it is
        // ignored. Without a closing bracket the line is tried as a key line.
        const qsizetype close = trimmed.lastIndexOf(u']');
        if (close > 0) {
            line.isHeader = true;
            line.section = trimmed.mid(1, close - 1).trimmed();
            return line;
        }
    }
    if (trimmed.startsWith(u';'))
        return line;
    const qsizetype equals = trimmed.indexOf(u'=');
    // The first "=" divides the line: "a = b=c" has key "a". A line starting with "=" gets no key,
    // and lookups pass over it.
    if (equals > 0)
        line.key = trimmed.left(equals).trimmed();
    return line;
}

bool IniFile::load()
{
    m_lines.clear();
    m_error.clear();
    // A file that does not exist counts as an empty one, which lets writeString() create it.
    if (!QFile::exists(m_path))
        return true;
    const Result<QByteArray> bytes = ReadWholeFile(m_path);
    if (!bytes) {
        m_error = QStringLiteral("Cannot read %1: %2").arg(m_path, bytes.error());
        return false;
    }
    setBytes(*bytes);
    return true;
}

bool IniFile::save()
{
    m_error.clear();
    const Status saved = SaveWholeFile(m_path, toBytes());
    if (!saved)
        m_error = saved.error();
    return saved.ok();
}

// Each line ends in CR LF and is written as UTF-8, whatever line ends or encoding were read.
QByteArray IniFile::toBytes() const
{
    QByteArray bytes;
    for (const Line& line : m_lines)
        bytes += (line.text + kCrLf).toUtf8();
    return bytes;
}

void IniFile::setBytes(const QByteArray& bytes)
{
    m_lines.clear();
    for (const QString& text : TextLinesOf(bytes, TextDecoding::Utf8ElseWindows1252))
        m_lines.append(parseLine(text));
}

int IniFile::findSection(const QString& section) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].isHeader && sameName(m_lines[i].section, section))
            return i;
    }
    return -1;
}

// Index just past the section's last line: the next header, or the list's size for the last
// section.
int IniFile::sectionEnd(int header) const
{
    int end = header + 1;
    while (end < m_lines.size() && !m_lines[end].isHeader)
        ++end;
    return end;
}

int IniFile::findKey(int header, const QString& key) const
{
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        if (!m_lines[i].key.isEmpty() && sameName(m_lines[i].key, key))
            return i;
    }
    return -1;
}

bool IniFile::contains(const QString& section, const QString& key) const
{
    const int header = findSection(section);
    return header >= 0 && findKey(header, key) >= 0;
}

QString IniFile::value(const QString& section, const QString& key, const QString& defaultValue) const
{
    const int header = findSection(section);
    const int line = header < 0 ? -1 : findKey(header, key);
    if (line < 0)
        return defaultValue;
    const QString& text = m_lines[line].text;
    // Cuts at the same "=" that parseLine() used. Trimming comes before unquoting, so blanks
    // inside the quotes are kept.
    return unquote(text.mid(text.indexOf(u'=') + 1).trimmed());
}

bool IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    m_error.clear();
    const QString trimmedKey = key.trimmed();
    const QString trimmedSection = section.trimmed();
    // Refuses names that would read back differently: key "a=b" with value "1" would give "a=b=1",
    // which parses as key "a".
    if (trimmedKey.isEmpty() || trimmedKey.contains(u'=') || trimmedKey.startsWith(u'[') || trimmedKey.startsWith(u';')
        || trimmedSection.contains(u']') || hasLineBreak(key) || hasLineBreak(section) || hasLineBreak(value)) {
        m_error = QStringLiteral("Cannot write the key \"%1\" of section \"%2\" as one line.").arg(key, section);
        return false;
    }

    int header = findSection(trimmedSection);
    if (header < 0) {
        m_lines.append(parseLine(QLatin1Char('[') + trimmedSection + QLatin1Char(']')));
        m_lines.append(parseLine(trimmedKey + QLatin1Char('=') + value));
        return true;
    }
    const int existing = findKey(header, trimmedKey);
    if (existing >= 0) {
        // The key keeps its spelling and place; only its value changes.
        m_lines[existing] = parseLine(m_lines[existing].key + QLatin1Char('=') + value);
        return true;
    }
    int insertAt = sectionEnd(header);
    // Steps back over blank lines so the new key joins the section's others. With the header at 0,
    // a key at 1, a blank at 2 and the next header at 3, it goes in at 2.
    while (insertAt > header + 1 && m_lines[insertAt - 1].text.trimmed().isEmpty())
        --insertAt;
    m_lines.insert(insertAt, parseLine(trimmedKey + QLatin1Char('=') + value));
    return true;
}

void IniFile::removeKey(const QString& section, const QString& key)
{
    const int header = findSection(section);
    const int line = header < 0 ? -1 : findKey(header, key);
    if (line >= 0)
        m_lines.removeAt(line);
}

void IniFile::removeSection(const QString& section)
{
    const int header = findSection(section);
    // Takes the header and everything up to the next one, comments included; a later section of
    // the same name stays.
    if (header >= 0)
        m_lines.remove(header, sectionEnd(header) - header);
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Line& line : m_lines) {
        if (line.isHeader && !names.contains(line.section, Qt::CaseInsensitive))
            names.append(line.section);
    }
    return names;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList names;
    const int header = findSection(section);
    if (header < 0)
        return names;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const QString& key = m_lines[i].key;
        if (!key.isEmpty() && !names.contains(key, Qt::CaseInsensitive))
            names.append(key);
    }
    return names;
}

QString IniFile::readString(const QString& path, const QString& section, const QString& key,
                            const QString& defaultValue)
{
    IniFile file(path);
    if (!file.load())
        return defaultValue;
    return file.value(section, key, defaultValue);
}

Status IniFile::writeString(const QString& path, const QString& section, const QString& key, const QString& value)
{
    IniFile file(path);
    // The order matters: a failed read stops here, before save() could replace the file with only
    // the new key. The error text is that of the step that failed.
    if (file.load() && file.setValue(section, key, value) && file.save())
        return {};
    return fail(file.errorString());
}

}  // namespace platform
