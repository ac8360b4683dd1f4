#pragma once

#include "builder/document/BuilderState.h"

#include <QList>
#include <QString>

// What the 300 ms refresh tick reads and changes in the main window. Rows of the sound list are numbered
// from 1; the list has one blank row after the last sound.
class RefreshTarget {
public:
    virtual ~RefreshTarget() = default;

    // A description box has the keyboard focus (Cut, Copy and Paste then work on its text).
    virtual bool textBoxFocused() const = 0;
    // Enables or disables a command in every place it is shown.
    virtual void setCommandEnabled(const QString& name, bool enabled) = 0;
    virtual void setProjectFrameEnabled(bool enabled) = 0;

    virtual QString caption() const = 0;
    virtual void setCaption(const QString& caption) = 0;

    // The source watch marked sound `index` not current: redraw its row when the row shows it.
    virtual void sourceChanged(int index) = 0;

    virtual int listRowCount() const = 0;
    virtual bool isRowSelected(int row) const = 0;

    virtual bool soundFrameEnabled() const = 0;
    virtual void setSoundFrameEnabled(bool enabled) = 0;
    virtual QString soundFrameCaption() const = 0;
    virtual void setSoundFrameCaption(const QString& caption) = 0;
    // Puts the program's own text into the sound description box, so that the box's change handler does
    // not store it into a sound.
    virtual void showSoundText(const QString& text) = 0;
};

// Sounds the source watch visits per tick: a tenth of the sounds plus one, halves rounded to even.
int sourceWatchCount(int soundCount);

// The window caption: the program title, and with a project " - " + its file name and "*" when modified.
QString windowCaption(const BuilderState& state);

// The caption of the sound description frame for sound `index`.
QString soundFrameCaption(const BuilderState& state, int index);

// Marks a speech sound not current, and the project modified, when its source wave's modification time
// differs from `SrcDateTime`. True when it did.
bool CheckSourceChanged(BuilderState& state, int index);

// The refresh tick: enabling, time-out count-down, caption, source watch and the selected sound's
// description, in this order.
class RefreshTick {
public:
    void run(BuilderState& state, RefreshTarget& target);

    // The round-robin cursor of the source watch: the last sound visited.
    qint16 cursor() const { return m_cursor; }

private:
    void enableCommands(const BuilderState& state, RefreshTarget& target);
    void watchSources(BuilderState& state, RefreshTarget& target);
    void describeSelection(BuilderState& state, RefreshTarget& target);

    qint16 m_cursor = 0;
};
