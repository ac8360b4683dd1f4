/*
 * Shows the commands of one group as rows and keeps them in step with records that may be held
 * elsewhere at the time. ShowGroup sets the columns and forces a full draw; later
 * RefreshCommandList calls rewrite rows mainly by the changed flags of their entries. Command rows
 * are drawn without waiting: a held group leaves the list as it is, a held entry shows as unread
 * and is marked for redrawing. Label edits start in EditLabel and end in a callback, not in the
 * list's own text. Selection and flash state both feed paintBackgrounds, which sets the row
 * colours.
 */
#include "VoiceCommandView.h"

#include "LabelValidator.h"
#include "ListImages.h"
#include "ListLayout.h"
#include "manager/model/CVoiceData.h"
#include "manager/model/LabelRules.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>
#include <mutex>

namespace {

constexpr char kCommandIndexHeader[] = QT_TRANSLATE_NOOP("CVoiceCommandView", "Index");
constexpr char kLabelHeader[] = QT_TRANSLATE_NOOP("CVoiceCommandView", "Label");
constexpr char kTrainedHeader[] = QT_TRANSLATE_NOOP("CVoiceCommandView", "Trained");
constexpr char kConflictHeader[] = QT_TRANSLATE_NOOP("CVoiceCommandView", "Conflict");

constexpr int kLabelColumnLetters = 20;
constexpr int kUnreadImageUser = 6;
constexpr int kUnreadImagePassword = 7;

QString viewText(const char* source) { return QCoreApplication::translate("CVoiceCommandView", source); }

bool namesARow(const QString& conflict)
{
    return !conflict.isEmpty() && (conflict[0] == u'-' || conflict[0].isDigit());
}

// Gives a new row its first image; drawing the row then sets the final one. The sound table is
// tested first because its number lies above kPasswordGroup and would otherwise end in the last
// line as a word set.
int rowImage(int g)
{
    if (g == kSoundTableGroup)
        return 8;
    if (g == kPasswordGroup)
        return 7;
    return g < kPasswordGroup ? 6 : 5;
}

}  // namespace

const QColor CVoiceCommandView::kSimilarColour = QColor(0xFF, 0xFF, 0xC0);
const QColor CVoiceCommandView::kSuccessColour = QColor(0xC0, 0xFF, 0xC0);
const QColor CVoiceCommandView::kFailureColour = QColor(0xFF, 0xC0, 0xC0);

// The editor of the Label column: a line edit that keeps to the label rules. Its text goes to the main
// window, which checks it and renames the command; the list itself is redrawn from the entry.
class CVoiceCommandView::LabelDelegate : public QStyledItemDelegate {
public:
    explicit LabelDelegate(CVoiceCommandView* view) : QStyledItemDelegate(view), m_view(view) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // addRow makes the whole item editable, so this test is what confines editing to the Label
        // column.
        if (index.column() != LabelColumn)
            return nullptr;
        auto* editor = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
        if (!editor)
            editor = new QLineEdit(parent);
        editor->setObjectName(QStringLiteral("labelEdit"));
        CVoiceCommandView* view = m_view;
        editor->setValidator(new LabelValidator(editor, [view, editor](const QStringList& refused) {
            if (editor->property(kFilling).toBool())
                return;
            if (view->onLabelCharactersRefused)
                view->onLabelCharactersRefused(refused);
        }));
        return editor;
    }

    // The editor takes the row's label once, as the edit begins. A row drawn again while the user types (a
    // reader's pass shows it as not yet read, "???") would otherwise put its text over the typed one, and
    // the list's own text is nothing the user typed, so what it holds that a label cannot is not told.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (editor->property(kFilled).toBool())
            return;
        editor->setProperty(kFilled, true);
        editor->setProperty(kFilling, true);
        QStyledItemDelegate::setEditorData(editor, index);
        editor->setProperty(kFilling, false);
    }

    // The base class would write the text into the item. Here the model is left alone, so a label
    // that is turned down never shows in the list. The cast holds because createEditor hands out
    // line edits and nothing else.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        if (m_view->onEndLabelEdit)
            m_view->onEndLabelEdit(index.row(), static_cast<QLineEdit*>(editor)->text());
    }

private:
    static constexpr char kFilled[] = "labelFilled";
    static constexpr char kFilling[] = "labelFilling";

    CVoiceCommandView* m_view;
};

