#pragma once

// The training dialog and the About box.

#include "manager/app/ManagerDialogs.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace platform {
class UserInterface;
}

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

// Runs the dialogs modally over the active window, else the main window.
class QtManagerDialogs : public ManagerDialogs {
public:
    QtManagerDialogs(platform::UserInterface& ui, QWidget* mainWindow) : m_ui(ui), m_mainWindow(mainWindow) {}
    TrainingEnd training(TrainingPhase& phase) override;
    void about(const AboutInfo& info) override;

private:
    QWidget* owner() const;

    platform::UserInterface& m_ui;
    QWidget* m_mainWindow;
};
