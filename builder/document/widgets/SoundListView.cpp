/*
 * Shows the project's sounds as a flat five-column list and turns the user's actions on it into
 * signals. Data flows one way: the view reads sounds from the project, converts them to cells and
 * stores these in the model, which Qt then paints. A clicked check box changes the model first,
 * then travels through `rowChecked` to the view, which reports it without writing to the project.
 * Rows are 1-based in the view's interface and in the project, but 0-based in Qt's indexes. After
 * sounds are added or removed the list must be rebuilt, since a row refresh can't change the
 * number of rows.
 */
#include "builder/document/widgets/SoundListView.h"

#include "builder/document/BuilderState.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <algorithm>

namespace {

// The role under which the first column gives a row's mark; it lies above `Qt::UserRole` so it
// can't clash with Qt's own roles.
constexpr int kMarkRole = Qt::UserRole + 1;
// The design widths of the first four columns; the fifth follows the sound count.
constexpr int kColumnTwips[] = {1700, 2100, 1300, 900};
// A list of more rows than this fits a column to the texts of its rows in view and of its longest texts.
constexpr int kMeasuredRows = 24;
// It looks for those texts among this many rows spread over the list.
constexpr int kScannedRows = 2000;

// The default titles, built once. Each model takes its own copy, so a later `setHeaderData` leaves
// these unchanged.
const QStringList& columnHeaders()
{
    static const QStringList kHeaders = {QStringLiteral("Label"), QStringLiteral("File"), QStringLiteral("Use"),
                                         QStringLiteral("Volume"), QStringLiteral("Encoded Size")};
    return kHeaders;
}

}  // namespace

SoundListModel::SoundListModel(QObject* parent) : QAbstractTableModel(parent), m_headers(columnHeaders()) {}

void SoundListModel::resetRows(std::vector<SoundRowCells> cells)
{
    beginResetModel();
    m_rows = std::move(cells);
    // Marks run parallel to the rows and must have the same length, because both are indexed with
    // the same row number without a check.
    m_marks.assign(m_rows.size(), 0);
    endResetModel();
}

// The caller must ensure that the row exists. The row's mark is kept, and `rowChecked` isn't
// emitted, so a check mark taken from the project doesn't come back as a user's click.
void SoundListModel::setRow(int row, SoundRowCells cells)
{
    m_rows[std::size_t(row - 1)] = std::move(cells);
    Q_EMIT dataChanged(index(row - 1, 0), index(row - 1, columnCount() - 1));
}

// Zero under a valid parent tells Qt that rows have no children, which keeps the tree view a flat
// list.
int SoundListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int SoundListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 5; }

QVariant SoundListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const SoundRowCells& cells = m_rows[std::size_t(index.row())];
    const int column = index.column();
    if (role == Qt::DisplayRole) {
        switch (column) {
        case SoundListView::LabelColumn:
            return cells.label;
        case SoundListView::FileColumn:
            return cells.file;
        case SoundListView::UseColumn:
            return cells.use;
        case SoundListView::VolumeColumn:
            return cells.volume;
        case SoundListView::SizeColumn:
            return cells.size;
        default:
            return {};
        }
    }
    // The check box, colour, icon and mark belong to the row as a whole and are supplied by its
    // first column alone.
    if (column != SoundListView::LabelColumn)
        return {};
    switch (role) {
    case Qt::CheckStateRole:
        return cells.checked ? Qt::Checked : Qt::Unchecked;
    case Qt::ForegroundRole:
        return QBrush(QColor(cells.colour.red, cells.colour.green, cells.colour.blue));
    case Qt::DecorationRole:
        return cells.syncIcon ? QVariant(m_syncIcon) : QVariant();
    case kMarkRole:
        return m_marks[std::size_t(index.row())];
    default:
        return {};
    }
}

// Qt calls this when the user clicks a check box. Setting the state it already has succeeds
// without a signal, so listeners hear about real changes only.
bool SoundListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != SoundListView::LabelColumn || role != Qt::CheckStateRole)
        return false;
    SoundRowCells& cells = m_rows[std::size_t(index.row())];
    // A partially checked value counts as unchecked.
    const bool checked = value.toInt() == Qt::Checked;
    if (checked == cells.checked)
        return true;
    // The new state is stored before either signal, so a listener that reads the model sees it.
    cells.checked = checked;
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    Q_EMIT rowChecked(index.row() + 1, checked);
    return true;
}

Qt::ItemFlags SoundListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every column carries the checkable flag, but a box appears just in the first, as the others
    // return no check state.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