CVoiceCommandView::CVoiceCommandView(QWidget* parent, CVoiceData* data) : QTreeWidget(parent), m_data(data)
{
    setObjectName(QStringLiteral("commandView"));
    // The list starts with three columns; ShowGroup adds Trained and Conflict for the groups that
    // have them.
    SetUpReportList(this, {kBlankHeader, viewText(kCommandIndexHeader), viewText(kLabelHeader)}, {IndexColumn});
    setColumnWidth(LabelColumn, LettersWidth(this, LabelColumn, kLabelColumnLetters));
    // Without triggers a double click or F2 opens no editor, so an edit begins in EditLabel, where
    // onBeginLabelEdit can refuse it.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new LabelDelegate(this));
    m_flashTimer.setInterval(kFlashIntervalMs);
    connect(&m_flashTimer, &QTimer::timeout, this, &CVoiceCommandView::flashTick);
    // The yellow row depends on the selected command's Conflict text, so a new selection needs a
    // repaint.
    connect(this, &QTreeWidget::itemSelectionChanged, this, &CVoiceCommandView::paintBackgrounds);
}

void CVoiceCommandView::ShowGroup(int g)
{
    // An open editor is closed and its text dropped; committed later, its row number would name a
    // command of the new group.
    if (QWidget* editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    if (g != m_shownGroup) {
        // Groups above kPasswordGroup show three columns, the others five. The header texts and
        // widths are set only when the two columns are added.
        if (g > kPasswordGroup) {
            if (columnCount() > 3)
                setColumnCount(3);
        } else if (columnCount() < 4) {
            setColumnCount(5);
            headerItem()->setText(TrainedColumn, viewText(kTrainedHeader));
            headerItem()->setText(ConflictColumn, viewText(kConflictHeader));
            for (int column : {TrainedColumn, ConflictColumn}) {
                headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
                setColumnWidth(column, HeaderWidth(this, headerItem()->text(column)));
            }
        }
    }
    // Set before the refresh, because paintBackgrounds reads it through rowNamedBy.
    m_shownGroup = g;
    if (g < 0) {
        clear();
        return;
    }
    // Rows of the previous group are reused, so all must be rewritten; an entry whose changed flag
    // is clear would otherwise keep the old group's text.
    RefreshCommandList(g, true);
    setCurrentItem(topLevelItem(0));
}

// Trained and Conflict are measured from their header texts because the two columns may not exist
// at the moment; the other three count with their present width.
int CVoiceCommandView::UserGroupColumnsWidth() const
{
    int width = HeaderWidth(this, viewText(kTrainedHeader)) + HeaderWidth(this, viewText(kConflictHeader));
    for (int column : {ImageColumn, IndexColumn, LabelColumn})
        width += columnWidth(column);
    return width;
}

QSize CVoiceCommandView::minimumSizeHint() const
{
    // An empty list gives -1 for row 0, so the font height stands in for the row.
    const int row = std::max(sizeHintForRow(0), fontMetrics().height());
    const int height =
        2 * frameWidth() + header()->sizeHint().height() + row + horizontalScrollBar()->sizeHint().height();
    return {QTreeWidget::minimumSizeHint().width(), height};
}

QSize CVoiceCommandView::sizeHint() const { return {QTreeWidget::sizeHint().width(), minimumSizeHint().height()}; }

void CVoiceCommandView::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    if (state() == EditingState)
        scrollTo(currentIndex());
}

