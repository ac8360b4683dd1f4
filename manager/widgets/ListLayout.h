#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>

class QTreeWidget;

// The header of the image column.
inline const QString kBlankHeader = QStringLiteral("   ");
// The room a column has beside its text.
inline constexpr int kColumnMargin = 15;

// A report-style list: single selection of whole rows, shown when not focused, headers that do not sort,
// each column as wide as its header text plus a margin; the columns named are right-aligned.
void SetUpReportList(QTreeWidget* list, const QStringList& headers, std::initializer_list<int> rightAligned);
// The width a column needs for its header text: the text plus a margin, and never less than the style's
// header needs to show the whole text (a translated header is often longer, a desktop style's margins wider).
int HeaderWidth(const QTreeWidget* list, const QString& header);
// The width of a column for a text of `letters` capital Ms (a label column), at least HeaderWidth().
int LettersWidth(const QTreeWidget* list, int column, int letters);
// The width of all the list's columns.
int TotalColumnWidth(const QTreeWidget* list);
