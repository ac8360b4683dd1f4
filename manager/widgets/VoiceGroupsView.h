#pragma once

#include <QTreeWidget>

class CVoiceData;

// The group list: one row a group with its number, kind and command count. It redraws only the groups
// whose count changed and never waits for a group a reader holds: such a row is refreshed on a later
// pass.
class CVoiceGroupsView : public QTreeWidget {
    Q_OBJECT
public:
    enum Column {
        ImageColumn,
        IndexColumn,
        DescriptionColumn,
        CommandsColumn
    };

    CVoiceGroupsView(QWidget* parent, CVoiceData* data);

    void FillGroups();
    void RefreshRow(int row);
    void RefreshRows();
    int GetTotalColumnWidth() const;
    // The selected row (= group), or -1.
    int selectedGroup() const;

private:
    CVoiceData* m_data;
};
