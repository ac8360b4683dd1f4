#include "builder/document/ProjectFile.h"

#include "builder/document/Windows1252.h"

#include <QRegularExpression>
#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Section lines, matched whole and in letter case.
const QString kCopyright = QStringLiteral("[Copyright]");
const QString kMisc = QStringLiteral("[Misc]");
const QString kEndMisc = QStringLiteral("[EndMisc]");
const QString kSound = QStringLiteral("[Sound]");
const QString kEndSound = QStringLiteral("[EndSound]");
const QString kInstrument = QStringLiteral("[Instrument]");
const QString kEndInstrument = QStringLiteral("[EndInstrument]");
const QString kDescription = QStringLiteral("[Description]");

// The most items a list may hold: indexes are 16-bit numbers.
constexpr int kMaxItems = 32767;
// Handles must stay below the 16-bit `NextHandle`'s limit.
constexpr qint32 kMaxHandle = 32766;

bool isSectionLine(QStringView line)
{
    return line == kCopyright || line == kMisc || line == kEndMisc || line == kSound || line == kEndSound
           || line == kInstrument || line == kEndInstrument || line == kDescription;
}

// ---------------------------------------------------------------------------------------------------
// Reading

struct LoadFailure {
    QString message;
};

class LineReader {
public:
    explicit LineReader(const QString& text) : m_text(text)
    {
        const QStringView view(m_text);
        qsizetype start = 0;
        while (start < view.size()) {
            qsizetype end = view.indexOf(QLatin1Char('\n'), start);
            const bool last = end < 0;
            if (last)
                end = view.size();
            QStringView line = view.mid(start, end - start);
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            m_lines.push_back(line);
            start = end + 1;
        }
    }

    bool atEnd() const { return m_next >= m_lines.size(); }

    // The next line; `what` names what was expected when the file has ended.
    QStringView readLine(const QString& what)
    {
        if (atEnd())
            fail(QStringLiteral("the file ends before %1.").arg(what), int(m_lines.size()));
        m_current = m_next++;
        return m_lines[m_current];
    }

    // The value line after a key line.
    QStringView readValueLine(const QString& key)
    {
        if (atEnd())
            fail(QStringLiteral("the file ends before the value of %1.").arg(key), int(m_lines.size()));
        m_current = m_next++;
        return m_lines[m_current];
    }

    int lineNumber() const { return int(m_current) + 1; }

    [[noreturn]] void fail(const QString& text) const { fail(text, lineNumber()); }
    [[noreturn]] static void fail(const QString& text, int line)
    {
        throw LoadFailure{QStringLiteral("Line %1: %2").arg(line).arg(text)};
    }

private:
    QString m_text;
    std::vector<QStringView> m_lines;
    std::size_t m_next = 0;
    std::size_t m_current = 0;
};

// One item of a value line: leading blanks skipped; a quoted item runs to the next quote, any other to
// the first comma or the end of the line, trailing blanks dropped.
QString valueItem(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t')))
        ++i;
    line = line.mid(i);
    if (line.startsWith(QLatin1Char('"'))) {
        const qsizetype close = line.indexOf(QLatin1Char('"'), 1);
        return (close < 0 ? line.mid(1) : line.mid(1, close - 1)).toString();
    }
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    if (comma >= 0)
        line = line.left(comma);
    while (!line.isEmpty() && (line.back() == QLatin1Char(' ') || line.back() == QLatin1Char('\t')))
        line.chop(1);
    return line.toString();
}

class ValueReader {
public:
    ValueReader(LineReader& lines, const QString& key) : m_lines(lines), m_key(key)
    {
        m_item = valueItem(m_lines.readValueLine(key));
    }

    QString text() const { return m_item; }

