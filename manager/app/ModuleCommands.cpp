/*
 * Carries out the commands that edit, train, test or reset what the module holds. The usual path
 * is to check the range and CanStart, ask for confirmation where data would be lost, run the
 * exchange through runWhileDispatching and then refresh the window's enabling. Adding, inserting
 * and removing also ask the command reader for the group again, because its rows have changed. The
 * handlers registered at the end take group and row from the window's selection; a row of -1 fails
 * the range checks, so nothing happens.
 */
#include "ModuleCommands.h"

#include "ManagerDialogs.h"
#include "ManagerView.h"
#include "manager/model/CProgramData.h"
#include "manager/model/CVoiceData.h"
#include "manager/session/UiThreadWait.h"
#include "manager/session/VoiceValues.h"
#include "platform/Commands.h"
#include "platform/UserInterface.h"

#include <QCoreApplication>

namespace {

constexpr char kConfirmation[] = QT_TRANSLATE_NOOP("CMainFrame", "Confirmation");
constexpr char kInformation[] = QT_TRANSLATE_NOOP("CMainFrame", "Information");
constexpr char kRemoveQuestion[] = QT_TRANSLATE_NOOP(
    "CMainFrame", "This operation will remove the selected command.\n\nAre you sure you want proceed?");
constexpr char kEraseQuestion[] = QT_TRANSLATE_NOOP(
    "CMainFrame",
    "This operation will erase training data for the selected command.\n\nAre you sure you want proceed?");
constexpr char kResetQuestion[] = QT_TRANSLATE_NOOP(
    "CMainFrame",
    "This operation will delete all commands and groups you have defined.\n\nAre you sure you want proceed?");
constexpr char kResetDone[] = QT_TRANSLATE_NOOP("CMainFrame", "Reset completed successfully.");
constexpr int kSentenceVolume = 256;

QString frameText(const char* source) { return QCoreApplication::translate("CMainFrame", source); }

}  // namespace

ModuleCommands::ModuleCommands(CProgramData& data, platform::UserInterface& ui, ManagerView& view)
    : m_data(data), m_ui(ui), m_view(view)
{
}

bool ModuleCommands::CanStart() const { return m_data.CanStartModuleOperation(); }

bool ModuleCommands::confirm(const char* question)
{
    return m_ui.message(frameText(kConfirmation), frameText(question), platform::MessageIcon::Question,
                        platform::MessageButtons::YesNo)
           == platform::MessageAnswer::Yes;
}

// Appends to the group: the stored count is the index of the next free row, so a group holding 3
// commands gets row 3. A group that has not been read has no usable count and gives -1.
int ModuleCommands::AddCommand(int group)
{
    if (group < 0 || group >= kUserGroups || !CanStart())
        return -1;
    int count = -1;
    {
        CVoiceGroup& record = m_data.voiceData().groups[group];
        // Held only while the count is copied, not for the length of the exchange below.
        RecordLock lock(record.guard);
        if (record.read)
            count = record.count;
    }
    if (count < 0)
        return -1;
    runWhileDispatching([&] { m_data.voiceData().CreateEntry(m_data.voiceModule(), group, count); });
    m_view.refreshEnabling();
    m_data.commandReader().RequestCommandRead(group);
    return count;
}

int ModuleCommands::InsertCommand(int group, int row)
{
    if (group < 0 || group >= kUserGroups || row < 0 || !CanStart())
        return -1;
    runWhileDispatching([&] { m_data.voiceData().CreateEntry(m_data.voiceModule(), group, row); });
    m_view.refreshEnabling();
    m_data.commandReader().RequestCommandRead(group);
    return row;
}

void ModuleCommands::RemoveCommand(int group, int row)
{
    // The question stands last in the condition, so the user is asked only when the row is valid
    // and the module is free.
    if (group < 0 || group >= kUserGroups || row < 0 || !CanStart() || !confirm(kRemoveQuestion))
        return;
    runWhileDispatching([&] { m_data.voiceData().RemoveEntry(m_data.voiceModule(), group, row); });
    m_view.refreshEnabling();
    m_data.commandReader().RequestCommandRead(group);
}

void ModuleCommands::EraseTraining(int group, int row)
{
    if (group < 0 || group >= kUserGroups || row < 0 || !CanStart() || !confirm(kEraseQuestion))
        return;
    runWhileDispatching([&] { m_data.voiceData().EraseEntryTraining(m_data.voiceModule(), group, row); });
    m_view.refreshEnabling();
}

void ModuleCommands::RenameCommand(int group, int row, const QString& label)
{
    // An empty label is a label: the module keeps it.
    if (group < 0 || group >= kUserGroups || row < 0 || !CanStart()
        || !m_data.voiceData().IsLabelUnique(group, row, label))
        return;
    runWhileDispatching([&] { m_data.voiceData().RenameEntry(m_data.voiceModule(), group, row, label); });
    m_view.refreshEnabling();
}

