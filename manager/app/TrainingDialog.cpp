/*
 * Decides how one phase of training a command ends. texts supplies the wording for the current
 * phase, OnPhase runs the exchange with the module, and OnCancel abandons it. The phase number
 * decides what has to be undone: from the second phase on, giving up also erases what the first
 * one trained. m_result keeps the raw outcome, which callers may need beside the Ok or Cancel
 * answer.
 */
#include "TrainingDialog.h"

#include "manager/model/CProgramData.h"
#include "manager/session/UiThreadWait.h"
#include "manager/session/VoiceValues.h"
#include "platform/UserInterface.h"

#include <QCoreApplication>

namespace {

constexpr int kPhases = 2;
// The group is %1 although it comes second in the sentence, so it must be passed first.
constexpr char kHeading[] = QT_TRANSLATE_NOOP("CTrainingDlg", "Command %2 of Group %1");
constexpr char kPhaseLine[] = QT_TRANSLATE_NOOP("CTrainingDlg", "\"%1\" - Phase %2/%3");
constexpr char kInstruction[] = QT_TRANSLATE_NOOP(
    "CTrainingDlg",
    "Press the \"Phase %2\" button and say the word corresponding to the command \"%1\" within 5 seconds.");
constexpr char kPhaseButton[] = QT_TRANSLATE_NOOP("CTrainingDlg", "Phase %1");
constexpr char kSimilar[] = QT_TRANSLATE_NOOP(
    "CTrainingDlg", "Trained command is similar to existing command %1.\n\nKeep current training anyway?");
constexpr char kWarning[] = QT_TRANSLATE_NOOP("CTrainingDlg", "Warning");

QString text(const char* source) { return QCoreApplication::translate("CTrainingDlg", source); }

}  // namespace

TrainingPhase::TrainingPhase(CProgramData& data, platform::UserInterface& ui, const QString& label, int group,
                             int command)
    : m_data(data), m_ui(ui), m_label(label), m_group(group), m_command(command), m_result(VALUE_NOT_DONE)
{
}

TrainingTexts TrainingPhase::texts() const
{
    return {text(kHeading).arg(m_group).arg(m_command), text(kPhaseLine).arg(m_label).arg(m_phase).arg(kPhases),
            text(kInstruction).arg(m_label).arg(m_phase), text(kPhaseButton).arg(m_phase)};
}

void TrainingPhase::eraseTraining()
{
    runWhileDispatching([this] { m_data.voiceData().EraseEntryTraining(m_data.voiceModule(), m_group, m_command); });
}

TrainingEnd TrainingPhase::OnPhase()
{
    m_result = VALUE_NOT_DONE;
    // m_result is written inside the lambda and read right after the call, so the call must not
    // return before the exchange is over.
    runWhileDispatching([this] {
        CVoiceData& image = m_data.voiceData();
        if (m_phase == 1)
            image.EraseEntryTraining(m_data.voiceModule(), m_group, m_command);
        m_result = image.TrainEntry(m_data.voiceModule(), m_group, m_command);
    });
    // A first phase without an exchange still answers Ok, with result() left at VALUE_NOT_DONE; a
    // caller has to look there to tell it from a trained one.
    if (m_result == VALUE_NOT_DONE) {
        if (m_phase == 1)
            return TrainingEnd::Ok;
        eraseTraining();
        return TrainingEnd::Cancel;
    }
    if (m_result == VALUE_UNKNOWN) {
        eraseTraining();
        return TrainingEnd::Cancel;
    }
    // Results below -1 need no question. What remains is shown to the user as the number of the
    // similar command, and any answer but Yes erases the training.
    if (m_result < -1)
        return TrainingEnd::Ok;
    const platform::MessageAnswer keep =
        m_ui.message(text(kWarning), text(kSimilar).arg(m_result), platform::MessageIcon::Exclamation,
                     platform::MessageButtons::YesNo);
    if (keep == platform::MessageAnswer::Yes)
        return TrainingEnd::Ok;
    eraseTraining();
    return TrainingEnd::Cancel;
}

TrainingEnd TrainingPhase::OnCancel()
{
    m_result = VALUE_NOT_DONE;
    // In the first phase nothing has been erased yet, so cancelling leaves the existing training
    // as it was.
    if (m_phase != 1)
        eraseTraining();
    return TrainingEnd::Cancel;
}