QVariant SoundListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_headers.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_headers[section];
}

bool SoundListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_headers.size())
        return false;
    m_headers[section] = value.toString();
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}

SoundListView::SoundListView(BuilderState& state, QWidget* parent)
    : QTreeView(parent), m_state(state), m_model(new SoundListModel(this))
{
    m_model->setSyncIcon(style()->standardIcon(QStyle::SP_MediaVolume));
    setModel(m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Lets Qt take the height of one row for all of them instead of measuring each, which matters
    // in long lists.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSortingEnabled(false);
    setAllColumnsShowFocus(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    header()->setSectionsMovable(false);
    // Otherwise Qt would stretch the fifth column over the spare space and override the width set
    // for it.
    header()->setStretchLastSection(false);
    // The first four columns share the list's design width with the fifth (set by every rebuild).
    m_sizeColumnTwips = SizeColumnWidthTwips(0);
    fitColumns();
    connect(m_model, &SoundListModel::rowChecked, this, &SoundListView::onRowChecked);
}

// Turns a 1-based row into a model index. The row methods below use its invalid result as their
// range check, so 0 or a row past the end is harmless there.
QModelIndex SoundListView::rowIndex(int row, int column) const
{
    if (row < 1 || row > m_model->rowCount())
        return {};
    return m_model->index(row - 1, column);
}

void SoundListView::setColumnHeader(int column, const QString& text)
{
    m_model->setHeaderData(column, Qt::Horizontal, text, Qt::DisplayRole);
}

// A twip is 1/1440 inch: at 96 dots per inch, 1700 twips become 113.3 and round to 113 pixels.
int SoundListView::twipsToPixels(int twips) const { return qRound(twips * logicalDpiX() / 1440.0); }

void SoundListView::fitColumns()
{
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const int design = twipsToPixels(column == SizeColumn ? m_sizeColumnTwips : kColumnTwips[column]);
        // The largest of the three wins, so an empty list still gets its design or header width.
        // This also overwrites a width the user has dragged.
        setColumnWidth(column, std::max({design, header()->sectionSizeHint(column), contentWidth(column)}));
    }
}

int SoundListView::contentWidth(int column) const
{
    const int rows = m_model->rowCount();
    if (rows <= kMeasuredRows)
        return sizeHintForColumn(column);
    // Laying out the text of every cell, or even reading every text, would cost more than filling the list:
    // the column fits the longest texts of rows spread over the list, and the rows in view, which the user
    // sees first.
    const int stride = std::max(1, rows / kScannedRows);
    // Pairs of text length and row. With 10000 rows the stride is 5, so 2000 texts are read; below
    // 4000 rows it is 1 and every text is read.
    std::vector<std::pair<qsizetype, int>> lengths;
    lengths.reserve(std::size_t(rows / stride + 1));
    for (int row = 0; row < rows; row += stride)
        lengths.emplace_back(m_model->index(row, column).data().toString().size(), row);
    const auto longest = lengths.begin() + std::min<qsizetype>(kMeasuredRows, qsizetype(lengths.size()));
    // Brings the 24 longest texts to the front without sorting the rest. Length in characters only
    // approximates width in pixels, which is why several candidates are measured rather than the
    // single longest.
    std::partial_sort(lengths.begin(), longest, lengths.end(), std::greater<>());
    int width = 0;
    const auto measure = [&](int row) {
        width = std::max(width, sizeHintForIndex(m_model->index(row, column)).width());
    };
    for (auto it = lengths.begin(); it != longest; ++it)
        measure(it->second);
    // Without a row at the top of the viewport, measuring starts at the first row.
    const QModelIndex top = indexAt(QPoint(0, 0));
    const int first = top.isValid() ? top.row() : 0;
    // Stops at the end of the list: with 30 rows and row 20 on top, rows 20 to 29 are measured.
    for (int row = first; row < std::min(rows, first + kMeasuredRows); ++row)
        measure(row);
    return width;
}

// Replaces all rows with the project's current sounds. The model reset makes Qt drop the selection
// and current row, and the marks return to 0, so a caller that needs them afterwards has to
// restore them.
void SoundListView::RebuildSoundList()
{
    setUpdatesEnabled(false);
    const int count = m_state.Project.SoundList().upperBound();
    std::vector<SoundRowCells> rows;
    rows.reserve(std::size_t(count));
    for (int i = 1; i <= count; ++i)
        rows.push_back(SoundRowCellsOf(m_state.Project.SoundList()[i], m_sizeView));
    // Must come before `fitColumns`, which measures the texts held by the model.
    m_model->resetRows(std::move(rows));

    m_sizeColumnTwips = SizeColumnWidthTwips(count);
    fitColumns();
    setUpdatesEnabled(true);
    viewport()->update();
    // A hidden list doesn't ask for the focus.
    if (isVisible())
        setFocus();
}

// Checks the index against both the project and the model, because their counts can differ between
// a change to the project and the next rebuild. An index outside either is ignored.
void SoundListView::RefreshSoundRow(int index)
{
    if (index < 1 || index > m_state.Project.SoundList().upperBound() || index > m_model->rowCount())
        return;
    m_model->setRow(index, SoundRowCellsOf(m_state.Project.SoundList()[index], m_sizeView));
    // A longer text widens its column; a list being refreshed whole is fitted once at the end.
    if (updatesEnabled())
        fitColumns();
}

void SoundListView::RefreshAllRows()
{
    // Besides preventing flicker, this makes `RefreshSoundRow` skip its column fitting, which
    // would otherwise run once per sound.
    setUpdatesEnabled(false);
    for (int i = 1; i <= m_state.Project.SoundList().upperBound(); ++i)
        RefreshSoundRow(i);
    fitColumns();
    setUpdatesEnabled(true);
}

int SoundListView::CountSelected() const
{
    // Selected rows beyond the project's last sound aren't counted, as can happen while the list
    // still shows a sound that is gone.
    const int sounds = qMin(m_state.Project.SoundList().upperBound(), m_model->rowCount());
    int count = 0;
    if (selectionModel()) {
        for (const QModelIndex& index : selectionModel()->selectedRows()) {
            if (index.row() + 1 <= sounds)
                ++count;
        }
    }
    return count;
}

// Returns the lowest selected row, or 0 when none is selected. Qt gives the selection in no
// particular order, so all of it is searched: 0-based rows 6 and 2 become 7 and 3, and 3 is
// returned.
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

int SoundListView::rowCount() const { return m_model->rowCount(); }

bool SoundListView::isRowSelected(int row) const
{
    const QModelIndex index = rowIndex(row);
    return index.isValid() && selectionModel()->isSelected(index);
}

void SoundListView::setRowSelected(int row, bool selected)
{
    const QModelIndex index = rowIndex(row);
    // The `Rows` flag extends the change to all columns; `selectedRows`, on which the counting
    // relies, reports just fully selected rows. Other rows keep their selection.
    if (index.isValid())
        selectionModel()->select(index, (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                            | QItemSelectionModel::Rows);
}

// A missing row reads as 0, the same as a row whose mark was not set.
int SoundListView::rowMark(int row) const { return rowIndex(row).isValid() ? m_model->mark(row) : 0; }

void SoundListView::setRowMark(int row, int mark)
{
    if (rowIndex(row).isValid())
        m_model->setMark(row, mark);
}

void SoundListView::onRowChecked(int row, bool checked)
{
    if (row > m_state.Project.SoundList().upperBound())
        return;
    // When the project already agrees with the box there is nothing to report. Otherwise the model
    // shows the new state while the project still has the old one, until a receiver of the signal
    // updates it.
    if (checked == isSet(m_state.Project.SoundList()[row].Checked))
        return;
    Q_EMIT soundCheckClicked(row, checked);
}

void SoundListView::keyPressEvent(QKeyEvent* event)
{
    // The keyboard's ways to the pop-up menu: the Menu key and Shift+F10, at the current row.
    if ((event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier)
        || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        // Without a current row the rectangle is invalid and the menu opens at the viewport's top
        // left corner. Otherwise it opens at the row's lower edge, indented by one row height.
        const QRect row = visualRect(currentIndex().siblingAtColumn(LabelColumn));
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
    // Control must be the sole modifier; Ctrl+Shift with an arrow goes on to the tree view's own
    // handling.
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
    QTreeView::keyPressEvent(event);
}

void SoundListView::mouseReleaseEvent(QMouseEvent* event)
{
    // The tree view handles the release first, so the menu's receiver finds the selection in its
    // final state.
    QTreeView::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        Q_EMIT popupMenuRequested(event->globalPosition().toPoint());
}

void SoundListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeView::mouseDoubleClickEvent(event);
    // The signal carries no row and is also sent for a double click on empty space, so a receiver
    // has to look at the selection itself.
    if (event->button() == Qt::LeftButton)
        Q_EMIT listDoubleClicked();
}
