#pragma once

#include "builder/document/SoundListDisplay.h"
#include "builder/document/SoundListRows.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QTreeView>
#include <vector>

struct BuilderState;

// What the sound list shows: the cells of every sound as the last rebuild or row refresh took them from
// `SoundList`, so the list changes only when told to. One reset fills it, however many sounds there are.
class SoundListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit SoundListModel(QObject* parent = nullptr);

    // Takes every row anew from `cells`; the marks go back to 0.
    void resetRows(std::vector<SoundRowCells> cells);
    // Takes row `row` (1-based) anew.
    void setRow(int row, SoundRowCells cells);
    const SoundRowCells& row(int row) const { return m_rows[std::size_t(row - 1)]; }
    int mark(int row) const { return m_marks[std::size_t(row - 1)]; }
    void setMark(int row, int mark) { m_marks[std::size_t(row - 1)] = mark; }
    void setSyncIcon(const QIcon& icon) { m_syncIcon = icon; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;

Q_SIGNALS:
    // The check box of row `row` (1-based) was set to `checked`.
    void rowChecked(int row, bool checked);

private:
    std::vector<SoundRowCells> m_rows;
    std::vector<int> m_marks;
    QStringList m_headers;
    QIcon m_syncIcon;
};

// The main window's sound list (`FileList`): a picture of `SoundList` with five columns, check boxes and
// multiple selection, one row per sound and no other. It never reorders its rows itself.
class SoundListView : public QTreeView, public SoundListDisplay {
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

    // The list's cell of row (1-based) in `column`; invalid when there is no such row.
    QModelIndex rowIndex(int row, int column = LabelColumn) const;
    void setColumnHeader(int column, const QString& text);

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
    int twipsToPixels(int twips) const;
    // Every column as wide as its header and its texts need in the list's font, and at least its design
    // width.
    void fitColumns();
    int contentWidth(int column) const;
    void onRowChecked(int row, bool checked);

    BuilderState& m_state;
    SizeView m_sizeView = SizeView::Size;
    int m_sizeColumnTwips = 0;
    SoundListModel* m_model = nullptr;
};
