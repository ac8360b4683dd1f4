/*
 * Turns a code template and the module's command labels into source text. A Template value is cut
 * into fields, and a directive pattern is parsed into a list of elements. ExpandTemplate matches
 * every template line against these once, then walks the lines with a position that the loop marks
 * can set back. The current group, count, label and index live in one InsertValues, which the walk
 * changes and FillInserts reads when a directive's body is written. Typed inserts are formatted by
 * the helpers here, so a template's format text never reaches the C library.
 */
#include "CodeTemplate.h"

#include "manager/model/LabelRules.h"
#include "platform/IniFile.h"

#include <QRegularExpression>
#include <optional>
#include <vector>

namespace {

constexpr QChar kTemplateFieldSeparator = u'|';
constexpr QChar kTemplateFilterSeparator = u'^';
constexpr char kUnnamedCommand[] = "UNNAMED_COMMAND_%1";

// The blanks a scan format skips, as the C library knows them.
bool isScanBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r'; }

// One typed insert, %n!format!: the printf flags, width, precision, size and conversion of its format.
struct InsertFormat {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    // Has no effect on text, nor once `left` is set or a precision is given.
    bool zeros = false;
    int width = 0;
    // -1 means no precision was given, which differs from 0: that one empties a text and the
    // number zero.
    int precision = -1;
    QChar conversion = u's';
};

// A bounded run of decimal digits at `pos`; nothing when it is longer than the bound allows.
std::optional<int> boundedFormatNumber(const QString& format, qsizetype& pos)
{
    int value = 0;
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give a wrong
    // value, so only ASCII passes.
    while (pos < format.size() && format[pos].isDigit() && format[pos].unicode() < 0x80) {
        value = value * 10 + (format[pos].unicode() - u'0');
        // Tested after each digit, so the value cannot overflow however long the run is: 256 fails
        // at its third digit.
        if (value > kMaxInsertWidth)
            return std::nullopt;
        ++pos;
    }
    return value;
}

// Reads the text between the exclamation marks in printf's order. For "-8.3s" it sets left, width
// 8, precision 3 and conversion s. Anything missing or left over makes the whole format invalid,
// and FillInserts then copies the insert unchanged.
std::optional<InsertFormat> parseInsertFormat(const QString& format)
{
    InsertFormat parsed;
    qsizetype pos = 0;
    // Flags come in any order and may repeat. Leading zeros are taken here, so "05d" gives the
    // zeros flag and width 5.
    for (; pos < format.size(); ++pos) {
        const QChar c = format[pos];
        if (c == u'-')
            parsed.left = true;
        else if (c == u'+')
            parsed.plus = true;
        else if (c == u' ')
            parsed.space = true;
        else if (c == u'#')
            parsed.alternate = true;
        else if (c == u'0')
            parsed.zeros = true;
        else
            break;
    }
    const std::optional<int> width = boundedFormatNumber(format, pos);
    if (!width)
        return std::nullopt;
    parsed.width = *width;
    if (pos < format.size() && format[pos] == u'.') {
        ++pos;
        const std::optional<int> precision = boundedFormatNumber(format, pos);
        if (!precision)
            return std::nullopt;
        parsed.precision = *precision;
    }
    // Size prefixes say how wide the argument is; ours have one type each, so they change nothing.
    static const QRegularExpression sizePrefix(QStringLiteral("^(hh|h|ll|l|L|I64|I32|I|w|z|j|t)"));
    // The view starts at pos, so ^ anchors there. Alternatives are tried from left to right: hh,
    // ll and I64 must stand before h, l and I, or the rest of the prefix would be taken for the
    // conversion.
    const QRegularExpressionMatch size = sizePrefix.match(QStringView(format).mid(pos));
    if (size.hasMatch())
        pos += size.capturedLength();
    // Exactly one character may remain, the conversion. The length test comes first so that
    // format[pos] exists; an empty format fails here too.
    if (pos + 1 != format.size() || !QStringLiteral("diuxXosS").contains(format[pos]))
        return std::nullopt;
    parsed.conversion = format[pos];
    return parsed;
}

QString padInsert(const QString& text, const InsertFormat& format)
{
    if (text.size() >= format.width)
        return text;
    const QString fill(format.width - text.size(), u' ');
    return format.left ? text + fill : fill + text;
}

// The cut comes before the padding: "6.3s" turns HELLO into three blanks and HEL.
QString formatTextInsert(QString text, const InsertFormat& format)
{
    if (format.precision >= 0)
        text.truncate(format.precision);
    return padInsert(text, format);
}

// Keeps the sign or base prefix apart from the digits, because zero padding goes between the two.
// Under "05d", -42 has the prefix "-" and the digits "42"; the room is 5 - 1 - 2 = 2, so the
// result is "-0042".
QString formatNumberInsert(int value, const InsertFormat& format)
{
    const QChar conversion = format.conversion;
    if (conversion == u's' || conversion == u'S')
        return formatTextInsert(QString::number(value), format);
    const bool isSigned = conversion == u'd' || conversion == u'i';
    // The unsigned conversions show the two's complement bits: -1 under x is ffffffff.
    const auto bits = quint32(value);
    QString digits;
    QString prefix;
    if (isSigned) {
        // Widened first, because the smallest int has no positive counterpart in 32 bits.
        digits = QString::number(qAbs(qint64(value)));
        prefix = value < 0      ? QStringLiteral("-")
                 : format.plus  ? QStringLiteral("+")
                 : format.space ? QStringLiteral(" ")
                                : QString();
    } else if (conversion == u'u') {
        digits = QString::number(bits);
    } else if (conversion == u'o') {
        digits = QString::number(bits, 8);
    } else {
        digits = QString::number(bits, 16);
        if (conversion == u'X')
            digits = digits.toUpper();
        if (format.alternate && bits != 0)
            prefix = conversion == u'X' ? QStringLiteral("0X") : QStringLiteral("0x");
    }
    if (format.precision >= 0) {
        if (format.precision == 0 && bits == 0)
            digits.clear();
        else if (digits.size() < format.precision)
            digits.prepend(QString(format.precision - digits.size(), u'0'));
    }
    // Must follow the precision step, whose zeros may already supply the leading 0. A zero that
    // precision 0 emptied gets its single 0 back here.
    if (conversion == u'o' && format.alternate && !digits.startsWith(u'0'))
        digits.prepend(u'0');
    if (format.zeros && !format.left && format.precision < 0) {
        const qsizetype room = format.width - prefix.size() - digits.size();
        if (room > 0)
            digits.prepend(QString(room, u'0'));
    }
    return padInsert(prefix + digits, format);
}

// The insert numbered `number` (1-5) under its format; without one a number is written in decimal.
QString insertValue(int number, const std::optional<InsertFormat>& format, const InsertValues& values)
{
    if (number == 4)
        return formatTextInsert(values.label, format.value_or(InsertFormat{}));
    InsertFormat decimal;
    decimal.conversion = u'd';
    const int value = number == 1   ? values.language
                      : number == 2 ? values.group
                      : number == 3 ? values.count
                                    : values.command;
    return formatNumberInsert(value, format.value_or(decimal));
}

// Keeps the "\n" on each line so that plain lines can be copied as they are: "a\nb" gives "a\n"
// and "b". A final "\n" starts no further line, and an empty text has no lines.
QStringList splitTemplateLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = text.indexOf(u'\n', start);
        if (end < 0) {
            lines.append(text.mid(start));
            break;
        }
        lines.append(text.mid(start, end - start + 1));
        start = end + 1;
    }
    return lines;
}

}  // namespace

