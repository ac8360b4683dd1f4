#pragma once

#include "builder/document/SoundListRows.h"

#include <QString>

// What the builder's logic needs of its main window: show texts, rebuild and redraw the sound list, set a
// tool's caption, visibility, enabled and checked state, and report the selection. The main window
// implements it; programs without a window use NullBuilderView, tests a recording view. Rows of the sound
// list are numbered from 1: row i shows `SoundList` item i, and there is no other row.
class BuilderView {
public:
    virtual ~BuilderView() = default;

    // The project description box (`txtProject`), enabled. Line breaks are CR LF. The callers have already
    // stored the text in the project (`ProjectDocument::setProjectDescription`); the box's own filling is never taken for an edit.
    virtual void showProjectDescription(const QString& text) = 0;
    // The sound description box (`txtSound`); its own filling is never taken for an edit.
    virtual void showSoundText(const QString& text) = 0;
    // A description box has the keyboard focus (Cut, Copy and Paste then work on its text).
    virtual bool textBoxFocused() const = 0;

    virtual QString caption() const = 0;
    virtual void setCaption(const QString& caption) = 0;
    virtual void setProjectFrameEnabled(bool enabled) = 0;
    virtual bool soundFrameEnabled() const = 0;
    // The sound frame and its box.
    virtual void setSoundFrameEnabled(bool enabled) = 0;
    virtual QString soundFrameCaption() const = 0;
    virtual void setSoundFrameCaption(const QString& caption) = 0;

    // A tool by its name, in every place it is shown: the commands of the table and the status bar's "Tips".
    virtual void setToolCaption(const QString& name, const QString& caption) = 0;
    virtual void setToolVisible(const QString& name, bool visible) = 0;
    virtual void setToolEnabled(const QString& name, bool enabled) = 0;
    virtual void setToolChecked(const QString& name, bool checked) = 0;

    // `RebuildSoundList`: every row new, unmarked and unselected.
    virtual void rebuildSoundList() = 0;
    // Redraws one row from its sound.
    virtual void refreshSoundRow(int index) = 0;
    // Redraws row `index` only while it still shows that sound (a command may be moving rows meanwhile).
    virtual void refreshSoundRowIfShown(int index) = 0;
    // What the list's fifth column shows; every row is redrawn.
    virtual void showSizeColumn(SizeView view) = 0;
    virtual int listRowCount() const = 0;
    virtual bool isRowSelected(int row) const = 0;
    // Selected sound rows and the first selected row (0 when none).
    virtual int countSelected() const = 0;
    virtual int firstSelected() const = 0;
    virtual void setRowSelected(int row, bool selected) = 0;
    // Scrolls the list so that the row is in view.
    virtual void scrollToRow(int row) = 0;
    // The small whole number each row carries for the setting commands and the encoding batch (0: none).
    virtual int rowMark(int row) const = 0;
    virtual void setRowMark(int row, int mark) = 0;

    // The hourglass while a project is read or written; false restores the pointer. Calls come in nested
    // pairs (New saves inside its own busy time).
    virtual void setBusyPointer(bool busy) = 0;
    // Shows the window, centred on the screen.
    virtual void showCentered() = 0;
    // Brings the window back in its normal state in front of the others.
    virtual void bringToFront() = 0;
    // Closes the window as its close box does; the application decides whether the close goes on.
    virtual void closeWindow() = 0;
};

// Keeps the hourglass up for a scope, whichever way it ends; an error box is shown after release().
class BusyPointer {
public:
    explicit BusyPointer(BuilderView& view) : m_view(view) { m_view.setBusyPointer(true); }
    ~BusyPointer() { release(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

    void release()
    {
        if (m_busy)
            m_view.setBusyPointer(false);
        m_busy = false;
    }
    void resume()
    {
        if (!m_busy)
            m_view.setBusyPointer(true);
        m_busy = true;
    }

private:
    BuilderView& m_view;
    bool m_busy = true;
};

// A view that shows nothing and has no selection, for programs without a window.
class NullBuilderView : public BuilderView {
public:
    void showProjectDescription(const QString&) override {}
    void showSoundText(const QString&) override {}
    bool textBoxFocused() const override { return false; }
    QString caption() const override { return QString(); }
    void setCaption(const QString&) override {}
    void setProjectFrameEnabled(bool) override {}
    bool soundFrameEnabled() const override { return false; }
    void setSoundFrameEnabled(bool) override {}
    QString soundFrameCaption() const override { return QString(); }
    void setSoundFrameCaption(const QString&) override {}
    void setToolCaption(const QString&, const QString&) override {}
    void setToolVisible(const QString&, bool) override {}
    void setToolEnabled(const QString&, bool) override {}
    void setToolChecked(const QString&, bool) override {}
    void rebuildSoundList() override {}
    void refreshSoundRow(int) override {}
    void refreshSoundRowIfShown(int) override {}
    void showSizeColumn(SizeView) override {}
    int listRowCount() const override { return 0; }
    bool isRowSelected(int) const override { return false; }
    int countSelected() const override { return 0; }
    int firstSelected() const override { return 0; }
    void setRowSelected(int, bool) override {}
    void scrollToRow(int) override {}
    int rowMark(int) const override { return 0; }
    void setRowMark(int, int) override {}
    void setBusyPointer(bool) override {}
    void showCentered() override {}
    void bringToFront() override {}
    void closeWindow() override {}
};