    Flag flag() const
    {
        if (m_item.isEmpty())
            return kFlagFalse;
        if (m_item.compare(QLatin1String("#TRUE#"), Qt::CaseInsensitive) == 0
            || m_item.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return kFlagTrue;
        if (m_item.compare(QLatin1String("#FALSE#"), Qt::CaseInsensitive) == 0
            || m_item.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return kFlagFalse;
        bool ok = false;
        const double number = m_item.toDouble(&ok);
        if (!ok || !std::isfinite(number))
            notA(QStringLiteral("#TRUE# or #FALSE#"));
        return toFlag(number != 0);
    }

    qint64 whole(qint64 lowest, qint64 highest) const
    {
        if (m_item.isEmpty())
            return 0;
        bool ok = false;
        const double number = m_item.toDouble(&ok);
        if (!ok || !std::isfinite(number))
            notA(QStringLiteral("a whole number"));
        const double rounded = std::nearbyint(number);  // halves to even
        if (rounded < double(lowest) || rounded > double(highest))
            m_lines.fail(QStringLiteral("the value %1 of %2 is out of range (%3 to %4).")
                             .arg(m_item, m_key)
                             .arg(lowest)
                             .arg(highest));
        return qint64(rounded);
    }
    qint16 int16() const { return qint16(whole(-32768, 32767)); }
    qint32 int32() const
    {
        return qint32(whole(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
    }

    float single() const
    {
        if (m_item.isEmpty())
            return 0;
        bool ok = false;
        const double number = m_item.toDouble(&ok);
        if (!ok || !std::isfinite(number))
            notA(QStringLiteral("a number"));
        if (std::fabs(number) > double(FLT_MAX))
            m_lines.fail(QStringLiteral("the value %1 of %2 is out of range.").arg(m_item, m_key));
        return float(number);
    }

    QDateTime date() const
    {
        if (m_item.isEmpty())
            return QDateTime();
        static const QRegularExpression form(
            QStringLiteral("^#(?:(\\d{4})-(\\d{1,2})-(\\d{1,2}))? ?(?:(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?#$"));
        const QRegularExpressionMatch match = form.match(m_item);
        if (!match.hasMatch() || (match.capturedView(1).isEmpty() && match.capturedView(4).isEmpty()))
            notA(QStringLiteral("a date"));
        QDate date(1899, 12, 30);  // a time alone stands on the date of day zero
        if (!match.capturedView(1).isEmpty())
            date = QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
        QTime time(0, 0);
        if (!match.capturedView(4).isEmpty())
            time = QTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
        if (!date.isValid() || !time.isValid())
            notA(QStringLiteral("a date"));
        return QDateTime(date, time);
    }

private:
    [[noreturn]] void notA(const QString& what) const
    {
        m_lines.fail(QStringLiteral("the value \"%1\" of %2 is not %3.").arg(m_item, m_key, what));
    }

    LineReader& m_lines;
    QString m_key;
    QString m_item;
};

// A quoted text that may run over several lines: doubled quotes stand for one, line breaks are CR LF.
QString readQuotedText(LineReader& lines, const QString& what)
{
    QStringView line = lines.readLine(what);
    if (!line.startsWith(QLatin1Char('"')))
        return QString();
    QString result;
    qsizetype i = 1;
    for (;;) {
        if (i >= line.size()) {
            result += kCrLf;
            if (lines.atEnd())
                return result;
            line = lines.readLine(what);
            i = 0;
            continue;
        }
        const qsizetype quote = line.indexOf(QLatin1Char('"'), i);
        if (quote < 0) {
            result += line.mid(i);
            i = line.size();
            continue;
        }
        result += line.mid(i, quote - i);
        if (quote == line.size() - 1)
            return result;
        if (line[quote + 1] != QLatin1Char('"'))
            return result;  // the rest of the line is dropped
        result += QLatin1Char('"');
        i = quote + 2;
    }
}

// Reads the section's lines up to its end line; `onKey` handles one key line and says whether it knew it.
template <typename OnKey>
void readSection(LineReader& lines, const QString& section, const QString& endLine, OnKey onKey)
{
    const QString what = QStringLiteral("%1 (a %2 section is not closed)").arg(endLine, section);
    for (;;) {
        const QStringView line = lines.readLine(what);
        if (line == endLine)
            return;
        if (isSectionLine(line))
            lines.fail(
                QStringLiteral("%1 stands inside a %2 section, before %3.").arg(line.toString(), section, endLine));
        onKey(line.toString());
    }
}

void readMisc(LineReader& lines, BuildSettings& build)
{
    readSection(lines, kMisc, kEndMisc, [&](const QString& key) {
        ValueReader value(lines, key);
        if (key == QLatin1String("AddressSpace"))
            build.AddressSpace = value.text();
        else if (key == QLatin1String("BinaryOutput"))
            build.BinaryOutput = value.flag();
        else if (key == QLatin1String("UseKZL"))
            build.UseKZL = value.flag();
        else if (key == QLatin1String("UseKZW"))
            build.UseKZW = value.flag();
        else if (key == QLatin1String("LinkAddressBottom"))
            build.LinkAddressBottom = value.text();
        else if (key == QLatin1String("LinkAddressTop"))
            build.LinkAddressTop = value.text();
        else if (key == QLatin1String("DeleteKZBFiles"))
            build.DeleteKZBFiles = value.flag();
        else if (key == QLatin1String("SizePrefix"))
            build.SizePrefix = value.flag();
        else if (key == QLatin1String("PointerTable"))
            build.PointerTable = value.flag();
        else if (key == QLatin1String("DataRSEG"))
            build.DataRSEG = value.flag();
        else if (key == QLatin1String("TopDown"))
            build.TopDown = value.flag();
        else if (key == QLatin1String("IncludeReserve"))
            build.IncludeReserve = value.flag();
        else if (key == QLatin1String("IncludeTemplates"))
            build.IncludeTemplates = value.flag();
        else if (key == QLatin1String("IncludeMessaging"))
            build.IncludeMessaging = value.flag();
        else if (key == QLatin1String("NumReserve"))
            build.NumReserve = value.int32();
        else if (key == QLatin1String("NumTemplates"))
            build.NumTemplates = value.int32();
        else if (key == QLatin1String("AlignSize"))
            build.AlignSize = value.int32();
        else if (key == QLatin1String("IncludeSync"))
            build.IncludeSync = value.flag();
        // Any other key: its value line is skipped, as it was read above.
    });
    if (build.AddressSpace.isEmpty())
        build.AddressSpace = QStringLiteral("CONST");
}

void readSound(LineReader& lines, SoundEntry& sound, ProjectRecords& records, bool mismatch, const QString& projectPath)
{
    sound.CmpRate = 8000;
    readSection(lines, kSound, kEndSound, [&](const QString& key) {
        if (key == QLatin1String("Comment")) {
            sound.Comment = readQuotedText(lines, QStringLiteral("the value of Comment"));
            return;
        }
        ValueReader value(lines, key);
        if (key == QLatin1String("Handle")) {
            sound.Handle = value.int32();
            if (sound.Handle > kMaxHandle)
                lines.fail(QStringLiteral("the Handle %1 is too large; Handles go up to %2.")
                               .arg(sound.Handle)
                               .arg(kMaxHandle));
            if (sound.Handle >= records.NextHandle)
                records.NextHandle = qint16(sound.Handle + 1);
        } else if (key == QLatin1String("Version"))
            sound.Version = value.int32();
        else if (key == QLatin1String("SrcName"))
            sound.SrcName = ResolveProjectPath(projectPath, value.text());
        else if (key == QLatin1String("SrcSampleRate"))
            sound.SrcSampleRate = value.int32();
        else if (key == QLatin1String("SrcSize"))
            sound.SrcSize = value.int32();
        else if (key == QLatin1String("SrcDateTime"))
            sound.SrcDateTime = value.date();
        else if (key == QLatin1String("Type"))
            sound.Type = value.int16();
        else if (key == QLatin1String("Checked"))
            sound.Checked = value.flag();
        else if (key == QLatin1String("LabelName"))
            sound.LabelName = value.text();
        else if (key == QLatin1String("SubLabel"))
            sound.SubLabel = value.int16();
        else if (key == QLatin1String("CmpCurrent"))
            sound.CmpCurrent = mismatch ? kFlagFalse : value.flag();
        else if (key == QLatin1String("CmpName"))
            sound.CmpName = ResolveProjectPath(projectPath, value.text());
        else if (key == QLatin1String("CmpSeconds"))
            sound.CmpSeconds = value.single();
        else if (key == QLatin1String("CmpSize"))
            sound.CmpSize = value.int32();
        else if (key == QLatin1String("CmpBPS"))
            sound.CmpBPS = value.single();
        else if (key == QLatin1String("CmpType")) {
            sound.CmpType = value.text();
            if (sound.CmpType == QLatin1String("KZ-1"))  // the method's earlier name
                sound.CmpType = QStringLiteral("KZM");
        } else if (key == QLatin1String("CmpRate"))
            sound.CmpRate = value.int16();
        else if (key == QLatin1String("Volume"))
            sound.Volume = value.int16();
        else if (key == QLatin1String("SimName"))
            sound.SimName = ResolveProjectPath(projectPath, value.text());
        else if (key == QLatin1String("SyncName"))
            sound.SyncName = ResolveProjectPath(projectPath, value.text());
        else if (key == QLatin1String("LogName"))
            sound.LogName = ResolveProjectPath(projectPath, value.text());
        else if (key == QLatin1String("DynRangeCmp"))
            sound.DynRangeCmp = value.int16();
        else if (key == QLatin1String("SilThresholding"))
            sound.SilThresholding = value.flag();
        else if (key == QLatin1String("LTPEnable"))
            sound.LTPEnable = value.flag();
        else if (key == QLatin1String("Preemphasis"))
            sound.Preemphasis = value.int16();
        else if (key == QLatin1String("Deemphasis"))
            sound.Deemphasis = value.int16();
        // Any other key: its value line is skipped, as it was read above.
    });
}

void readInstrument(LineReader& lines, InstrumentEntry& instrument, const QString& projectPath)
{
    readSection(lines, kInstrument, kEndInstrument, [&](const QString& key) {
        if (key == QLatin1String("Checked"))
            instrument.Checked = ValueReader(lines, key).flag();
        else if (key == QLatin1String("Standard"))
            instrument.Standard = ValueReader(lines, key).flag();
        else if (key == QLatin1String("Path"))
            instrument.Path = ResolveProjectPath(projectPath, ValueReader(lines, key).text());
        // Any other line is passed over alone.
    });
}

// ---------------------------------------------------------------------------------------------------
// Writing

struct SaveFailure {
    QString message;
};

class ProjectWriter {
public:
    explicit ProjectWriter(const QString& projectPath) : m_projectPath(projectPath) {}

    void setContext(const QString& context) { m_context = context; }

    void line(const QString& text)
    {
        append(text);
        m_bytes.append("\r\n", 2);
    }
    void key(const QString& name) { line(name); }

    void text(const QString& key, const QString& value)
    {
        if (value.contains(QLatin1Char('"')) || value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')))
            throw SaveFailure{QStringLiteral("%1: the value of %2 holds a double quote or a line break, "
                                             "which a project file line cannot hold.")
                                  .arg(m_context, key)};
        m_key = key;
        line(QLatin1Char('"') + value + QLatin1Char('"'));
    }
    void path(const QString& key, const QString& value) { text(key, MakeProjectRelativePath(m_projectPath, value)); }
    void flag(Flag value) { line(isSet(value) ? QStringLiteral("#TRUE#") : QStringLiteral("#FALSE#")); }
    void whole(qint64 value) { line(QString::number(value)); }
    void single(float value) { line(FormatProjectSingle(value)); }
    void date(const QDateTime& value) { line(FormatProjectDate(value)); }

    // A quoted text over as many lines as it has: quotes doubled, every line break written as CR LF.
    void quoted(const QString& key, const QString& value)
    {
        m_key = key;
        QString body = value;
        body.replace(QLatin1Char('"'), QLatin1String("\"\""));
        body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        body.replace(QLatin1Char('\n'), kCrLf);
        line(QLatin1Char('"') + body + QLatin1Char('"'));
    }

    QByteArray take() { return std::move(m_bytes); }

private:
    void append(const QString& text)
    {
        qsizetype bad = -1;
        const std::optional<QByteArray> bytes = encodeWindows1252(text, &bad);
        if (!bytes) {
            const QChar c = text[bad];
            throw SaveFailure{QStringLiteral("%1: the value of %2 holds the character \"%3\" (U+%4), which "
                                             "the project file's code page (Windows-1252) cannot hold.")
                                  .arg(m_context, m_key, QString(c),
                                       QString::number(c.unicode(), 16).rightJustified(4, QLatin1Char('0')).toUpper())};
        }
        m_bytes.append(*bytes);
    }

    QString m_projectPath;
    QString m_context;
    QString m_key;
    QByteArray m_bytes;
};

QString soundContext(const SoundEntry& sound, int index)
{
    QString label = sound.LabelName;
    if (sound.SubLabel != 0)
        label += QStringLiteral(" (%1)").arg(sound.SubLabel);
    return QStringLiteral("Sound %1 '%2'").arg(index).arg(label);
}

}  // namespace

QString MakeProjectRelativePath(const QString& projectPath, const QString& path)
{
    const qsizetype slash = projectPath.lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || path.isEmpty())
        return path;
    // Letter case counts: on Linux another spelling is another folder.
    const QStringView folder = QStringView(projectPath).left(slash + 1);
    if (!path.startsWith(folder))
        return path;
    QString rest = path.mid(folder.size());
    rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return QStringLiteral(".\\") + rest;
}

QString ResolveProjectPath(const QString& projectPath, const QString& value)
{
    if (value.isEmpty())
        return value;
    QString path = value;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));  // a project written on Windows
    if (!path.startsWith(QLatin1String("./")))
        return path;
    const qsizetype slash = projectPath.lastIndexOf(QLatin1Char('/'));
    return projectPath.left(slash + 1) + path.mid(2);
}

bool ProjectVersionMatches(const QString& value, const QString& versionText)
{
    const qsizetype dot = value.indexOf(QLatin1Char('.'));
    const qsizetype n = dot >= 0 ? dot + 3 : versionText.size();
    // Only the builder's own version counts as current: no other version text is defined.
    return value.left(n) == versionText.left(n);
}

QString FormatProjectDate(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return QString();
    const QTime time = dateTime.time();
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0)
        return QLatin1Char('#') + dateTime.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('#');
    return QLatin1Char('#') + dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('#');
}

