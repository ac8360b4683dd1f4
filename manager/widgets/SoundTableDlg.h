#pragma once

// The Build Sound Table dialog: shows what SoundTableUpdate reports and hands it the user's buttons.

#include "manager/app/SoundTableUpdate.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace platform {
class QtUserInterface;
class UserInterface;
}  // namespace platform

class CSoundTableDlg : public QDialog, private SoundTableView {
    Q_OBJECT
public:
    // Starts a build as soon as the event loop runs.
    CSoundTableDlg(const SoundTableSetup& setup, platform::UserInterface& ui, QWidget* parent = nullptr);
    ~CSoundTableDlg() override;

    // Esc and the close box cancel like the Cancel button.
    void reject() override;

private:
    void setHeader(const QString& text) override;
    void setStatus(const QString& text) override;
    platform::LongOperationMonitor& programOutput() override { return m_programOutput; }
    void setLabels(const QList<HeaderLabel>& labels) override;
    void setButtons(const SoundTableButtons& buttons) override;
    void closeDialog(SoundTableClose how) override;

    QLabel* m_header = nullptr;
    QLabel* m_status = nullptr;
    platform::StatusLineOperation m_programOutput{[this](const QString& line) { setStatus(line); }};
    QTreeWidget* m_labels = nullptr;
    QPushButton* m_openIn = nullptr;
    QPushButton* m_refresh = nullptr;
    QCheckBox* m_slowTransfers = nullptr;
    QPushButton* m_download = nullptr;
    QPushButton* m_cancel = nullptr;
    SoundTableUpdate m_update;
};

// Runs the dialog modally over the window the user interface's boxes open over.
class QtSoundTableDialog : public SoundTableDialog {
public:
    explicit QtSoundTableDialog(platform::QtUserInterface& ui) : m_ui(ui) {}
    SoundTableClose run(const SoundTableSetup& setup) override;

private:
    platform::QtUserInterface& m_ui;
};
