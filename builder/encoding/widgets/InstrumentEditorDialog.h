#pragma once

#include "builder/encoding/InstrumentEditor.h"

#include <QDialog>

class QListWidget;

// `frmInstruments`: the instrument list with check boxes and the editor's keys and buttons. Every change
// goes to the editor, and the rows are filled again from it.
class InstrumentEditorDialog : public QDialog {
    Q_OBJECT

public:
    InstrumentEditorDialog(InstrumentEditor& editor, QWidget* parent = nullptr);

    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill(const std::vector<bool>& selected = {});
    std::vector<bool> selection() const;

    InstrumentEditor& m_editor;
    QListWidget* m_list = nullptr;
    bool m_filling = false;
};