// Cuts at three bars at most, so the directive pattern may contain "|" itself. "a.txt|c" sets the
// path and the extension and leaves the other two fields empty.
TemplateValue ParseTemplate(const QString& value, const QString& dataFolder)
{
    QString fields[4];
    qsizetype start = 0;
    for (int i = 0; i < 3; ++i) {
        const qsizetype bar = value.indexOf(kTemplateFieldSeparator, start);
        if (bar < 0) {
            fields[i] = value.mid(start);
            // One past the end means there is no further field. After a bar at the very end start
            // equals the size, which still passes the test below and gives an empty field.
            start = value.size() + 1;
            break;
        }
        fields[i] = value.mid(start, bar - start);
        start = bar + 1;
    }
    if (start <= value.size())
        fields[3] = value.mid(start);
    TemplateValue parsed;
    parsed.templatePath = dataFolder + QLatin1Char('/') + fields[0];
    parsed.defaultExtension = fields[1];
    parsed.filter = fields[2];
    parsed.directivePattern = fields[3];
    return parsed;
}

QStringList ListTemplateSections(const QString& deviceFile)
{
    platform::IniFile file(deviceFile);
    file.load();
    return file.sections();
}

// "C files (*.c)^*.c;*.h^" splits into three pieces: the first two become "C files (*.c *.h)", and
// the last has no partner, so the loop's bound leaves it out. A pair with both pieces empty ends
// the list.
QStringList FileDialogFilters(const QString& filterText)
{
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    const QStringList pieces = filterText.split(kTemplateFilterSeparator);
    QStringList filters;
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
        QString description = pieces[i];
        if (description.isEmpty() && pieces[i + 1].isEmpty())
            break;
        description.remove(trailingPatterns);
        QStringList patterns;
        for (const QString& pattern : pieces[i + 1].split(u';', Qt::SkipEmptyParts)) {
            const QString trimmed = pattern.trimmed();
            if (!trimmed.isEmpty())
                patterns.append(trimmed == QStringLiteral("*.*") ? QStringLiteral("*") : trimmed);
        }
        if (patterns.isEmpty())
            patterns.append(QStringLiteral("*"));
        filters.append(description + QStringLiteral(" (") + patterns.join(u' ') + QLatin1Char(')'));
    }
    return filters;
}

