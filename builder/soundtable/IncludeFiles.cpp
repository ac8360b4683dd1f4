/*
 * Lays out constant lines with their comment texts, and puts a text composed beforehand into its
 * output file.
 */
#include "builder/soundtable/IncludeFiles.h"

#include "builder/document/Sentences.h"
#include "builder/soundtable/TextLines.h"

#include <QStringBuilder>

void WriteWithExplanatoryTexts(const BuilderState& state, int index, const QString& line, const ConstantSyntax& syntax,
                               TextLineWriter& out)
{
    const QStringList comments = CollectSentenceComments(state, index);
    if (comments.size() < 2) {
        out.line(line);
        return;
    }
    // The padding never cuts: a line already longer than the comment column stays whole and the
    // mark follows it directly.
    out.line(line.leftJustified(syntax.commentColumn) + syntax.commentMark + CommentText(comments[1]));
    for (int i = 2; i < comments.size(); ++i)
        out.line(QString(syntax.commentColumn, QLatin1Char(' ')) + syntax.commentMark + CommentText(comments[i]));
}

platform::Status WriteSoundTableText(BuildRun& run, const SoundTableText& text, const QString& path,
                                     BuildFailure cannotCreate)
{
    run.appendLog(QStringLiteral("    creating ") % run.name % text.extension % QStringLiteral(" ..."));
    // The log line comes first, so a text that could not be made is still announced. Returning
    // here leaves a file already at `path` untouched.
    if (!text.made)
        return text.made;
    TextLineWriter out;
    if (!out.open(path))
        return OutputNotCreated(path, cannotCreate);
    out.append(*text.lines);
    if (const platform::Status closed = out.close(); !closed)
        return OutputNotWritten(path, closed.error());
    return {};
}
