#pragma once

#include "builder/soundtable/BuildRun.h"

#include <QString>
#include <QtGlobal>
#include <memory>

struct BuilderState;
class TextLineWriter;

// The include and header files of both builds: the syntax of their constants and comments, and their writing.

// How the include (assembler) and header (C) files of both builds write a named number and its comments.
struct ConstantSyntax {
    QString extension;  // of the file: ".INC" or ".H"
    QString keyword;    // before the name
    int nameWidth;      // the keyword and name are padded to it
    QString separator;  // between the name and the value
    int commentColumn;
    QString commentMark;

    // "SND_HELLO              .EQU 1" or "#define SND_HELLO               1".
    QString constantLine(const QString& name, qint64 value) const
    {
        return (keyword + name).leftJustified(nameWidth) + separator + QString::number(value);
    }
    // A constant with a comment at the comment column.
    QString commentedLine(const QString& name, qint64 value, const QString& comment) const
    {
        return constantLine(name, value).leftJustified(commentColumn) + commentMark + QLatin1Char(' ') + comment;
    }
};

inline const ConstantSyntax kIncludeSyntax{QStringLiteral(".INC"),   QString(), 23,
                                           QStringLiteral(" .EQU "), 36,        QStringLiteral(";")};
inline const ConstantSyntax kHeaderSyntax{QStringLiteral(".H"), QStringLiteral("#define "), 31, QStringLiteral(" "), 44,
                                          QStringLiteral("//")};

// Writes an item's constant line followed by the explanatory texts of its Comment: the first on the line
// itself at the comment column, each further one on a line of its own, after the comment mark.
void WriteWithExplanatoryTexts(const BuilderState& state, int index, const QString& line, const ConstantSyntax& syntax,
                               TextLineWriter& out);

// An include or header text made apart from its file; `made` holds why it could not be made.
struct SoundTableText {
    platform::Status made;
    std::shared_ptr<const TextLineWriter> lines;
    QString extension;
};

// Logs the file's creation and writes it as made; an error's code is a `BuildFailure`, `cannotCreate` when
// the file cannot be created.
platform::Status WriteSoundTableText(BuildRun& run, const SoundTableText& text, const QString& path,
                                     BuildFailure cannotCreate);
