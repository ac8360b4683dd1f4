#pragma once

#include "builder/document/SoundListDisplay.h"
#include "builder/document/SoundListRows.h"

#include <QIcon>
#include <QTreeWidget>

struct BuilderState;

// The main window's sound list (`FileList`): a picture of `SoundList` with five columns, check boxes and
// multiple selection, one row per sound and no other. It never reorders its rows itself.
class SoundListView : public QTreeWidget, public SoundListDisplay {
    Q_OBJECT

public:
    enum Column {
        LabelColumn = 0,
        FileColumn,
        UseColumn,
        VolumeColumn,
        SizeColumn
    };

    explicit SoundListView(BuilderState& state, QWidget* parent = nullptr);

    void RebuildSoundList() override;
    void RefreshSoundRow(int index) override;
    void RefreshAllRows() override;
    int CountSelected() const override;
    int FirstSelected() const override;
    int rowCount() const override;
    bool isRowSelected(int row) const override;
    void setRowSelected(int row, bool selected) override;
    int rowMark(int row) const override;
    void setRowMark(int row, int mark) override;

    // What the fifth column shows; the window changes the header text with it and then refreshes the rows.
    void setSizeView(SizeView view) { m_sizeView = view; }
    SizeView sizeView() const { return m_sizeView; }

    // The list's item for row (1-based), or null.
    QTreeWidgetItem* rowItem(int row) const;

Q_SIGNALS:
    // The user clicked the check box of sound row `index`.
    void soundCheckClicked(int index, bool checked);
    // Space alone: the check marks of the selected sounds are to change.
    void checkToggleRequested();
    // Ctrl alone with Up or Down.
    void moveSelectionUpRequested();
    void moveSelectionDownRequested();
    // A double click anywhere in the list.
    void listDoubleClicked();
    // The right mouse button was released over the list, at this global position.
    void popupMenuRequested(const QPoint& globalPos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void fillRow(QTreeWidgetItem* item, const SoundEntry& sound);
    int twipsToPixels(int twips) const;
    // Every column as wide as its header and its texts need in the list's font, and at least its design
    // width.
    void fitColumns();
    int contentWidth(int column) const;
    void onItemChanged(QTreeWidgetItem* item, int column);

    BuilderState& m_state;
    SizeView m_sizeView = SizeView::Size;
    int m_sizeColumnTwips = 0;
    QIcon m_syncIcon;
    bool m_filling = false;
};
