#pragma once

// What the project logic needs of the main window's sound list (`FileList`), so that commands and batches
// can redraw rows and read the selection and row marks without a widget. Rows are numbered from 1: row i
// shows `SoundList` item i, and there is no other row.
class SoundListDisplay {
public:
    virtual ~SoundListDisplay() = default;

    // Empties the list and fills it again from `SoundList`; every row new, unmarked and unselected.
    virtual void RebuildSoundList() = 0;
    // Redraws one row from its sound; its selection and mark stay. Ignored past the last sound or row.
    virtual void RefreshSoundRow(int index) = 0;
    // RefreshSoundRow for every sound, first to last.
    virtual void RefreshAllRows() = 0;

    // Selected rows among the sound rows.
    virtual int CountSelected() const = 0;
    // The first selected row; 0 when none.
    virtual int FirstSelected() const = 0;

    virtual int rowCount() const = 0;
    virtual bool isRowSelected(int row) const = 0;
    virtual void setRowSelected(int row, bool selected) = 0;
    // The small whole number each row carries for the remove, setting and encoding commands.
    virtual int rowMark(int row) const = 0;
    virtual void setRowMark(int row, int mark) = 0;
};
