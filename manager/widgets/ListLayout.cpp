#include "ListLayout.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>

int HeaderWidth(const QTreeWidget* list, int column)
{
    const int own = QFontMetrics(list->font()).horizontalAdvance(list->headerItem()->text(column)) + kColumnMargin;
    return std::max(own, list->header()->sectionSizeHint(column));
}

int LettersWidth(const QTreeWidget* list, int column, int letters)
{
    const int text = QFontMetrics(list->font()).horizontalAdvance(QString(letters, u'M')) + kColumnMargin;
    return std::max(text, HeaderWidth(list, column));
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
    list->header()->setStretchLastSection(false);
    list->setColumnCount(int(headers.size()));
    list->setHeaderLabels(headers);
    for (int column = 0; column < headers.size(); ++column)
        list->setColumnWidth(column, HeaderWidth(list, column));
    for (int column : rightAligned)
        list->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
}
