/*
 * Writes one constant's line with the item's comment texts aligned beside and below it at the
 * column the caller gives.
 */
#include "builder/soundtable/EquateLines.h"

#include "builder/document/Sentences.h"
#include "builder/soundtable/TextLines.h"

void WriteWithExplanatoryTexts(const BuilderState& state, int index, const QString& line, int commentColumn,
                               const QString& commentMark, TextLineWriter& out)
{
    const QStringList comments = CollectSentenceComments(state, index);
    // The text at index 0 is not written, so a list of one leaves the line bare.
    if (comments.size() < 2) {
        out.line(line);
        return;
    }
    out.line(line.leftJustified(commentColumn) + commentMark + CommentText(comments[1]));
    for (int i = 2; i < comments.size(); ++i)
        out.line(QString(commentColumn, QLatin1Char(' ')) + commentMark + CommentText(comments[i]));
}
