#pragma once

#include "builder/document/BuilderState.h"

#include <QList>
#include <QString>
#include <optional>

// The user clicked the check box of sound `index` into state `checked`. The sound takes the state and the
// project becomes modified; a checked sound unchecks every other sound of the same label (exact
// comparison), so that at most one sound per label takes part in the build. Returns the sounds that were
// unchecked that way. A row past the last sound is ignored.
QList<int> applySoundCheckClick(BuilderState& state, int index, bool checked);

// The file the wave editor opens for the selection of the sound list: nothing when nothing should start,
// the empty text for the editor without a file. `selectedCount` counts the selected sound rows, `first`
// is the first selected row. A double click on a sentence or on a MIDI sound that is not current does
// nothing; the Edit command starts the editor without a file then.
enum class EditorTrigger {
    DoubleClick,
    EditCommand
};
std::optional<QString> waveEditorFile(const BuilderState& state, int selectedCount, int first, EditorTrigger trigger);

// Starts the wave editor on a file (none when empty), not waiting for it. Nothing happens when no editor
// is set. The file reaches the editor as one argument, whatever characters its name holds.
bool RunWeditor(const QString& wavEditor, const QString& file);
