/*
 * Prepares report lists and measures their columns. SetUpReportList() starts each column at
 * HeaderWidth(), which LettersWidth() also uses as its lower bound; TotalColumnWidth() adds up the
 * widths as they are set now, not as the texts would need.
 */
#include "ListLayout.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTreeWidget>

#include <algorithm>

int HeaderWidth(const QTreeWidget* list, const QString& header)
{
    const QHeaderView* view = list->header();
    QStyleOptionHeader option;
    // Gives the option the view's font metrics and state, which the style measures with.
    option.initFrom(view);
    option.text = header;
    const int styled = view->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), view).width();
    return std::max(QFontMetrics(list->font()).horizontalAdvance(header) + kColumnMargin, styled);
}

int LettersWidth(const QTreeWidget* list, int column, int letters)
{
    const int text = QFontMetrics(list->font()).horizontalAdvance(QString(letters, u'M')) + kColumnMargin;
    // Reads the header text from the list, so the labels must be set before this is called.
    return std::max(text, HeaderWidth(list, list->headerItem()->text(column)));
}

int TotalColumnWidth(const QTreeWidget* list)
{
    // Columns of 30, 50 and 120 give 200; frame and scroll bar are left for the caller to add.
    int width = 0;
    for (int column = 0; column < list->columnCount(); ++column)
        width += list->columnWidth(column);
    return width;
}

void SetUpReportList(QTreeWidget* list, const QStringList& headers, std::initializer_list<int> rightAligned)
{
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setAllColumnsShowFocus(true);
    list->setSortingEnabled(false);
    list->header()->setSectionsClickable(false);
    // A stretched last section would follow the viewport's width instead of keeping the one set
    // below.
    list->header()->setStretchLastSection(false);
    list->setColumnCount(int(headers.size()));
    list->setHeaderLabels(headers);
    for (int column = 0; column < headers.size(); ++column)
        list->setColumnWidth(column, HeaderWidth(list, headers[column]));
    for (int column : rightAligned)
        list->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
}