QTreeWidgetItem* CVoiceCommandView::addRow(int image)
{
    auto* item = new QTreeWidgetItem(this);
    item->setIcon(ImageColumn, ListImage(image));
    // editItem opens no editor on a row without this flag.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    for (int column : {IndexColumn, TrainedColumn, ConflictColumn})
        item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Entry i is drawn in row i, rows are added as needed and surplus ones removed at the end. If the
// group is busy or locked, nothing changes and a later call has to catch up. In the trigger group
// the built-in word follows the user's commands as an extra row.
void CVoiceCommandView::RefreshCommandList(int g, bool force)
{
    const int c = topLevelItemCount();
    CVoiceGroup& group = m_data->groups[g];
    if (group.guard.isBusy())
        return;
    std::unique_lock lock(group.guard, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    const int count = group.count;
    int i = 0;
    for (; i < count; ++i) {
        bool isNew = false;
        if (i >= c) {
            addRow(rowImage(g));
            // Stays set for the rest of the pass. With 3 rows and 5 commands, rows 0 to 2 follow
            // their changed flags, while 3 and 4 are new and drawn in full.
            force = true;
            isNew = true;
        }
        // When the trigger group grows, the old "T" row becomes a command row and needs its
        // number. With 2 commands the list has 3 rows; at a count of 3, row 2 exists already, and
        // 3 < 4 turns its "T" into "2".
        if (isNew || force || (g == kTriggerGroup && c < count + 1))
            topLevelItem(i)->setText(IndexColumn, QString::number(i));
        if (g == kSoundTableGroup)
            renderSentenceRow(i, force);
        else
            renderCommandRow(group, g, i, force, false);
    }
    // The rest needs just the copied count; the built-in word is protected by its entry's own
    // guard.
    lock.unlock();
    if (g == kTriggerGroup) {
        if (i >= c) {
            addRow(5);
            force = true;
        }
        // After a drop from 3 commands to 1, c is 4 and row 1 still shows a command, so it must be
        // rewritten in full. An unchanged list has c equal to count + 1 and passes too, so the
        // built-in word is redrawn on each pass.
        if (c > count)
            force = true;
        if (force)
            topLevelItem(i)->setText(IndexColumn, QStringLiteral("T"));
        renderCommandRow(m_data->groups[kBuiltinTriggerGroup], kBuiltinTriggerGroup, i, force, true);
        ++i;
    }
    // By now i is the number of rows wanted. Taking an item out of the tree hands over its
    // ownership, hence the delete.
    while (topLevelItemCount() > i)
        delete takeTopLevelItem(topLevelItemCount() - 1);
    paintBackgrounds();
}

// An empty brush returns the cells to the normal text colour. The state is also kept as user data
// of the image column.
void CVoiceCommandView::setCut(QTreeWidgetItem* item, bool cut)
{
    const QBrush brush = cut ? palette().brush(QPalette::Disabled, QPalette::Text) : QBrush();
    for (int column = 0; column < columnCount(); ++column)
        item->setForeground(column, brush);
    item->setData(ImageColumn, Qt::UserRole, cut);
}

void CVoiceCommandView::showUnread(QTreeWidgetItem* item, int g)
{
    setCut(item, true);
    item->setIcon(ImageColumn, ListImage(g == kPasswordGroup ? kUnreadImagePassword : kUnreadImageUser));
    item->setText(LabelColumn, QStringLiteral("???"));
    item->setText(TrainedColumn, QStringLiteral("?"));
    item->setText(ConflictColumn, QStringLiteral("??"));
}

// Draws one command from its entry; for the built-in trigger word that is entry 0, whatever the
// row. The user data of the index column remembers that a row was skipped because its entry was
// held.
void CVoiceCommandView::renderCommandRow(CVoiceGroup& group, int g, int row, bool force, bool builtin)
{
    QTreeWidgetItem* item = topLevelItem(row);
    CVoiceCommand& entry = group.entries[builtin ? 0 : row];
    std::unique_lock lock(entry.guard, std::defer_lock);
    if (entry.guard.isBusy() || !lock.try_lock()) {
        showUnread(item, g);
        // Drawn again in full once the holder lets go, changed or not.
        item->setData(IndexColumn, Qt::UserRole, true);
        return;
    }
    const bool stale = item->data(IndexColumn, Qt::UserRole).toBool();
    // The exchange runs only if neither force nor the stale mark asks for a draw, so the flag is
    // cleared again below for those two cases.
    if (!force && !stale && !entry.changed.exchange(false))
        return;
    entry.changed = false;
    item->setData(IndexColumn, Qt::UserRole, false);
    // An entry without valid data looks unread but gets no stale mark: it is drawn again when its
    // changed flag is set or a draw is forced.
    if (!entry.valid) {
        showUnread(item, g);
        return;
    }
    setCut(item, false);
    item->setText(LabelColumn, DecodeLabel(entry.label));
    item->setText(TrainedColumn, entry.trainings < 0 ? viewText(QT_TRANSLATE_NOOP("CVoiceCommandView", "N/A"))
                                                     : QString::number(entry.trainings));
    if (entry.conflictFlag) {
        // paintBackgrounds reads this text back through rowNamedBy to find the similar command.
        item->setText(ConflictColumn, QString::number(entry.conflict));
        item->setIcon(ImageColumn, ListImage(g == kPasswordGroup ? 10 : 9));
    } else {
        const int image = g == kPasswordGroup ? 7 : (g > kPasswordGroup || builtin) ? 5 : 6;
        item->setIcon(ImageColumn, ListImage(image));
        item->setText(ConflictColumn, viewText(QT_TRANSLATE_NOOP("CVoiceCommandView", "OK")));
    }
}

// The names derive from the row number and a single label, so there is nothing to do unless
// forced. Row 0 has a fixed name; with the label HELLO, row 3 becomes SND_HELLO_3.
void CVoiceCommandView::renderSentenceRow(int row, bool force)
{
    if (!force)
        return;
    QTreeWidgetItem* item = topLevelItem(row);
    if (row == 0) {
        item->setText(LabelColumn, QStringLiteral("SND_BEEP"));
    } else {
        CVoiceCommand& entry = m_data->groups[kSoundTableGroup].entries[0];
        RecordLock lock(entry.guard);
        item->setText(LabelColumn, QStringLiteral("SND_%1_%2").arg(DecodeLabel(entry.label)).arg(row));
    }
    item->setIcon(ImageColumn, ListImage(8));
}

int CVoiceCommandView::GetSelectedCommandRow() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty())
        return -1;
    const int row = indexOfTopLevelItem(selected.first());
    if (m_shownGroup == kTriggerGroup && row == topLevelItemCount() - 1)
        return -1;
    return row;
}

