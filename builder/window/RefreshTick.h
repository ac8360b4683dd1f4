#pragma once

#include "builder/document/BuilderState.h"
#include "builder/document/BuilderView.h"

#include <QList>
#include <QString>
#include <functional>

// Sounds the source watch visits per tick: a tenth of the sounds plus one, halves rounded to even.
int sourceWatchCount(int soundCount);

// The window caption: the program title, and with a project " - " + its file name and "*" when modified.
QString windowCaption(const BuilderState& state);

// The caption of the sound description frame for sound `index`.
QString soundFrameCaption(const BuilderState& state, int index);

// Marks a speech sound not current, and the project modified, when its source wave's modification time, as
// the local clock shows it to the second, differs from `SrcDateTime`. True when it did.
bool CheckSourceChanged(BuilderState& state, int index);

// The refresh tick: enabling, time-out count-down, caption, source watch and the selected sound's
// description, in this order.
class RefreshTick {
public:
    void run(BuilderState& state, BuilderView& view);

    // Tells whether a command's action is wired; one that is not stays disabled. Without it every command
    // counts as wired.
    void setWiredQuery(std::function<bool(const QString&)> query) { m_isWired = std::move(query); }

    // The round-robin cursor of the source watch: the last sound visited.
    qint16 cursor() const { return m_cursor; }

private:
    void enableCommands(const BuilderState& state, BuilderView& view);
    void watchSources(BuilderState& state);
    void describeSelection(BuilderState& state, BuilderView& view);

    qint16 m_cursor = 0;
    std::function<bool(const QString&)> m_isWired;
};