// Turns the pattern into elements once, so that matching a line needs no parsing. The final check
// for exactly two %c is what lets match() store the characters in an array of two without testing
// the index.
std::optional<DirectivePattern> DirectivePattern::Parse(const QString& pattern)
{
    DirectivePattern parsed;
    int conversions = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'%') {
            if (i + 1 >= pattern.size())
                return std::nullopt;
            const QChar next = pattern[++i];
            if (next == u'c') {
                parsed.m_elements.push_back({Kind::AnyChar, QChar()});
                ++conversions;
            } else if (next == u'%') {
                parsed.m_elements.push_back({Kind::Literal, next});
            } else {
                return std::nullopt;
            }
        } else if (isScanBlank(c)) {
            // One element takes a whole run of blanks in the line, so a second one next to it
            // would have nothing left to do.
            if (parsed.m_elements.empty() || parsed.m_elements.back().kind != Kind::Blanks)
                parsed.m_elements.push_back({Kind::Blanks, QChar()});
        } else {
            parsed.m_elements.push_back({Kind::Literal, c});
        }
    }
    if (conversions != 2)
        return std::nullopt;
    return parsed;
}

// Walks the elements and the line together, without backtracking. With the pattern "@%c%c: " the
// line "@G+: x" gives letter G, mark + and length 5, so its body is "x"; "@G+x" still matches,
// with length 3.
std::optional<DirectivePattern::Match> DirectivePattern::match(const QString& line) const
{
    QChar found[2];
    int taken = 0;
    qsizetype pos = 0;
    for (const Element& element : m_elements) {
        switch (element.kind) {
        case Kind::Literal:
            if (pos >= line.size() || line[pos] != element.c) {
                // The scan has both characters once it passed the second %c: text after it that does not
                // follow only ends the prefix there.
                if (taken == 2)
                    return Match{found[0], found[1], pos};
                return std::nullopt;
            }
            ++pos;
            break;
        // Line breaks count as blanks: a pattern that ends in a blank also takes the "\n" of a
        // line with nothing after its prefix, so that line adds nothing to the code.
        case Kind::Blanks:
            while (pos < line.size() && isScanBlank(line[pos]))
                ++pos;
            break;
        case Kind::AnyChar:
            if (pos >= line.size())
                return std::nullopt;
            found[taken++] = line[pos++];
            break;
        }
    }
    return Match{found[0], found[1], pos};
}

// Copies the text up to each percent sign in one piece, then decides by the character after the
// sign. Inserted values are not scanned again, so a percent sign in a label stays as it is.
QString FillInserts(const QString& body, const InsertValues& values)
{
    QString filled;
    filled.reserve(body.size());
    qsizetype i = 0;
    while (i < body.size()) {
        const qsizetype percent = body.indexOf(u'%', i);
        if (percent < 0 || percent + 1 >= body.size()) {
            filled.append(QStringView(body).mid(i));
            break;
        }
        filled.append(QStringView(body).mid(i, percent - i));
        i = percent;
        const QChar c = body[i];
        const QChar next = body[i + 1];
        // This also drops the line's own "\n", so the next text written continues on the same line
        // of code.
        if (next == u'0')
            return filled;
        if (next >= u'1' && next <= u'9') {
            qsizetype end = i + 2;
            int number = next.unicode() - u'0';
            // A second digit belongs to the number: "%20" means insert 20 and stays as written,
            // while "%2!d!0" writes the group followed by a 0.
            if (end < body.size() && body[end] >= u'0' && body[end] <= u'9')
                number = number * 10 + (body[end++].unicode() - u'0');
            std::optional<InsertFormat> format;
            bool typed = false;
            if (end < body.size() && body[end] == u'!') {
                const qsizetype close = body.indexOf(u'!', end + 1);
                // Without a closing mark the insert counts as untyped, and the "!" stays ordinary
                // text.
                if (close >= 0) {
                    format = parseInsertFormat(body.mid(end + 1, close - end - 1));
                    typed = true;
                    end = close + 1;
                }
            }
            if (number > 5 || (typed && !format)) {
                filled.append(QStringView(body).mid(i, end - i));
            } else {
                filled.append(insertValue(number, format, values));
            }
            i = end;
            continue;
        }
        switch (next.unicode()) {
        case u'n':
            filled.append(QStringLiteral("\r\n"));
            break;
        case u'r':
            filled.append(u'\r');
            break;
        case u't':
            filled.append(u'\t');
            break;
        case u'%':
        case u' ':
        case u'.':
        case u'!':
            filled.append(next);
            break;
        default:
            filled.append(c);
            filled.append(next);
            break;
        }
        i += 2;
    }
    return filled;
}

