#include "builder/document/ProjectFile.h"

#include "builder/document/Helpers.h"
#include "platform/LineEnd.h"
#include "platform/Windows1252.h"

#include <QRegularExpression>
#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kCrLfBytes = kCrLf.toLatin1();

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
// The keys of each section, in written order; the reader and the writer both go by these tables.

// How a value line is written and read.
enum class ValueForm {
    Text,            // one quoted line
    ProjectPath,     // one quoted line, relative to the project's folder when it lies inside it
    InstrumentPath,  // a standard instrument's path as held, with Windows separators; any other as ProjectPath
    Flag,            // #TRUE# or #FALSE#
    Whole,           // decimal digits; the range is that of the member's type
    Single,          // a single-precision real with "." as decimal point
    Date,            // #yyyy-mm-dd hh:mm:ss#
    QuotedLines,     // a quoted text over as many lines as it has, quotes doubled
};

template <typename Record> using FieldMember =
    std::variant<QString Record::*, qint16 Record::*, qint32 Record::*, float Record::*, QDateTime Record::*>;

template <typename Record> struct ProjectField {
    QLatin1String key;
    ValueForm form;
    FieldMember<Record> member;
};

template <typename T, typename Record> constexpr bool holds(const ProjectField<Record>& field)
{
    return std::holds_alternative<T Record::*>(field.member);
}

template <typename Record> constexpr bool formFitsMember(const ProjectField<Record>& field)
{
    switch (field.form) {
    case ValueForm::Text:
    case ValueForm::ProjectPath:
    case ValueForm::InstrumentPath:
    case ValueForm::QuotedLines:
        return holds<QString>(field);
    case ValueForm::Flag:
        return holds<Flag>(field);
    case ValueForm::Whole:
        return holds<qint16>(field) || holds<qint32>(field);
    case ValueForm::Single:
        return holds<float>(field);
    case ValueForm::Date:
        return holds<QDateTime>(field);
    }
    return false;
}

template <typename Record, std::size_t N> constexpr bool formsFitMembers(const ProjectField<Record> (&fields)[N])
{
    return std::ranges::all_of(fields, [](const ProjectField<Record>& field) { return formFitsMember(field); });
}

constexpr ProjectField<BuildSettings> kMiscFields[] = {
    {"AddressSpace"_L1, ValueForm::Text, &BuildSettings::AddressSpace},
    {"BinaryOutput"_L1, ValueForm::Flag, &BuildSettings::BinaryOutput},
    {"UseKZL"_L1, ValueForm::Flag, &BuildSettings::UseKZL},
    {"UseKZW"_L1, ValueForm::Flag, &BuildSettings::UseKZW},
    {"LinkAddressBottom"_L1, ValueForm::Text, &BuildSettings::LinkAddressBottom},
    {"LinkAddressTop"_L1, ValueForm::Text, &BuildSettings::LinkAddressTop},
    {"DeleteKZBFiles"_L1, ValueForm::Flag, &BuildSettings::DeleteKZBFiles},
    {"SizePrefix"_L1, ValueForm::Flag, &BuildSettings::SizePrefix},
    {"PointerTable"_L1, ValueForm::Flag, &BuildSettings::PointerTable},
    {"DataRSEG"_L1, ValueForm::Flag, &BuildSettings::DataRSEG},
    {"TopDown"_L1, ValueForm::Flag, &BuildSettings::TopDown},
    {"IncludeReserve"_L1, ValueForm::Flag, &BuildSettings::IncludeReserve},
    {"IncludeTemplates"_L1, ValueForm::Flag, &BuildSettings::IncludeTemplates},
    {"IncludeMessaging"_L1, ValueForm::Flag, &BuildSettings::IncludeMessaging},
    {"NumReserve"_L1, ValueForm::Whole, &BuildSettings::NumReserve},
    {"NumTemplates"_L1, ValueForm::Whole, &BuildSettings::NumTemplates},
    {"AlignSize"_L1, ValueForm::Whole, &BuildSettings::AlignSize},
    {"IncludeSync"_L1, ValueForm::Flag, &BuildSettings::IncludeSync},
};
static_assert(formsFitMembers(kMiscFields));

// Visited and BuildSize live only while the builder runs.
constexpr ProjectField<SoundEntry> kSoundFields[] = {
    {"Handle"_L1, ValueForm::Whole, &SoundEntry::Handle},
    {"Version"_L1, ValueForm::Whole, &SoundEntry::Version},
    {"SrcName"_L1, ValueForm::ProjectPath, &SoundEntry::SrcName},
    {"SrcSampleRate"_L1, ValueForm::Whole, &SoundEntry::SrcSampleRate},
    {"SrcSize"_L1, ValueForm::Whole, &SoundEntry::SrcSize},
    {"SrcDateTime"_L1, ValueForm::Date, &SoundEntry::SrcDateTime},
    {"Type"_L1, ValueForm::Whole, &SoundEntry::Type},
    {"Checked"_L1, ValueForm::Flag, &SoundEntry::Checked},
    {"LabelName"_L1, ValueForm::Text, &SoundEntry::LabelName},
    {"SubLabel"_L1, ValueForm::Whole, &SoundEntry::SubLabel},
    {"CmpCurrent"_L1, ValueForm::Flag, &SoundEntry::CmpCurrent},
    {"CmpName"_L1, ValueForm::ProjectPath, &SoundEntry::CmpName},
    {"CmpSeconds"_L1, ValueForm::Single, &SoundEntry::CmpSeconds},
    {"CmpSize"_L1, ValueForm::Whole, &SoundEntry::CmpSize},
    {"CmpBPS"_L1, ValueForm::Single, &SoundEntry::CmpBPS},
    {"CmpType"_L1, ValueForm::Text, &SoundEntry::CmpType},
    {"CmpRate"_L1, ValueForm::Whole, &SoundEntry::CmpRate},
    {"Volume"_L1, ValueForm::Whole, &SoundEntry::Volume},
    {"SimName"_L1, ValueForm::ProjectPath, &SoundEntry::SimName},
    {"SyncName"_L1, ValueForm::ProjectPath, &SoundEntry::SyncName},
    {"LogName"_L1, ValueForm::ProjectPath, &SoundEntry::LogName},
    {"DynRangeCmp"_L1, ValueForm::Whole, &SoundEntry::DynRangeCmp},
    {"SilThresholding"_L1, ValueForm::Flag, &SoundEntry::SilThresholding},
    {"LTPEnable"_L1, ValueForm::Flag, &SoundEntry::LTPEnable},
    {"Preemphasis"_L1, ValueForm::Whole, &SoundEntry::Preemphasis},
    {"Deemphasis"_L1, ValueForm::Whole, &SoundEntry::Deemphasis},
    {"Comment"_L1, ValueForm::QuotedLines, &SoundEntry::Comment},
};
static_assert(formsFitMembers(kSoundFields));

