#pragma once

#include "builder/document/BuilderState.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace platform {
class UserInterface;
}

inline const QString kInstrumentEditorCaption = QStringLiteral("Instrument List Editor");

// The instrument list editor (`frmInstruments`) without its window: it edits the project's list in place
// and keeps the copy taken when it opened, which Cancel puts back. Rows are numbered from 0, row r showing
// entry r + 1; a selection holds one flag per row.
class InstrumentEditor {
public:
    InstrumentEditor(BuilderState& state, platform::UserInterface& ui);

    // `FillInstrumentList`: the row texts in list order, and each row's check box.
    QStringList rowTexts() const;
    std::vector<bool> rowChecks() const;
    int rowCount() const { return m_state.Project.InstrumentList().upperBound(); }

    // Ctrl+Up and Ctrl+Down: the selected rows move by one with their selection; nothing moves when the
    // first (last) row is selected.
    void moveUp(std::vector<bool>& selected);
    void moveDown(std::vector<bool>& selected);
    // Delete: asks, then removes the selected rows' entries. True when the rows changed.
    bool removeSelected(const std::vector<bool>& selected);
    // A click on a row's check box.
    void setChecked(int row, bool checked);

    // The buttons: "Remove All", "Add Standard Set", "Add Custom Instrument". True when the rows changed.
    bool removeAll();
    bool addStandardSet();
    bool addCustom();
    // "OK" (tells when the list changed) and "Cancel" (puts the copy back); the window closes after either.
    void ok();
    void cancel();

private:
    BuilderState& m_state;
    platform::UserInterface& m_ui;
    InstrumentArray m_copy;
};
