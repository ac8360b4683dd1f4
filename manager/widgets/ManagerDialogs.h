#pragma once

// The training dialog and the About box.

#include "manager/app/ManagerDialogs.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace platform {
class QtUserInterface;
class UserInterface;
}  // namespace platform

// Command Training: one phase of training one command.
class CTrainingDlg : public QDialog {
    Q_OBJECT
public:
    CTrainingDlg(TrainingPhase& phase, QWidget* parent = nullptr);

    QPushButton* phaseButton() const { return m_phaseButton; }

    // Esc, the close box and Cancel.
    void reject() override;

private:
    void onPhase();

    TrainingPhase& m_phase;
    QPushButton* m_phaseButton = nullptr;
};

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    CAboutDlg(const AboutInfo& info, platform::UserInterface& ui, QWidget* parent = nullptr);
};

// Runs the dialogs modally over the window the user interface's boxes open over.
class QtManagerDialogs : public ManagerDialogs {
public:
    explicit QtManagerDialogs(platform::QtUserInterface& ui) : m_ui(ui) {}
    TrainingEnd training(TrainingPhase& phase) override;
    void about(const AboutInfo& info) override;

private:
    platform::QtUserInterface& m_ui;
};