constexpr ProjectField<InstrumentEntry> kInstrumentFields[] = {
    {"Checked"_L1, ValueForm::Flag, &InstrumentEntry::Checked},
    {"Standard"_L1, ValueForm::Flag, &InstrumentEntry::Standard},
    {"Path"_L1, ValueForm::InstrumentPath, &InstrumentEntry::Path},
};
static_assert(formsFitMembers(kInstrumentFields));

// The field of a key line; files list the keys in the table's order, so the search starts at `next`, the
// field after the one found before, and `next` moves on.
template <typename Record, std::size_t N>
const ProjectField<Record>* findField(const ProjectField<Record> (&fields)[N], QStringView key, std::size_t& next)
{
    for (std::size_t tried = 0; tried < N; ++tried) {
        const std::size_t at = (next + tried) % N;
        if (key == fields[at].key) {
            next = at + 1;
            return &fields[at];
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Reading

// Reads lines until the first failure, which it keeps; from then on the file counts as ended, so every
// loop over it stops and the reader's caller returns the failure.
// The first `unit` of `text` from `from` on, or -1. The project's lines are short: a plain loop costs less
// than setting up the general search for each.
qsizetype findUnit(QStringView text, char16_t unit, qsizetype from = 0)
{
    const char16_t* data = text.utf16();
    for (qsizetype i = from; i < text.size(); ++i)
        if (data[i] == unit)
            return i;
    return -1;
}

// The bytes of the line that opens a sound section, which the parts of a large file are found by.
constexpr QByteArrayView kSoundLine("[Sound]");

// Whether the line that starts at byte `at` is `line` exactly.
bool isLineAt(QByteArrayView bytes, qsizetype at, QByteArrayView line)
{
    const QByteArrayView rest = bytes.sliced(at);
    if (!rest.startsWith(line))
        return false;
    const QByteArrayView after = rest.sliced(line.size());
    return after.isEmpty() || after.startsWith('\n') || after.startsWith("\r\n");
}

class LineReader {
public:
    // The file's lines are decoded one by one as they are read, each while its bytes are still in the
    // cache, into one text that never moves: the views handed out stay valid as long as the reader.
    // Reads from byte `from` on, which starts line `linesBefore` + 1.
    explicit LineReader(const QByteArray& bytes, qsizetype from = 0, int linesBefore = 0)
        : m_bytes(bytes),
          m_at(from),
          m_linesRead(linesBefore),
          m_text(std::make_unique_for_overwrite<char16_t[]>(std::size_t(bytes.size() - from)))
    {
    }

    bool atEnd() const { return failed() || m_at >= m_bytes.size(); }
    // Where the next line starts, and how many lines came before it.
    qsizetype position() const { return m_at; }
    int linesRead() const { return m_linesRead; }
    // Whether the next line is `line`, without reading it.
    bool nextLineIs(QByteArrayView line) const { return isLineAt(m_bytes, m_at, line); }
    bool failed() const { return !m_failure.isEmpty(); }
    const QString& failure() const { return m_failure; }

    // The next line, empty after a failure; `what` names what was expected when the file has ended.
    QStringView readLine(const QString& what)
    {
        if (atEnd()) {
            fail(QStringLiteral("the file ends before %1.").arg(what), m_linesRead);
            return {};
        }
        return nextLine();
    }

    // The value line after a key line, empty after a failure.
    QStringView readValueLine(QStringView key)
    {
        if (atEnd()) {
            fail(QStringLiteral("the file ends before the value of %1.").arg(key), m_linesRead);
            return {};
        }
        return nextLine();
    }

    int lineNumber() const { return std::max(m_linesRead, 1); }

    // The dates of one file share their look-ups of the local time zone.
    LocalClock& localClock() { return m_localClock; }

    // Only the first failure counts: what is read after it is never used.
    void fail(const QString& text) { fail(text, lineNumber()); }
    void fail(const QString& text, int line)
    {
        if (!failed())
            m_failure = QStringLiteral("Line %1: %2").arg(line).arg(text);
    }

private:
    QStringView nextLine()
    {
        const char* line = m_bytes.constData() + m_at;
        const qsizetype left = m_bytes.size() - m_at;
        const auto* end = static_cast<const char*>(std::memchr(line, '\n', std::size_t(left)));
        qsizetype length = end ? end - line : left;
        m_at += end ? length + 1 : length;
        if (length > 0 && line[length - 1] == '\r')
            --length;
        ++m_linesRead;
        char16_t* text = m_text.get() + m_textSize;
        platform::decodeWindows1252Into(text, QByteArrayView(line, length));
        m_textSize += length;
        return QStringView(text, length);
    }

    const QByteArray& m_bytes;
    qsizetype m_at = 0;
    int m_linesRead = 0;
    std::unique_ptr<char16_t[]> m_text;
    qsizetype m_textSize = 0;
    QString m_failure;
    LocalClock m_localClock;
};

// One item of a value line: leading blanks skipped; a quoted item runs to the next quote, any other to
// the first comma or the end of the line, trailing blanks dropped.
QStringView valueItem(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t')))
        ++i;
    line = line.mid(i);
    if (line.startsWith(QLatin1Char('"'))) {
        const qsizetype close = findUnit(line, u'"', 1);
        return close < 0 ? line.mid(1) : line.mid(1, close - 1);
    }
    const qsizetype comma = findUnit(line, u',');
    if (comma >= 0)
        line = line.left(comma);
    while (!line.isEmpty() && (line.back() == QLatin1Char(' ') || line.back() == QLatin1Char('\t')))
        line.chop(1);
    return line;
}

class ValueReader {
public:
    ValueReader(LineReader& lines, QStringView key) : m_lines(lines), m_key(key)
    {
        m_item = valueItem(m_lines.readValueLine(key));
    }

    QString text() const { return m_item.toString(); }
    // A text the project writes back on one quoted line: a project that holds anything else could never
    // be saved again.
    QString lineText() const
    {
        if (findUnit(m_item, u'"') >= 0 || findUnit(m_item, u'\r') >= 0)
            m_lines.fail(QStringLiteral("the value of %1 holds a double quote or a carriage return, which a "
                                        "project file line cannot hold.")
                             .arg(m_key));
        return m_item.toString();
    }

    Flag flag() const
    {
        if (m_item.isEmpty() || m_item == QLatin1String("#FALSE#"))
            return kFlagFalse;
        if (m_item == QLatin1String("#TRUE#"))
            return kFlagTrue;
        if (m_item.compare(QLatin1String("#TRUE#"), Qt::CaseInsensitive) == 0
            || m_item.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return kFlagTrue;
        if (m_item.compare(QLatin1String("#FALSE#"), Qt::CaseInsensitive) == 0
            || m_item.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return kFlagFalse;
        bool ok = false;
        const double number = m_item.toDouble(&ok);
        if (!ok || !std::isfinite(number)) {
            notA(QStringLiteral("#TRUE# or #FALSE#"));
            return kFlagFalse;
        }
        return toFlag(number != 0);
    }

    qint64 whole(qint64 lowest, qint64 highest) const
    {
        if (m_item.isEmpty())
            return 0;
        bool ok = false;
        // Whole numbers are written as digits; any other number form is read as a real and rounded.
        if (const std::optional<qint64> digits = plainWhole(); digits && *digits >= lowest && *digits <= highest)
            return *digits;
        const double number = m_item.toDouble(&ok);
        if (!ok || !std::isfinite(number)) {
            notA(QStringLiteral("a whole number"));
            return 0;
        }
        const double rounded = std::nearbyint(number);  // halves to even
        if (rounded < double(lowest) || rounded > double(highest)) {
            m_lines.fail(QStringLiteral("the value %1 of %2 is out of range (%3 to %4).")
                             .arg(m_item, m_key)
                             .arg(lowest)
                             .arg(highest));
            return 0;
        }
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
        double number = 0;
        if (const std::optional<double> plain = plainReal()) {
            number = *plain;
            ok = true;
        } else {
            number = m_item.toDouble(&ok);
        }
        if (!ok || !std::isfinite(number)) {
            notA(QStringLiteral("a number"));
            return 0;
        }
        if (std::fabs(number) > double(FLT_MAX)) {
            m_lines.fail(QStringLiteral("the value %1 of %2 is out of range.").arg(m_item, m_key));
            return 0;
        }
        return float(number);
    }

    QDateTime date() const
    {
        if (m_item.isEmpty())
            return QDateTime();
        if (const std::optional<QDateTime> written = writtenDate())
            return *written;
        static const QRegularExpression kDateForm(
            QStringLiteral("^#(?:(\\d{4})-(\\d{1,2})-(\\d{1,2}))? ?(?:(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?#$"));
        const QRegularExpressionMatch match = kDateForm.match(m_item);
        if (!match.hasMatch() || (match.capturedView(1).isEmpty() && match.capturedView(4).isEmpty())) {
            notA(QStringLiteral("a date"));
            return QDateTime();
        }
        QDate date(1899, 12, 30);  // a time alone stands on the date of day zero
        if (!match.capturedView(1).isEmpty())
            date = QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
        QTime time(0, 0);
        if (!match.capturedView(4).isEmpty())
            time = QTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
        if (!date.isValid() || !time.isValid()) {
            notA(QStringLiteral("a date"));
            return QDateTime();
        }
        return m_lines.localClock().at(date, time);
    }

private:
    // A whole number written as the writer writes it: an optional "-" and up to 18 digits.
    std::optional<qint64> plainWhole() const
    {
        QStringView digits = m_item;
        const bool negative = digits.startsWith(u'-');
        if (negative)
            digits = digits.mid(1);
        if (digits.isEmpty() || digits.size() > 18)
            return std::nullopt;
        qint64 value = 0;
        for (const QChar c : digits) {
            if (c.unicode() < u'0' || c.unicode() > u'9')
                return std::nullopt;
            value = value * 10 + (c.unicode() - u'0');
        }
        return negative ? -value : value;
    }

    // A real in plain ASCII decimal or exponent form, read as exactly as the general reader reads it.
    std::optional<double> plainReal() const
    {
        constexpr qsizetype kLongest = 64;
        if (m_item.isEmpty() || m_item.size() > kLongest)
            return std::nullopt;
        char ascii[kLongest];
        for (qsizetype i = 0; i < m_item.size(); ++i) {
            const char16_t c = m_item[i].unicode();
            if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'E' || c == u'e'))
                return std::nullopt;
            ascii[i] = char(c);
        }
        double value = 0;
        const auto [end, error] = std::from_chars(ascii, ascii + m_item.size(), value, std::chars_format::general);
        if (error != std::errc() || end != ascii + m_item.size() || !std::isfinite(value))
            return std::nullopt;
        return value;
    }

    // The two forms the writer gives, "#yyyy-mm-dd hh:mm:ss#" and "#yyyy-mm-dd#", read without the regular
    // expression; nothing for any other form.
    std::optional<QDateTime> writtenDate() const
    {
        const QStringView item = m_item;
        if ((item.size() != 21 && item.size() != 12) || item.front() != u'#' || item.back() != u'#')
            return std::nullopt;
        const auto number = [&](qsizetype at, qsizetype count) {
            int value = 0;
            for (qsizetype i = at; i < at + count; ++i) {
                const char16_t c = item[i].unicode();
                if (c < u'0' || c > u'9')
                    return -1;
                value = value * 10 + (c - u'0');
            }
            return value;
        };
        if (item[5] != u'-' || item[8] != u'-')
            return std::nullopt;
        // A field that is not all digits is no date of this form: -1 would be a valid year, which the
        // writer writes in a form no reader takes back.
        const int year = number(1, 4);
        const int month = number(6, 2);
        const int day = number(9, 2);
        if (year < 0 || month < 0 || day < 0)
            return std::nullopt;
        const QDate date(year, month, day);
        QTime time(0, 0);
        if (item.size() == 21) {
            if (item[11] != u' ' || item[14] != u':' || item[17] != u':')
                return std::nullopt;
            time = QTime(number(12, 2), number(15, 2), number(18, 2));
        }
        if (!date.isValid() || !time.isValid())
            return std::nullopt;
        return m_lines.localClock().at(date, time);
    }

    void notA(const QString& what) const
    {
        m_lines.fail(QStringLiteral("the value \"%1\" of %2 is not %3.").arg(m_item, m_key, what));
    }

    LineReader& m_lines;
    QStringView m_key;
    QStringView m_item;
};

void storeValue(QString& target, const ValueReader& value, ValueForm form, const QString& projectPath)
{
    target = form == ValueForm::Text ? value.lineText() : ResolveProjectPath(projectPath, value.lineText());
}
void storeValue(qint16& target, const ValueReader& value, ValueForm form, const QString&)
{
    target = form == ValueForm::Flag ? value.flag() : value.int16();
}
void storeValue(qint32& target, const ValueReader& value, ValueForm, const QString&) { target = value.int32(); }
void storeValue(float& target, const ValueReader& value, ValueForm, const QString&) { target = value.single(); }
void storeValue(QDateTime& target, const ValueReader& value, ValueForm, const QString&) { target = value.date(); }

// A quoted text that starts on `line` and may run over the following lines: doubled quotes stand for one,
// line breaks are CR LF.
QString readQuotedText(LineReader& lines, QStringView line)
{
    if (!line.startsWith(QLatin1Char('"')))
        return QString();
    QString result;
    qsizetype i = 1;
    for (;;) {
        if (i >= line.size()) {
            result += kCrLf;
            if (lines.atEnd())
                return result;
            line = lines.readLine(QString());  // cannot fail: the end was checked
            i = 0;
            continue;
        }
        const qsizetype quote = findUnit(line, u'"', i);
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
    for (;;) {
        if (lines.atEnd()) {
            lines.readLine(QStringLiteral("%1 (a %2 section is not closed)").arg(endLine, section));
            return;
        }
        const QStringView line = lines.readLine(QString());
        if (lines.failed() || line == endLine)
            return;
        if (isSectionLine(line)) {
            lines.fail(
                QStringLiteral("%1 stands inside a %2 section, before %3.").arg(line.toString(), section, endLine));
            return;
        }
        onKey(line);
    }
}

// Reads the value line of `field` into its member of `record`.
template <typename Record> void readField(LineReader& lines, QStringView key, const ProjectField<Record>& field,
                                          Record& record, const QString& projectPath)
{
    if (field.form == ValueForm::QuotedLines) {
        record.*std::get<QString Record::*>(field.member) = readQuotedText(lines, lines.readValueLine(key));
        return;
    }
    const ValueReader value(lines, key);
    std::visit([&](auto member) { storeValue(record.*member, value, field.form, projectPath); }, field.member);
}

void readMisc(LineReader& lines, BuildSettings& build)
{
    std::size_t next = 0;
    readSection(lines, kMisc, kEndMisc, [&](QStringView key) {
        if (const auto* field = findField(kMiscFields, key, next))
            readField(lines, key, *field, build, QString());
        else
            lines.readValueLine(key);  // an unknown key's value line is passed over
    });
    if (build.AddressSpace.isEmpty())
        build.AddressSpace = QStringLiteral("CONST");
}

void readSound(LineReader& lines, SoundEntry& sound, ProjectRecords& records, bool mismatch, const QString& projectPath)
{
    sound.CmpRate = 8000;
    std::size_t next = 0;
    readSection(lines, kSound, kEndSound, [&](QStringView key) {
        const auto* field = findField(kSoundFields, key, next);
        if (!field) {
            lines.readValueLine(key);  // an unknown key's value line is passed over
            return;
        }
        if (mismatch && key == QLatin1String("CmpCurrent")) {
            // A project of another version is encoded anew, whatever the file says.
            lines.readValueLine(key);
            sound.CmpCurrent = kFlagFalse;
            return;
        }
        readField(lines, key, *field, sound, projectPath);
        if (key == QLatin1String("Handle")) {
            if (sound.Handle > kMaxHandle)
                lines.fail(QStringLiteral("the Handle %1 is too large; Handles go up to %2.")
                               .arg(sound.Handle)
                               .arg(kMaxHandle));
            if (sound.Handle >= records.NextHandle)
                records.NextHandle = qint16(sound.Handle + 1);
        } else if (key == QLatin1String("CmpType") && sound.CmpType == QLatin1String("KZ-1")) {
            sound.CmpType = QStringLiteral("KZM");  // the method's earlier name
        }
    });
}

void readInstrument(LineReader& lines, InstrumentEntry& instrument, const QString& projectPath)
{
    std::size_t next = 0;
    readSection(lines, kInstrument, kEndInstrument, [&](QStringView key) {
        if (const auto* field = findField(kInstrumentFields, key, next))
            readField(lines, key, *field, instrument, projectPath);
        // Any other line is passed over alone.
    });
}

enum class StopAt { FirstSound, End };

// Reads the file's top-level lines and the sections they open, to the end of the file or, with
// StopAt::FirstSound, up to the first [Sound] line, which is left unread.
void readTopLevel(LineReader& lines, ProjectRead& result, bool& anySection, const QString& projectPath,
                  const QString& versionText, StopAt stopAt)
{
    ProjectRecords& records = result.records;
    while (!lines.atEnd()) {
        if (stopAt == StopAt::FirstSound && lines.nextLineIs(kSoundLine))
            return;
        const QStringView line = lines.readLine(QString());
        anySection = anySection || isSectionLine(line);
        if (line == kCopyright) {
            const QString value = ValueReader(lines, QStringLiteral("[Copyright]")).text();
            if (!lines.failed() && !ProjectVersionMatches(value, versionText))
                result.versionMismatch = true;
        } else if (line == kDescription) {
            records.Description = readQuotedText(lines, lines.readLine(QStringLiteral("the project description")));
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
            readSound(lines, records.Sounds[records.Sounds.upperBound()], records, result.versionMismatch, projectPath);
        } else if (line == kEndSound || line == kEndMisc || line == kEndInstrument) {
            // The section's first line was damaged: reading on would drop the section unnoticed.
            lines.fail(QStringLiteral("%1 stands without the line that opens its section.").arg(line.toString()));
        }
        // Any other line at the top level is passed over.
    }
}

// A run of sound sections read on a thread of its own, from a [Sound] line found by its bytes alone.
struct SoundPart {
    qsizetype start = 0;
    qsizetype plannedEnd = 0;
    ProjectRecords records;
    // Where the part stopped at the top level, and the lines before that point counted from `start`.
    qsizetype stoppedAt = 0;
    int linesRead = 0;
    // Read without a failure up to exactly its planned end: the next part then starts where a reader from
    // the file's beginning would be.
    bool endedAsPlanned = false;
    bool failed = false;
};

// Reads sound sections from `part.start` until the top level reaches `part.plannedEnd`. It stops before
// any other section, which the reader of the whole file reads, and at the first failure, which that reader
// finds again with the right line number.
void readSoundPart(const QByteArray& bytes, SoundPart& part, bool versionMismatch, const QString& projectPath)
{
    LineReader lines(bytes, part.start);
    while (!lines.atEnd() && lines.position() < part.plannedEnd) {
        if (!lines.nextLineIs(kSoundLine)) {
            const qsizetype before = lines.position();
            const int linesBefore = lines.linesRead();
            const QStringView line = lines.readLine(QString());
            if (isSectionLine(line)) {
                part.stoppedAt = before;
                part.linesRead = linesBefore;
                return;
            }
            continue;  // passed over, as at the top level
        }
        lines.readLine(QString());
        part.records.Sounds.append(SoundEntry{});
        readSound(lines, part.records.Sounds[part.records.Sounds.upperBound()], part.records, versionMismatch,
                  projectPath);
    }
    part.failed = lines.failed();
    part.stoppedAt = lines.position();
    part.linesRead = lines.linesRead();
    part.endedAsPlanned = !part.failed && part.stoppedAt == part.plannedEnd;
}

// Below this many bytes of sounds, one reader is quicker than starting threads; a sound takes some 600.
constexpr qsizetype kBytesPerReadPart = 1 << 20;
// The parts do not depend on the machine, so a file is always split at the same lines.
constexpr int kMostReadParts = 8;

struct SoundsReadInParts {
    std::vector<SoundPart> parts;
    // The first `accepted` parts continue the file one after another: each but the last ended where the next
    // began. The rest were read in vain.
    std::size_t accepted = 0;
    // Where the reader of the whole file goes on, and the lines before that point.
    qsizetype position = 0;
    int linesRead = 0;
};

// Reads the sound sections from `from` (a [Sound] line, after `linesBefore` lines) in parts beside each other.
// Each part starts at a line "[Sound]"; one that stands inside a quoted comment is not a section's start,
// but then the part before it runs on past it, and the parts from there on are not taken.
SoundsReadInParts readSoundsInParts(const QByteArray& bytes, qsizetype from, int linesBefore, bool versionMismatch,
                                    const QString& projectPath)
{
    SoundsReadInParts read;
    read.position = from;
    read.linesRead = linesBefore;
    const qsizetype size = bytes.size();
    const int partCount = int(std::clamp<qsizetype>((size - from) / kBytesPerReadPart, 1, kMostReadParts));
    if (partCount < 2)
        return read;
    std::vector<qsizetype> starts = {from};
    const QByteArrayView whole(bytes);
    for (int k = 1; k < partCount; ++k) {
        for (qsizetype at = std::max(from + (size - from) * k / partCount, starts.back() + 1);;) {
            const qsizetype found = whole.indexOf(kSoundLine, at);
            if (found < 0)
                break;
            if (found > 0 && whole[found - 1] == '\n' && isLineAt(whole, found, kSoundLine)) {
                starts.push_back(found);
                break;
            }
            at = found + 1;
        }
    }
    read.parts.resize(starts.size());
    for (std::size_t k = 0; k < starts.size(); ++k) {
        read.parts[k].start = starts[k];
        read.parts[k].plannedEnd = k + 1 < starts.size() ? starts[k + 1] : size;
    }
    std::vector<std::future<void>> beside;
    for (std::size_t k = 1; k < read.parts.size(); ++k)
        beside.push_back(RunBeside([&bytes, &part = read.parts[k], versionMismatch, &projectPath] {
            readSoundPart(bytes, part, versionMismatch, projectPath);
        }));
    readSoundPart(bytes, read.parts.front(), versionMismatch, projectPath);
    for (auto& done : beside)
        done.get();

    int soundCount = 0;
    for (const SoundPart& part : read.parts) {
        if (part.failed || soundCount + part.records.Sounds.upperBound() > kMaxItems)
            break;
        ++read.accepted;
        soundCount += part.records.Sounds.upperBound();
        read.position = part.stoppedAt;
        read.linesRead += part.linesRead;
        if (!part.endedAsPlanned)
            break;
    }
    return read;
}

// ---------------------------------------------------------------------------------------------------
// Writing

QString quoteOrLineBreakText(const QString& context, QLatin1String key)
{
    return QStringLiteral("%1: the value of %2 holds a double quote or a line break, which a project file line "
                          "cannot hold.")
        .arg(context, key);
}

// The character at `at`, a pair of surrogates taken as one, quoted and with its code: "안" (U+C548).
QString characterText(QStringView value, qsizetype at)
{
    const bool pair = value[at].isHighSurrogate() && at + 1 < value.size() && value[at + 1].isLowSurrogate();
    const char32_t code = pair ? QChar::surrogateToUcs4(value[at], value[at + 1]) : value[at].unicode();
    return QStringLiteral("\"%1\" (U+%2)")
        .arg(value.mid(at, pair ? 2 : 1), QString::number(code, 16).rightJustified(4, QLatin1Char('0')).toUpper());
}

QString codePageText(const QString& context, QLatin1String key, QStringView value, qsizetype at)
{
    return QStringLiteral("%1: the value of %2 holds the character %3, which the project file's code page "
                          "(Windows-1252) cannot hold.")
        .arg(context, key, characterText(value, at));
}

// A save of a large list makes the sounds' part of the file in parts of at least this many sounds, on at
// most this many threads.
constexpr int kSoundsPerWritePart = 2000;
constexpr int kMostWriteParts = 4;

// Writes until the first value a project file cannot hold, which it keeps. Every value is encoded straight
// into one buffer sized in advance for the whole file.
class ProjectWriter {
public:
    ProjectWriter(const QString& projectPath, qsizetype expectedSize)
        : m_projectFolder(QStringView(projectPath).left(projectPath.lastIndexOf(QLatin1Char('/')) + 1)),
          m_bytes(expectedSize, Qt::Uninitialized)
    {
    }

    // What a failure names: made only when one happens.
    void setContext(std::function<QString()> context) { m_context = std::move(context); }
    void setContext(const QString& context)
    {
        m_context = [context] { return context; };
    }

    void line(QStringView text)
    {
        append(text);
        put("\r\n");
    }
    // Keys are ASCII, so they need no encoding.
    void key(QLatin1String name)
    {
        put(name.data(), name.size());
        put("\r\n");
    }

    void text(QLatin1String key, QStringView value)
    {
        if (!fitsOneLine(key, value))
            return;
        m_key = key;
        put("\"");
        append(value);
        put("\"\r\n");
    }
    // MakeProjectRelativePath's text, made in the buffer.
    void path(QLatin1String key, const QString& value)
    {
        if (m_projectFolder.isEmpty() || value.isEmpty() || !value.startsWith(m_projectFolder)) {
            text(key, value);
            return;
        }
        const QStringView rest = QStringView(value).mid(m_projectFolder.size());
        if (!fitsOneLine(key, rest))
            return;
        m_key = key;
        put("\".\\");
        const qsizetype start = m_size;
        append(rest);
        std::replace(m_bytes.data() + start, m_bytes.data() + m_size, '/', '\\');
        put("\"\r\n");
    }
    void flag(Flag value)
    {
        if (isSet(value))
            put("#TRUE#\r\n");
        else
            put("#FALSE#\r\n");
    }
    void whole(qint64 value)
    {
        char digits[24];
        const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
        put(digits, end - digits);
        put("\r\n");
    }
    void single(float value) { line(FormatProjectSingle(value)); }
    void date(const QDateTime& value) { line(FormatProjectDate(value)); }

    void write(QLatin1String key, ValueForm form, const QString& value)
    {
        switch (form) {
        case ValueForm::Text:
            text(key, value);
            break;
        case ValueForm::QuotedLines:
            quoted(key, value);
            break;
        case ValueForm::ProjectPath:
        case ValueForm::InstrumentPath:
            path(key, value);
            break;
        default:
            Q_UNREACHABLE();
        }
    }
    void write(QLatin1String, ValueForm form, qint16 value) { form == ValueForm::Flag ? flag(value) : whole(value); }
    void write(QLatin1String, ValueForm, qint32 value) { whole(value); }
    void write(QLatin1String, ValueForm, float value) { single(value); }
    void write(QLatin1String, ValueForm, const QDateTime& value) { date(value); }

    // A quoted text over as many lines as it has: quotes doubled, every line break written as CR LF. A CR
    // alone is kept as it is, as the reader keeps it: the text reads back as it was.
    void quoted(QLatin1String key, QStringView value)
    {
        m_key = key;
        put("\"");
        qsizetype plain = 0;  // the start of the text not written yet
        for (qsizetype i = 0; i < value.size(); ++i) {
            const QChar c = value[i];
            if (c != QLatin1Char('"') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
                continue;
            append(value.mid(plain, i - plain));
            if (c == QLatin1Char('"')) {
                put("\"\"");
            } else if (c == QLatin1Char('\r') && (i + 1 >= value.size() || value[i + 1] != QLatin1Char('\n'))) {
                put("\r");
            } else {
                put("\r\n");
                if (c == QLatin1Char('\r'))
                    ++i;
            }
            plain = i + 1;
        }
        append(value.mid(plain));
        put("\"\r\n");
    }

    QByteArrayView written() const { return QByteArrayView(m_bytes.constData(), m_size); }
    QByteArray take()
    {
        m_bytes.truncate(m_size);
        return std::move(m_bytes);
    }
    // Empty while every value could be written.
    const QString& failure() const { return m_failure; }

private:
    bool fitsOneLine(QLatin1String key, QStringView value)
    {
        if (value.contains(QLatin1Char('"')) || value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'))) {
            fail([&] { return quoteOrLineBreakText(m_context(), key); });
            return false;
        }
        return true;
    }

    // Room for `size` more bytes at m_size: the buffer doubles when the estimate was short.
    char* room(qsizetype size)
    {
        if (m_size + size > m_bytes.size())
            m_bytes.resize(std::max(2 * m_bytes.size(), m_size + size));
        return m_bytes.data() + m_size;
    }
    void put(const char* bytes, qsizetype size)
    {
        std::memcpy(room(size), bytes, std::size_t(size));
        m_size += size;
    }
    template <std::size_t N> void put(const char (&literal)[N]) { put(literal, N - 1); }

    void append(QStringView text)
    {
        const qsizetype bad = platform::encodeWindows1252Into(room(text.size()), text);
        if (bad < 0)
            m_size += text.size();
        else
            fail([&] { return codePageText(m_context(), m_key, text, bad); });
    }

    void fail(const std::function<QString()>& text)
    {
        if (m_failure.isEmpty())
            m_failure = text();
    }

    QString m_failure;
    QStringView m_projectFolder;
    std::function<QString()> m_context;
    QLatin1String m_key;
    QByteArray m_bytes;
    qsizetype m_size = 0;  // the bytes of m_bytes written so far
};

template <typename Record, std::size_t N>
void writeFields(ProjectWriter& out, const ProjectField<Record> (&fields)[N], const Record& record)
{
    for (const ProjectField<Record>& field : fields) {
        const QLatin1String key = field.key;
        out.key(key);
        if constexpr (std::is_same_v<Record, InstrumentEntry>) {
            if (field.form == ValueForm::InstrumentPath && isSet(record.Standard)) {
                // Relative to the library's instrument folder, in the form Windows writes it.
                QString path = record.Path;
                path.replace(QLatin1Char('/'), QLatin1Char('\\'));
                out.text(key, path);
                continue;
            }
        }
        std::visit([&](auto member) { out.write(key, field.form, record.*member); }, field.member);
    }
}

QString soundContext(const SoundEntry& sound, int index)
{
    QString label = sound.LabelName;
    if (sound.SubLabel != 0)
        label += QStringLiteral(" (%1)").arg(sound.SubLabel);
    return QStringLiteral("Sound %1 '%2'").arg(index).arg(label);
}

}  // namespace

namespace {

// What in `stored` a project file line cannot hold, in the user's words; empty when it can hold all of it.
QString unfitCharacterText(QStringView stored)
{
    if (stored.contains(QLatin1Char('"')))
        return QStringLiteral("a double quote, which a project file cannot hold.");
    if (stored.contains(QLatin1Char('\r')) || stored.contains(QLatin1Char('\n')))
        return QStringLiteral("a line break, which a project file cannot hold.");
    if (qsizetype bad = -1; !platform::encodeWindows1252(stored.toString(), &bad))
        return QStringLiteral("the character %1, which a project file cannot hold: project files are written in "
                              "the Windows-1252 character set.")
            .arg(characterText(stored, bad));
    return {};
}

} // namespace

platform::Status CheckAddedFileName(const QString& path, QStringView stored)
{
    const QString unfit = unfitCharacterText(stored.isNull() ? QStringView(path) : stored);
    if (unfit.isEmpty())
        return {};
    return platform::fail(kWrongFileNameTitle,
                          QStringLiteral("The name of the file %1 holds %2").arg(path, unfit) + kCrLf
                              + QStringLiteral("Rename the file, or copy it under a name without that character, "
                                               "and add it again."));
}

platform::Status CheckCopyFolderName(const QString& folder, QStringView stored)
{
    const QString unfit = unfitCharacterText(stored);
    if (unfit.isEmpty())
        return {};
    return platform::fail(QStringLiteral("The name of the folder %1 holds %2").arg(folder, unfit) + kCrLf
                          + QStringLiteral("Choose a subfolder name without that character."));
}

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
    const bool relative = value.size() >= 2 && value[0] == u'.' && (value[1] == u'\\' || value[1] == u'/');
    const QStringView folder =
        relative ? QStringView(projectPath).left(projectPath.lastIndexOf(u'/') + 1) : QStringView();
    // Made in one piece: the project's folder, then the value after ".\" with Windows separators turned.
    QString path;
    path.reserve(folder.size() + value.size());
    path.append(folder).append(QStringView(value).mid(relative ? 2 : 0));
    QChar* data = path.data();
    for (qsizetype i = folder.size(); i < path.size(); ++i)
        if (data[i] == u'\\')
            data[i] = u'/';  // a project written on Windows
    return path;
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
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    const bool midnight = time.hour() == 0 && time.minute() == 0 && time.second() == 0;
    if (date.year() < 1 || date.year() > 9999) {
        const QString format = midnight ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd HH:mm:ss");
        return QLatin1Char('#') + dateTime.toString(format) + QLatin1Char('#');
    }
    // Written for every sound of a save: put together by hand, which the format parser is far slower at.
    char text[] = "#0000-00-00 00:00:00#";
    const auto put = [&text](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + i] = char('0' + value % 10);
    };
    put(1, date.year(), 4);
    put(6, date.month(), 2);
    put(9, date.day(), 2);
    if (midnight) {
        text[11] = '#';
        return QString::fromLatin1(text, 12);
    }
    put(12, time.hour(), 2);
    put(15, time.minute(), 2);
    put(18, time.second(), 2);
    return QString::fromLatin1(text, 21);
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
    ProjectRead result;
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        return platform::fail(QStringLiteral("Line %1: the file holds binary data; it is not a project file.")
                                  .arg(bytes.left(nul).count('\n') + 1));
    ProjectRecords& records = result.records;
    bool anySection = false;
    LineReader head(bytes);
    // The lines before the first sound are read here; the sounds of a large project are read in parts beside
    // each other, and whatever they leave is read on here from where they stopped.
    readTopLevel(head, result, anySection, projectPath, versionText, StopAt::FirstSound);
    std::optional<LineReader> rest;
    LineReader* lines = &head;
    if (!head.atEnd() && head.nextLineIs(kSoundLine)) {
        SoundsReadInParts read = readSoundsInParts(bytes, head.position(), head.linesRead(),
                                                   result.versionMismatch, projectPath);
        if (read.accepted > 0) {
            anySection = true;
            for (std::size_t k = 0; k < read.accepted; ++k) {
                for (SoundEntry& sound : read.parts[k].records.Sounds)
                    records.Sounds.append(std::move(sound));
                records.NextHandle = std::max(records.NextHandle, read.parts[k].records.NextHandle);
            }
            lines = &rest.emplace(bytes, read.position, read.linesRead);
        }
    }
    readTopLevel(*lines, result, anySection, projectPath, versionText, StopAt::End);
    // Opened as an empty project, any other file would be overwritten by the next Save.
    if (!anySection)
        lines->fail(QStringLiteral("the file holds none of a project file's sections; it is not a project file."), 1);
    if (lines->failed())
        return platform::Error{lines->failure(), QString(), result.versionMismatch ? kProjectOfOtherVersion : 0};
    return result;
}

ProjectWriteResult WriteProjectFile(const BuildSettings& build, const SoundArray& sounds,
                                    const InstrumentArray& instruments, const QString& description,
                                    const QString& projectPath, const QString& versionText)
{
    ProjectWriter head(projectPath, 4096);
    head.setContext(QStringLiteral("The version text"));
    head.line(kCopyright);
    head.text("[Copyright]"_L1, versionText);
    head.setContext(QStringLiteral("The build options"));
    head.line(kMisc);
    writeFields(head, kMiscFields, build);
    head.line(kEndMisc);

    // The sounds are most of the file: a large list is made in parts on threads of their own, joined in order.
    const int soundCount = sounds.upperBound();
    const int partCount = std::clamp(soundCount / kSoundsPerWritePart, 1, kMostWriteParts);
    const auto writeSounds = [&](int first, int last) {
        // A sound takes some 600 bytes in the file, most of it its texts.
        qsizetype expectedSize = 0;
        for (int i = first; i <= last; ++i) {
            const SoundEntry& sound = sounds[i];
            expectedSize +=
                512 + sound.SrcName.size() + sound.CmpName.size() + sound.SimName.size() + sound.Comment.size();
        }
        ProjectWriter out(projectPath, expectedSize);
        for (int i = first; i <= last; ++i) {
            out.setContext([&sound = sounds[i], i] { return soundContext(sound, i); });
            out.line(kSound);
            writeFields(out, kSoundFields, sounds[i]);
            out.line(kEndSound);
        }
        return out;
    };
    std::vector<std::future<ProjectWriter>> parts;
    for (int part = 1; part < partCount; ++part)
        parts.push_back(RunBeside([&writeSounds, first = 1 + soundCount * part / partCount,
                                   last = soundCount * (part + 1) / partCount] { return writeSounds(first, last); }));
    std::vector<ProjectWriter> soundParts;
    soundParts.push_back(writeSounds(1, soundCount / partCount));
    for (auto& part : parts)
        soundParts.push_back(part.get());

    ProjectWriter tail(projectPath, 4096 + 2 * description.size() + 1024 * instruments.upperBound());
    for (int i = 1; i <= instruments.upperBound(); ++i) {
        tail.setContext(QStringLiteral("Instrument %1").arg(i));
        tail.line(kInstrument);
        writeFields(tail, kInstrumentFields, instruments[i]);
        tail.line(kEndInstrument);
    }
    tail.setContext(QStringLiteral("The project description"));
    tail.line(kDescription);
    tail.quoted("[Description]"_L1, description);

    // The first value in the file that cannot be written is the one told.
    std::vector<ProjectWriter*> inOrder = {&head};
    for (ProjectWriter& part : soundParts)
        inOrder.push_back(&part);
    inOrder.push_back(&tail);
    for (const ProjectWriter* part : inOrder)
        if (!part->failure().isEmpty())
            return platform::fail(part->failure());
    QByteArray bytes = head.take();
    qsizetype size = bytes.size();
    for (ProjectWriter* part : inOrder)
        size += part == &head ? 0 : part->written().size();
    bytes.reserve(size);
    for (ProjectWriter* part : inOrder)
        if (part != &head)
            bytes.append(part->written());
    return bytes;
}
