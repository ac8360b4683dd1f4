#pragma once

#include <QString>

class CProgramData;

namespace platform {
class UserInterface;
}

// How the training dialog ended.
enum class TrainingEnd {
    Ok,
    Cancel
};

// The texts the training dialog shows for one phase.
struct TrainingTexts {
    QString heading;      // "Command 3 of Group 1"
    QString phaseLine;    // "\"LABEL\" - Phase 1/2"
    QString instruction;  // what to press and say
    QString phaseButton;  // "Phase 1"
};

// The logic behind the training dialog for one command, run once per phase: the Phase button erases the
// old training (first phase), trains once and judges the result; Cancel undoes a half-done training.
class TrainingPhase {
public:
    TrainingPhase(CProgramData& data, platform::UserInterface& ui, const QString& label, int group, int command);

    void setPhase(int phase) { m_phase = phase; }
    int phase() const { return m_phase; }
    // The training result of the last run; VALUE_NOT_DONE until a training exchange has run.
    int result() const { return m_result; }
    int group() const { return m_group; }
    int command() const { return m_command; }
    TrainingTexts texts() const;

    // The Phase button. Runs the module exchanges (the module listens meanwhile) and answers how the
    // dialog ends.
    TrainingEnd OnPhase();
    // Cancel, Esc or the close box.
    TrainingEnd OnCancel();

private:
    void eraseTraining();

    CProgramData& m_data;
    platform::UserInterface& m_ui;
    QString m_label;
    int m_group;
    int m_command;
    int m_phase = 1;
    int m_result;
};
