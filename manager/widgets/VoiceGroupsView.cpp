/*
 * Lists the voice groups, with the row number serving as the index into m_data->groups. FillGroups
 * creates the rows with their fixed image, number and kind, then marks the groups changed so that
 * RefreshRows writes the counts. Later passes rewrite a count only when the group's changed flag
 * is set and its guard is free.
 */
#include "VoiceGroupsView.h"

#include "ListImages.h"
#include "ListLayout.h"
#include "manager/model/CVoiceData.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <mutex>

namespace {

constexpr char kIndexHeader[] = QT_TRANSLATE_NOOP("CVoiceGroupsView", "Index");
constexpr char kDescriptionHeader[] = QT_TRANSLATE_NOOP("CVoiceGroupsView", "Description");
constexpr char kCommandsHeader[] = QT_TRANSLATE_NOOP("CVoiceGroupsView", "Commands");

QString text(const char* source) { return QCoreApplication::translate("CVoiceGroupsView", source); }

struct GroupRow {
    int image;
    QString index;
    QString description;
};

// The tests go upwards through the group numbers, so their order matters. Word sets are numbered
// afresh after the password group: the first one, at kPasswordGroup + 1, shows index 1.
GroupRow rowLook(int row)
{
    if (row == kTriggerGroup)
        return {3, QStringLiteral("0"), text(QT_TRANSLATE_NOOP("CVoiceGroupsView", "Trigger"))};
    if (row < kPasswordGroup)
        return {1, QString::number(row), text(QT_TRANSLATE_NOOP("CVoiceGroupsView", "Group"))};
    if (row == kPasswordGroup)
        return {2, QString::number(row), text(QT_TRANSLATE_NOOP("CVoiceGroupsView", "Password"))};
    if (row < kSoundTableGroup)
        return {0, QString::number(row - kPasswordGroup), text(QT_TRANSLATE_NOOP("CVoiceGroupsView", "Wordset"))};
    return {4, QStringLiteral("--"), text(QT_TRANSLATE_NOOP("CVoiceGroupsView", "SoundTable"))};
}

}  // namespace

CVoiceGroupsView::CVoiceGroupsView(QWidget* parent, CVoiceData* data) : QTreeWidget(parent), m_data(data)
{
    setObjectName(QStringLiteral("groupView"));
    SetUpReportList(this, {kBlankHeader, text(kIndexHeader), text(kDescriptionHeader), text(kCommandsHeader)},
                    {IndexColumn});
    FillGroups();
}

void CVoiceGroupsView::FillGroups()
{
    clear();
    // The sound table is the last group, so leaving it out does not shift the other rows.
    const int rows = m_data->soundTablePresent ? kSoundTableGroup + 1 : kSoundTableGroup;
    for (int row = 0; row < rows; ++row) {
        const GroupRow look = rowLook(row);
        auto* item = new QTreeWidgetItem(this);
        item->setIcon(ImageColumn, ListImage(look.image));
        item->setText(IndexColumn, look.index);
        item->setText(DescriptionColumn, look.description);
        item->setTextAlignment(IndexColumn, Qt::AlignRight | Qt::AlignVCenter);
    }
    setCurrentItem(topLevelItem(0));
    // Every row is written once, whether its record is marked changed or not.
    for (int row = 0; row < rows; ++row)
        m_data->groups[row].changed = true;
    RefreshRows();
}

void CVoiceGroupsView::RefreshRows()
{
    // Runs over the sound table even when it has no row; RefreshRow returns at once for a missing
    // item.
    for (int row = 0; row <= kSoundTableGroup; ++row)
        RefreshRow(row);
}

void CVoiceGroupsView::RefreshRow(int row)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return;
    CVoiceGroup& group = m_data->groups[row];
    if (group.guard.isBusy())
        return;
    std::unique_lock lock(group.guard, std::try_to_lock);
    // The flag is cleared only once the lock is held. A row skipped because of a held group keeps
    // its flag and is written on a later pass.
    if (!lock.owns_lock() || !group.changed.exchange(false))
        return;
    item->setText(CommandsColumn, QString::number(group.count));
    QFont font = this->font();
    // Bold marks a group that has been read and holds at least one command.
    font.setBold(group.read && group.count > 0);
    for (int column = 0; column < columnCount(); ++column)
        item->setFont(column, font);
}

int CVoiceGroupsView::GetTotalColumnWidth() const { return TotalColumnWidth(this); }

int CVoiceGroupsView::selectedGroup() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.first());
}
