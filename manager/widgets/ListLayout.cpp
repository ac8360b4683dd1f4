#include "ListLayout.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeWidget>

int HeaderWidth(const QTreeWidget* list, const QString& header)
{
    return QFontMetrics(list->font()).horizontalAdvance(header) + kColumnMargin;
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
        list->setColumnWidth(column, HeaderWidth(list, headers[column]));
    for (int column : rightAligned)
        list->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
}
