#include "builder/document/widgets/SoundListView.h"

#include "builder/document/BuilderState.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <algorithm>

namespace {

constexpr int kMarkRole = Qt::UserRole + 1;
// The design widths of the first four columns; the fifth follows the sound count.
constexpr int kColumnTwips[] = {1700, 2100, 1300, 900};
// A list of more rows than this fits a column to the texts of its rows in view and of its longest texts.
constexpr int kMeasuredRows = 24;
// It looks for those texts among this many rows spread over the list.
constexpr int kScannedRows = 2000;

const QStringList& columnHeaders()
{
    static const QStringList kHeaders = {QStringLiteral("Label"), QStringLiteral("File"), QStringLiteral("Use"),
                                         QStringLiteral("Volume"), QStringLiteral("Encoded Size")};
    return kHeaders;
}

}  // namespace

SoundListView::SoundListView(BuilderState& state, QWidget* parent) : QTreeWidget(parent), m_state(state)
{
    setColumnCount(5);
    setHeaderLabels(columnHeaders());
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSortingEnabled(false);
    setAllColumnsShowFocus(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    // The first four columns share the list's design width with the fifth (set by every rebuild).
    m_sizeColumnTwips = SizeColumnWidthTwips(0);
    fitColumns();
    m_syncIcon = style()->standardIcon(QStyle::SP_MediaVolume);
    connect(this, &QTreeWidget::itemChanged, this, &SoundListView::onItemChanged);
}

int SoundListView::twipsToPixels(int twips) const { return qRound(twips * logicalDpiX() / 1440.0); }

void SoundListView::fitColumns()
{
    for (int column = 0; column < columnCount(); ++column) {
        const int design = twipsToPixels(column == SizeColumn ? m_sizeColumnTwips : kColumnTwips[column]);
        setColumnWidth(column, std::max({design, header()->sectionSizeHint(column), contentWidth(column)}));
    }
}

int SoundListView::contentWidth(int column) const
{
    const int rows = topLevelItemCount();
    if (rows <= kMeasuredRows)
        return sizeHintForColumn(column);
    // Laying out the text of every cell, or even reading every text, would cost more than filling the list:
    // the column fits the longest texts of rows spread over the list, and the rows in view, which the user
    // sees first.
    const int stride = std::max(1, rows / kScannedRows);
    std::vector<std::pair<qsizetype, int>> lengths;
    lengths.reserve(std::size_t(rows / stride + 1));
    for (int row = 0; row < rows; row += stride)
        lengths.emplace_back(topLevelItem(row)->text(column).size(), row);
    const auto longest = lengths.begin() + std::min<qsizetype>(kMeasuredRows, qsizetype(lengths.size()));
    std::partial_sort(lengths.begin(), longest, lengths.end(), std::greater<>());
    int width = 0;
    const auto measure = [&](int row) {
        width = std::max(width, sizeHintForIndex(model()->index(row, column)).width());
    };
    for (auto it = lengths.begin(); it != longest; ++it)
        measure(it->second);
    const QModelIndex top = indexAt(QPoint(0, 0));
    const int first = top.isValid() ? top.row() : 0;
    for (int row = first; row < std::min(rows, first + kMeasuredRows); ++row)
        measure(row);
    return width;
}

QTreeWidgetItem* SoundListView::rowItem(int row) const
{
    if (row < 1 || row > topLevelItemCount())
        return nullptr;
    return topLevelItem(row - 1);
}

void SoundListView::fillRow(QTreeWidgetItem* item, const SoundEntry& sound)
{
    const SoundRowCells cells = SoundRowCellsOf(sound, m_sizeView);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(LabelColumn, cells.checked ? Qt::Checked : Qt::Unchecked);
    item->setText(LabelColumn, cells.label);
    item->setText(FileColumn, cells.file);
    item->setText(UseColumn, cells.use);
    item->setText(VolumeColumn, cells.volume);
    item->setText(SizeColumn, cells.size);
    item->setForeground(LabelColumn, QColor(cells.colour.red, cells.colour.green, cells.colour.blue));
    item->setIcon(LabelColumn, cells.syncIcon ? m_syncIcon : QIcon());
}

void SoundListView::RebuildSoundList()
{
    m_filling = true;
    setUpdatesEnabled(false);
    clear();
    const int count = m_state.SoundList.upperBound();
    QList<QTreeWidgetItem*> items;
    items.reserve(count);
    for (int i = 1; i <= count; ++i) {
        auto* item = new QTreeWidgetItem;
        fillRow(item, m_state.SoundList[i]);
        items.append(item);
    }
    addTopLevelItems(items);

    m_sizeColumnTwips = SizeColumnWidthTwips(count);
    fitColumns();
    setUpdatesEnabled(true);
    m_filling = false;
    viewport()->update();
    if (isVisible())
        setFocus();
}

void SoundListView::RefreshSoundRow(int index)
{
    if (index < 1 || index > m_state.SoundList.upperBound())
        return;
    QTreeWidgetItem* item = rowItem(index);
    if (!item)
        return;
    m_filling = true;
    fillRow(item, m_state.SoundList[index]);
    m_filling = false;
    // A longer text widens its column; a list being refreshed whole is fitted once at the end.
    if (updatesEnabled())
        fitColumns();
}

void SoundListView::RefreshAllRows()
{
    setUpdatesEnabled(false);
    for (int i = 1; i <= m_state.SoundList.upperBound(); ++i)
        RefreshSoundRow(i);
    fitColumns();
    setUpdatesEnabled(true);
}

int SoundListView::CountSelected() const
{
    const int sounds = qMin(m_state.SoundList.upperBound(), topLevelItemCount());
    int count = 0;
    if (selectionModel()) {
        for (const QModelIndex& index : selectionModel()->selectedRows()) {
            if (index.row() + 1 <= sounds)
                ++count;
        }
    }
    return count;
}

int SoundListView::FirstSelected() const
{
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    int first = 0;
    for (const QModelIndex& index : rows) {
        const int row = index.row() + 1;
        if (first == 0 || row < first)
            first = row;
    }
    return first;
}

int SoundListView::rowCount() const { return topLevelItemCount(); }

bool SoundListView::isRowSelected(int row) const
{
    QTreeWidgetItem* item = rowItem(row);
    return item && item->isSelected();
}

void SoundListView::setRowSelected(int row, bool selected)
{
    if (QTreeWidgetItem* item = rowItem(row))
        item->setSelected(selected);
}

int SoundListView::rowMark(int row) const
{
    QTreeWidgetItem* item = rowItem(row);
    return item ? item->data(LabelColumn, kMarkRole).toInt() : 0;
}

void SoundListView::setRowMark(int row, int mark)
{
    if (QTreeWidgetItem* item = rowItem(row)) {
        const bool filling = m_filling;
        m_filling = true;
        item->setData(LabelColumn, kMarkRole, mark);
        m_filling = filling;
    }
}

void SoundListView::onItemChanged(QTreeWidgetItem* item, int column)
{
    if (m_filling || column != LabelColumn)
        return;
    const int row = indexOfTopLevelItem(item) + 1;
    if (row < 1 || row > m_state.SoundList.upperBound())
        return;
    const bool checked = item->checkState(LabelColumn) == Qt::Checked;
    if (checked == isSet(m_state.SoundList[row].Checked))
        return;  // a change of text or colour, not of the box
    Q_EMIT soundCheckClicked(row, checked);
}

void SoundListView::keyPressEvent(QKeyEvent* event)
{
    // The keyboard's ways to the pop-up menu: the Menu key and Shift+F10, at the current row.
    if ((event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier)
        || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        const QRect row = visualItemRect(currentItem());
        const QPoint at = row.isValid() ? row.bottomLeft() + QPoint(row.height(), 0) : QPoint(0, 0);
        Q_EMIT popupMenuRequested(viewport()->mapToGlobal(at));
        event->accept();
        return;
    }
    // Space changes every selected sound's check mark, not only the current row's.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        Q_EMIT checkToggleRequested();
        event->accept();
        return;
    }
    if (event->modifiers() == Qt::ControlModifier) {
        if (event->key() == Qt::Key_Up) {
            Q_EMIT moveSelectionUpRequested();
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Down) {
            Q_EMIT moveSelectionDownRequested();
            event->accept();
            return;
        }
    }
    QTreeWidget::keyPressEvent(event);
}

void SoundListView::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        Q_EMIT popupMenuRequested(event->globalPosition().toPoint());
}

void SoundListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT listDoubleClicked();
}