QString FormatProjectSingle(float value)
{
    if (value == 0)
        return QStringLiteral("0");
    QString text = QString::number(double(value), 'g', 7);
    text.replace(QLatin1Char('e'), QLatin1Char('E'));
    // No "0" before the point, as the Windows builder writes its reals.
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return text;
}

ProjectReadResult ReadProjectFile(const QByteArray& bytes, const QString& projectPath, const QString& versionText)
{
    ProjectReadResult result;
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0) {
        result.error = QStringLiteral("Line %1: the file holds binary data; it is not a project file.")
                           .arg(bytes.left(nul).count('\n') + 1);
        return result;
    }
    ProjectRecords& records = result.records;
    try {
        LineReader lines(decodeWindows1252(bytes));
        while (!lines.atEnd()) {
            const QStringView line = lines.readLine(QString());
            if (line == kCopyright) {
                const QString value = ValueReader(lines, QStringLiteral("[Copyright]")).text();
                if (!ProjectVersionMatches(value, versionText))
                    result.versionMismatch = true;
            } else if (line == kDescription) {
                records.Description = readQuotedText(lines, QStringLiteral("the project description"));
            } else if (line == kMisc) {
                readMisc(lines, records.Build);
            } else if (line == kInstrument) {
                if (records.Instruments.upperBound() >= kMaxItems)
                    lines.fail(QStringLiteral("the project has more than %1 instruments.").arg(kMaxItems));
                records.Instruments.append(InstrumentEntry{});
                readInstrument(lines, records.Instruments[records.Instruments.upperBound()], projectPath);
            } else if (line == kSound) {
                if (records.Sounds.upperBound() >= kMaxItems)
                    lines.fail(QStringLiteral("the project has more than %1 sounds.").arg(kMaxItems));
                records.Sounds.append(SoundEntry{});
                readSound(lines, records.Sounds[records.Sounds.upperBound()], records, result.versionMismatch,
                          projectPath);
            } else if (line == kEndSound || line == kEndMisc || line == kEndInstrument) {
                // The section's first line was damaged: reading on would drop the section unnoticed.
                lines.fail(QStringLiteral("%1 stands without the line that opens its section.").arg(line.toString()));
            }
            // Any other line at the top level is passed over.
        }
    } catch (const LoadFailure& failure) {
        result.error = failure.message;
    }
    return result;
}

