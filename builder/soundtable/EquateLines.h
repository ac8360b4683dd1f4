#pragma once

#include <QString>

struct BuilderState;
class TextLineWriter;

// The layout of the equate and define lines in the include and header files of both builds.
constexpr int kEquateWidth = 23;
constexpr int kDefineWidth = 31;
constexpr int kIncludeCommentColumn = 36;
constexpr int kHeaderCommentColumn = 44;

// Writes an item's equate or define line followed by the explanatory texts of its Comment: the first on
// the line itself at `commentColumn`, each further one on a line of its own, after `commentMark`.
void WriteWithExplanatoryTexts(const BuilderState& state, int index, const QString& line, int commentColumn,
                               const QString& commentMark, TextLineWriter& out);
