/*
 * Extracts label and number pairs from a C header: ReadHeaderLabels loads the lines, passing on a
 * failure, and ParseHeaderLabels picks out the definitions.
 */
#include "SoundTableHeader.h"

#include "platform/TextLines.h"

namespace {

constexpr char kDefine[] = "#define";
// The directive and the one character that must follow it.
constexpr qsizetype kDefineLength = 7;

QString withoutLeadingBlanks(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return text.mid(i);
}

}  // namespace

QList<HeaderLabel> ParseHeaderLabels(const QStringList& lines)
{
    QList<HeaderLabel> labels;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.left(kDefineLength).compare(QLatin1String(kDefine), Qt::CaseInsensitive) != 0)
            continue;
        // "#define SND_HELLO 1" leaves "SND_HELLO 1" here, and the scan below stops at 9, the
        // length of the name.
        const QString rest = withoutLeadingBlanks(line.mid(kDefineLength + 1));
        qsizetype blank = 0;
        while (blank < rest.size() && rest.at(blank) != QLatin1Char(' ') && rest.at(blank) != QLatin1Char('\t'))
            ++blank;
        // Trimming removed trailing blanks, so a name without a value runs to the end; a bare
        // "#define" stops at 0.
        if (blank == 0 || blank == rest.size())
            continue;
        labels.append({withoutLeadingBlanks(rest.mid(blank + 1)), rest.left(blank)});
    }
    return labels;
}

platform::Result<QList<HeaderLabel>> ReadHeaderLabels(const QString& path)
{
    const platform::Result<QStringList> lines = platform::ReadTextLines(path, platform::TextDecoding::Windows1252);
    if (!lines)
        return lines.failure();
    return ParseHeaderLabels(*lines);
}