int CVoiceCommandView::rowNamedBy(const QString& conflict) const
{
    if (!namesARow(conflict))
        return -1;
    bool ok = false;
    int row = conflict.toInt(&ok);
    if (!ok)
        return -1;
    // Negative numbers count from the end: with 4 rows, "-1" gives 3, the built-in trigger word.
    // In other groups they fail the range test below and give -1.
    if (row < 0 && m_shownGroup == kTriggerGroup)
        row += topLevelItemCount();
    return row >= 0 && row < topLevelItemCount() ? row : -1;
}

void CVoiceCommandView::paintBackgrounds()
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    const int similar = selected.isEmpty() ? -1 : rowNamedBy(selected.first()->text(ConflictColumn));
    for (int row = 0; row < topLevelItemCount(); ++row) {
        QBrush brush;
        if (row == similar)
            brush = kSimilarColour;
        // Odd ticks show the flash colour, even ones the normal background, and the flash wins
        // over yellow on the same row.
        if (row == m_flashRow && m_flashTicks % 2 == 1)
            brush = m_flashSuccess ? kSuccessColour : kFailureColour;
        QTreeWidgetItem* item = topLevelItem(row);
        for (int column = 0; column < columnCount(); ++column)
            if (item->background(column) != brush)
                item->setBackground(column, brush);
    }
}

// Ten ticks of 200 ms make a flash of two seconds: the count starts at 10 without colour, 9 is
// coloured, 8 is not, and so on down to 0. A running flash is ended first, so one row at most
// flashes.
void CVoiceCommandView::FlashItem(int row, bool success)
{
    m_flashTimer.stop();
    m_flashTicks = 0;
    paintBackgrounds();
    // Compared before a negative row becomes a position, because GetSelectedCommandRow gives -1
    // for the built-in trigger word as well.
    m_reselect = row == GetSelectedCommandRow();
    if (m_shownGroup == kTriggerGroup && row < 0)
        row += topLevelItemCount();
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item) {
        m_flashRow = -1;
        return;
    }
    m_flashRow = row;
    m_flashSuccess = success;
    m_flashTicks = kFlashTicks;
    m_flashTimer.start();
    // The selection highlight would cover the flash colour. flashTick selects the row again when
    // the flash ends.
    if (m_reselect)
        item->setSelected(false);
    scrollToItem(item);
    paintBackgrounds();
}

void CVoiceCommandView::flashTick()
{
    if (m_flashTicks > 0) {
        --m_flashTicks;
        paintBackgrounds();
        if (m_flashTicks > 0)
            return;
    }
    m_flashTimer.stop();
    // The row may have been removed during the flash; topLevelItem then gives null and nothing is
    // reselected.
    if (QTreeWidgetItem* item = topLevelItem(m_flashRow); item && m_reselect) {
        setCurrentItem(item);
        item->setSelected(true);
        scrollToItem(item);
    }
    m_flashRow = -1;
    paintBackgrounds();
}

void CVoiceCommandView::EditLabel(int row)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return;
    // Without a callback the edit goes ahead; a callback that returns false stops it before the
    // editor opens.
    if (onBeginLabelEdit && !onBeginLabelEdit(row))
        return;
    // ShowGroup and resizeEvent look for the editor at the current index, so the edited row must
    // be the current one.
    setCurrentItem(item);
    editItem(item, LabelColumn);
}