ProjectWriteResult WriteProjectFile(const BuildSettings& build, const SoundArray& sounds,
                                    const InstrumentArray& instruments, const QString& description,
                                    const QString& projectPath, const QString& versionText)
{
    ProjectWriteResult result;
    ProjectWriter out(projectPath);
    try {
        out.setContext(QStringLiteral("The version text"));
        out.line(kCopyright);
        out.text(QStringLiteral("[Copyright]"), versionText);

        out.setContext(QStringLiteral("The build options"));
        out.line(kMisc);
        out.key(QStringLiteral("AddressSpace"));
        out.text(QStringLiteral("AddressSpace"), build.AddressSpace);
        out.key(QStringLiteral("BinaryOutput"));
        out.flag(build.BinaryOutput);
        out.key(QStringLiteral("UseKZL"));
        out.flag(build.UseKZL);
        out.key(QStringLiteral("UseKZW"));
        out.flag(build.UseKZW);
        out.key(QStringLiteral("LinkAddressBottom"));
        out.text(QStringLiteral("LinkAddressBottom"), build.LinkAddressBottom);
        out.key(QStringLiteral("LinkAddressTop"));
        out.text(QStringLiteral("LinkAddressTop"), build.LinkAddressTop);
        out.key(QStringLiteral("DeleteKZBFiles"));
        out.flag(build.DeleteKZBFiles);
        out.key(QStringLiteral("SizePrefix"));
        out.flag(build.SizePrefix);
        out.key(QStringLiteral("PointerTable"));
        out.flag(build.PointerTable);
        out.key(QStringLiteral("DataRSEG"));
        out.flag(build.DataRSEG);
        out.key(QStringLiteral("TopDown"));
        out.flag(build.TopDown);
        out.key(QStringLiteral("IncludeReserve"));
        out.flag(build.IncludeReserve);
        out.key(QStringLiteral("IncludeTemplates"));
        out.flag(build.IncludeTemplates);
        out.key(QStringLiteral("IncludeMessaging"));
        out.flag(build.IncludeMessaging);
        out.key(QStringLiteral("NumReserve"));
        out.whole(build.NumReserve);
        out.key(QStringLiteral("NumTemplates"));
        out.whole(build.NumTemplates);
        out.key(QStringLiteral("AlignSize"));
        out.whole(build.AlignSize);
        out.key(QStringLiteral("IncludeSync"));
        out.flag(build.IncludeSync);
        out.line(kEndMisc);

        for (int i = 1; i <= sounds.upperBound(); ++i) {
            const SoundEntry& s = sounds[i];
            out.setContext(soundContext(s, i));
            out.line(kSound);
            out.key(QStringLiteral("Handle"));
            out.whole(s.Handle);
            out.key(QStringLiteral("Version"));
            out.whole(s.Version);
            out.key(QStringLiteral("SrcName"));
            out.path(QStringLiteral("SrcName"), s.SrcName);
            out.key(QStringLiteral("SrcSampleRate"));
            out.whole(s.SrcSampleRate);
            out.key(QStringLiteral("SrcSize"));
            out.whole(s.SrcSize);
            out.key(QStringLiteral("SrcDateTime"));
            out.date(s.SrcDateTime);
            out.key(QStringLiteral("Type"));
            out.whole(s.Type);
            out.key(QStringLiteral("Checked"));
            out.flag(s.Checked);
            out.key(QStringLiteral("LabelName"));
            out.text(QStringLiteral("LabelName"), s.LabelName);
            out.key(QStringLiteral("SubLabel"));
            out.whole(s.SubLabel);
            out.key(QStringLiteral("CmpCurrent"));
            out.flag(s.CmpCurrent);
            out.key(QStringLiteral("CmpName"));
            out.path(QStringLiteral("CmpName"), s.CmpName);
            out.key(QStringLiteral("CmpSeconds"));
            out.single(s.CmpSeconds);
            out.key(QStringLiteral("CmpSize"));
            out.whole(s.CmpSize);
            out.key(QStringLiteral("CmpBPS"));
            out.single(s.CmpBPS);
            out.key(QStringLiteral("CmpType"));
            out.text(QStringLiteral("CmpType"), s.CmpType);
            out.key(QStringLiteral("CmpRate"));
            out.whole(s.CmpRate);
            out.key(QStringLiteral("Volume"));
            out.whole(s.Volume);
            out.key(QStringLiteral("SimName"));
            out.path(QStringLiteral("SimName"), s.SimName);
            out.key(QStringLiteral("SyncName"));
            out.path(QStringLiteral("SyncName"), s.SyncName);
            out.key(QStringLiteral("LogName"));
            out.path(QStringLiteral("LogName"), s.LogName);
            out.key(QStringLiteral("DynRangeCmp"));
            out.whole(s.DynRangeCmp);
            out.key(QStringLiteral("SilThresholding"));
            out.flag(s.SilThresholding);
            out.key(QStringLiteral("LTPEnable"));
            out.flag(s.LTPEnable);
            out.key(QStringLiteral("Preemphasis"));
            out.whole(s.Preemphasis);
            out.key(QStringLiteral("Deemphasis"));
            out.whole(s.Deemphasis);
            out.key(QStringLiteral("Comment"));
            out.quoted(QStringLiteral("Comment"), s.Comment);
            out.line(kEndSound);
        }

        for (int i = 1; i <= instruments.upperBound(); ++i) {
            const InstrumentEntry& instrument = instruments[i];
            out.setContext(QStringLiteral("Instrument %1").arg(i));
            out.line(kInstrument);
            out.key(QStringLiteral("Checked"));
            out.flag(instrument.Checked);
            out.key(QStringLiteral("Standard"));
            out.flag(instrument.Standard);
            out.key(QStringLiteral("Path"));
            if (isSet(instrument.Standard)) {
                // Relative to the library's instrument folder, in the form Windows writes it.
                QString path = instrument.Path;
                path.replace(QLatin1Char('/'), QLatin1Char('\\'));
                out.text(QStringLiteral("Path"), path);
            } else {
                out.path(QStringLiteral("Path"), instrument.Path);
            }
            out.line(kEndInstrument);
        }

        out.setContext(QStringLiteral("The project description"));
        out.line(kDescription);
        out.quoted(QStringLiteral("[Description]"), description);
        result.bytes = out.take();
    } catch (const SaveFailure& failure) {
        result.error = failure.message;
    }
    return result;
}