// G lines drive the group loop, C lines the command loop inside it, and L lines are written
// unconditionally. The mark > remembers the line after it, + moves to the next item and ^ jumps
// back. When + finds no more items it sets the index to -1, which silences the loop's other lines
// and lets ^ fall through. If only group 1 has commands, two of them, g goes from -1 to 1 and back
// to -1, while h runs through 0, 1 and -1.
platform::Result<QString> ExpandTemplate(const QString& templateText, const DirectivePattern& pattern, int language,
                                         const CodeGroups& groups, qsizetype maxLength)
{
    const QStringList lines = splitTemplateLines(templateText);
    // A loop of a well-formed template runs at most once per group and once per command of a group, with one
    // more pass that ends it; far more than that means loops that jump back into each other for ever.
    const qint64 maxSteps = qint64(lines.size() + 1) * (kUserGroups + 1) * (kMaxGroupCommands + 1);
    // Each line is matched once: the loops pass the same lines hundreds of times.
    std::vector<std::optional<DirectivePattern::Match>> directives;
    directives.reserve(size_t(lines.size()));
    for (const QString& line : lines)
        directives.push_back(pattern.match(line));

    InsertValues values;
    values.language = language;
    // These refer into `values`, so a moved index shows in the inserts at once.
    int& g = values.group;
    int& n = values.count;
    int& h = values.command;
    std::optional<qsizetype> groupLoopStart;
    std::optional<qsizetype> commandLoopStart;
    QString code;
    qint64 steps = 0;
    qsizetype pos = 0;
    while (pos < lines.size()) {
        if (++steps > maxSteps)
            return platform::Error{QString(), QString(), int(ExpansionFailure::EndlessLoops)};
        const QString& line = lines[pos];
        qsizetype next = pos + 1;
        const std::optional<DirectivePattern::Match>& directive = directives[size_t(pos)];
        bool write = false;
        // Plain lines are copied whatever the loops' state, even on the pass that ends a loop, and
        // their percent signs are left alone.
        if (!directive) {
            code += line;
        } else if (directive->letter == u'G') {
            switch (directive->mark.unicode()) {
            case u'>':
                groupLoopStart = next;
                g = -1;
                write = true;
                break;
            case u'^':
                if (g != -1 && groupLoopStart) {
                    next = *groupLoopStart;
                    write = true;
                } else {
                    g = -1;  // no loop to go back to: the loop ends here
                }
                break;
            case u'+':
                // Skips groups without commands, so a current group has at least one.
                do {
                    ++g;
                } while (g < kUserGroups && groups[g].isEmpty());
                if (g < kUserGroups) {
                    n = int(groups[g].size());
                    write = true;
                } else {
                    g = -1;
                }
                break;
            default:
                write = g != -1;
                break;
            }
        } else if (directive->letter == u'C') {
            // Outside a group, C lines write nothing and move no index, since groups[g] needs a
            // valid g.
            if (g != -1) {
                switch (directive->mark.unicode()) {
                case u'>':
                    commandLoopStart = next;
                    h = -1;
                    write = true;
                    break;
                case u'^':
                    if (h != -1 && commandLoopStart) {
                        next = *commandLoopStart;
                        write = true;
                    } else {
                        h = -1;
                    }
                    break;
                case u'+':
                    if (++h >= n) {
                        h = -1;
                    } else {
                        const QString label = groups[g].value(h);
                        values.label =
                            DecodeLabel(label.isEmpty() ? QString::fromLatin1(kUnnamedCommand).arg(h) : label);
                        write = true;
                    }
                    break;
                default:
                    write = h != -1;
                    break;
                }
            }
        } else if (directive->letter == u'L') {
            write = true;
        } else {
            // An unknown letter makes this an ordinary line: it is copied with its prefix, and its
            // inserts are not filled.
            code += line;
        }
        // Filled only now, after the marks have acted, so that the body of a + line shows the item
        // it has just moved to.
        if (write) {
            QString filled = FillInserts(line.mid(directive->length), values);
            // %n gives "\r\n", but the code's lines end in "\n". A "\r" with no "\n" after it
            // stays.
            if (filled.contains(u'\r'))
                filled.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            code += filled;
        }
        if (code.size() > maxLength)
            return platform::Error{QString(), QString(), int(ExpansionFailure::TooLarge)};
        pos = next;
    }
    return code;
}