// Trains in two phases that share one TrainingPhase object. A timeout shows the same phase again,
// and a dialog end other than Ok stops the whole training. For example, when phase 1 times out and
// then succeeds, its dialog appears twice before phase 2 starts.
void ModuleCommands::TrainCommand(int group, int row, const QString& label, ManagerDialogs& dialogs)
{
    if (group < 0 || group >= kUserGroups || row < 0 || !CanStart())
        return;
    TrainingPhase training(m_data, m_ui, label, group, row);
    // The window is refreshed after each dialog, even a cancelled one, before the caller looks at
    // how it ended.
    const auto runPhase = [&](int phase) {
        training.setPhase(phase);
        const TrainingEnd end = dialogs.training(training);
        m_view.refreshEnabling();
        m_view.refreshLists();
        return end;
    };

    for (;;) {
        if (runPhase(1) != TrainingEnd::Ok)
            return;
        const int result = training.result();
        // With row 4 in training, a result of 4 flashes row 4 green, 2 flashes row 2 red, and -1
        // is passed on as a failure; all three go on to phase 2. The named results are compared
        // only below this test, so they must stay less than -1.
        if (result >= -1) {
            m_view.flashRow(result, result == row);
            break;
        }
        if (result == VALUE_TIMEOUT)
            continue;
        // There is no row to flash, yet phase 2 still follows; a result not named here ends the
        // training.
        if (result == VALUE_NONE)
            break;
        return;
    }
    for (;;) {
        if (runPhase(2) != TrainingEnd::Ok)
            return;
        const int result = training.result();
        if (result >= -1) {
            m_view.flashRow(result, result == row);
            return;
        }
        // Only a timeout repeats this phase. VALUE_NONE ends the training here, unlike in phase 1.
        if (result != VALUE_TIMEOUT)
            return;
    }
}

void ModuleCommands::TestGroup(int group)
{
    // The limit is kVoiceGroups, where the editing commands use kUserGroups: testing has its own
    // range of groups.
    if (group < 0 || group >= kVoiceGroups || !CanStart())
        return;
    int result = VALUE_NOT_DONE;
    runWhileDispatching([&] { result = m_data.voiceData().TestGroup(m_data.voiceModule(), group); });
    // The enabling computed while the group was held is brought up to date.
    m_view.refreshEnabling();
    // The returned row flashes green whichever it is, since a test has no expected row to compare
    // with; a result below -1 flashes nothing.
    if (result >= -1)
        m_view.flashRow(result, true);
}

void ModuleCommands::ResetAll()
{
    if (!CanStart() || !confirm(kResetQuestion))
        return;
    bool reset = false;
    runWhileDispatching([&] { reset = m_data.voiceModule().ResetAll(); });
    // The model is reset only after the module reported success, so a failed reset does not empty
    // the lists while the module still has its commands.
    if (!reset)
        return;
    m_data.voiceData().ResetModel(true);
    m_view.refreshEnabling();
    m_view.refreshLists();
    // Shown last, so the lists behind the box are already refreshed.
    m_ui.message(frameText(kInformation), frameText(kResetDone), platform::MessageIcon::Information);
}

void ModuleCommands::PlaySound(int row)
{
    if (row < 0 || !CanStart())
        return;
    runWhileDispatching([&] { m_data.voiceModule().PlaySentence(row, kSentenceVolume); });
}

bool ModuleCommands::SetLanguage(int versionId, int language)
{
    if (!CanStart())
        return false;
    bool set = false;
    runWhileDispatching([&] { set = m_data.voiceModule().SetLanguage(language); });
    if (!set)
        return false;
    // When version and language have no menu, no word sets are handed over, but the language still
    // counts as set and the result is true.
    const std::optional<int> menu = WordSetMenuFor(versionId, language);
    m_data.voiceData().LoadBuiltinWords(menu ? BuiltinWordSets(*menu) : std::nullopt);
    m_view.refreshLists();
    return true;
}

void registerModuleCommands(platform::CommandRegistry& registry, ModuleCommands& commands, ManagerView& view,
                            ManagerDialogs& dialogs)
{
    // The handlers keep these pointers after this function returns, so the commands, the view and
    // the dialogs must live as long as the registry can run them.
    ModuleCommands* c = &commands;
    ManagerView* v = &view;
    registry.add(QStringLiteral("addCommand"), [c, v] {
        const int row = c->AddCommand(v->selectedGroup());
        if (row >= 0)
            v->setPendingRow(row);
    });
    registry.add(QStringLiteral("insertCommand"), [c, v] {
        // With no row selected this gives -1, and the pending row is left untouched.
        const int row = c->InsertCommand(v->selectedGroup(), v->selectedCommandRow());
        if (row >= 0)
            v->setPendingRow(row);
    });
    registry.add(QStringLiteral("removeCommand"),
                 [c, v] { c->RemoveCommand(v->selectedGroup(), v->selectedCommandRow()); });
    // The label edit's end brings the new label to RenameCommand.
    registry.add(QStringLiteral("renameCommand"), [v] {
        const int row = v->selectedCommandRow();
        if (row >= 0)
            v->editLabel(row);
    });
    registry.add(QStringLiteral("trainCommand"), [c, v, d = &dialogs] {
        const int row = v->selectedCommandRow();
        const int group = v->selectedGroup();
        // Checked here as well as in TrainCommand, because the label is fetched for this row
        // before that call.
        if (group < 0 || row < 0)
            return;
        c->TrainCommand(group, row, v->commandLabel(row), *d);
    });
    registry.add(QStringLiteral("eraseTraining"),
                 [c, v] { c->EraseTraining(v->selectedGroup(), v->selectedCommandRow()); });
    registry.add(QStringLiteral("testGroup"), [c, v] { c->TestGroup(v->selectedGroup()); });
    registry.add(QStringLiteral("resetAll"), [c] { c->ResetAll(); });
    registry.add(QStringLiteral("playSound"), [c, v] {
        // Rows stand for sounds only in the sound table's group; elsewhere the command does
        // nothing.
        if (v->selectedGroup() == kSoundTableGroup)
            c->PlaySound(v->selectedCommandRow());
    });
}
