/*
 * Edits the project's instrument list for a window that shows it as rows. Changes take effect in
 * the project at once: a method copies the list, alters the copy and stores it back, or calls the
 * project's own insert and check operations. The copy made by the constructor comes into play at
 * the end, when ok uses it to tell whether anything differs and cancel uses it to restore the
 * list. The editor holds references, so the state and the user interface must outlive it.
 */
#include "builder/encoding/InstrumentEditor.h"

#include "builder/document/Helpers.h"
#include "builder/document/ProjectFile.h"
#include "builder/encoding/InstrumentList.h"
#include "platform/LineEnd.h"
#include "platform/UserInterface.h"

#include <QScopeGuard>
#include <utility>

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

const QString kRemoveTitle = QStringLiteral("Remove Instruments");
const QString kStandardMark = QStringLiteral("[STANDARD]/");

// Compares entry by entry in list order, so a mere reordering counts as a change, while an edit
// that was undone by hand does not.
bool sameEntries(const InstrumentArray& a, const InstrumentArray& b)
{
    if (a.upperBound() != b.upperBound())
        return false;
    for (int i = 1; i <= a.upperBound(); ++i) {
        if (a[i].Checked != b[i].Checked || a[i].Standard != b[i].Standard || a[i].Path != b[i].Path)
            return false;
    }
    return true;
}

}  // namespace

InstrumentEditor::InstrumentEditor(BuilderState& state, platform::UserInterface& ui)
    : m_state(state), m_ui(ui), m_copy(state.Project.InstrumentList())
{
}

QStringList InstrumentEditor::rowTexts() const
{
    QStringList texts;
    for (const InstrumentEntry& entry : m_state.Project.InstrumentList())
        texts << (isSet(entry.Standard) ? kStandardMark + entry.Path : entry.Path);
    return texts;
}

std::vector<bool> InstrumentEditor::rowChecks() const
{
    std::vector<bool> checks;
    for (const InstrumentEntry& entry : m_state.Project.InstrumentList())
        checks.push_back(isSet(entry.Checked));
    return checks;
}

// Works from the top down so that a block keeps its order: with rows A, B, C and the last two
// selected, B passes A first, then C passes A, giving B, C, A with the first two rows selected.
void InstrumentEditor::moveUp(std::vector<bool>& selected)
{
    InstrumentArray list = m_state.Project.InstrumentList();
    // Stores the list on every way out, the early return included; that return comes at the first
    // row, before anything has moved.
    const auto keep = qScopeGuard([&] { m_state.Project.setInstrumentList(std::move(list)); });
    // A selection of another length than the list is cut to the rows both have.
    const int rows = std::min(int(selected.size()), list.upperBound());
    for (int row = 0; row < rows; ++row) {
        if (!selected[std::size_t(row)])
            continue;
        if (row == 0)
            return;
        std::swap(list[row + 1], list[row]);
        std::vector<bool>::swap(selected[std::size_t(row)], selected[std::size_t(row - 1)]);
    }
}

// The mirror of moveUp, from the bottom up: with A and B selected in A, B, C, first B passes C and
// then A does, giving C, A, B. Going top down would carry A past both of the others.
void InstrumentEditor::moveDown(std::vector<bool>& selected)
{
    InstrumentArray list = m_state.Project.InstrumentList();
    const auto keep = qScopeGuard([&] { m_state.Project.setInstrumentList(std::move(list)); });
    const int rows = std::min(int(selected.size()), list.upperBound());
    for (int row = rows - 1; row >= 0; --row) {
        if (!selected[std::size_t(row)])
            continue;
        if (row == list.upperBound() - 1)
            return;
        std::swap(list[row + 1], list[row + 2]);
        // The row below takes the selection; its own flag moves up.
        std::vector<bool>::swap(selected[std::size_t(row)], selected[std::size_t(row + 1)]);
    }
}

bool InstrumentEditor::removeSelected(const std::vector<bool>& selected)
{
    if (m_ui.message(kRemoveTitle, QStringLiteral("Are you sure you want to remove selected items?"),
                     MessageIcon::Question, MessageButtons::YesNo)
        == MessageAnswer::No)
        return false;
    InstrumentArray list = m_state.Project.InstrumentList();
    // Goes from the last row to the first, since removing an entry shifts those after it and would
    // spoil the row numbers still to come.
    for (int row = std::min(int(selected.size()), list.upperBound()) - 1; row >= 0; --row) {
        if (selected[std::size_t(row)])
            list.remove(row + 1);
    }
    m_state.Project.setInstrumentList(std::move(list));
    return true;
}

void InstrumentEditor::setChecked(int row, bool checked)
{
    if (row >= 0 && row < rowCount())
        m_state.Project.setInstrumentChecked(row + 1, checked);
}

bool InstrumentEditor::removeAll()
{
    if (m_ui.message(kRemoveTitle, QStringLiteral("Are you sure you want to remove all items?"), MessageIcon::Question,
                     MessageButtons::YesNo)
        == MessageAnswer::No)
        return false;
    m_state.Project.setInstrumentList({});
    return true;
}

bool InstrumentEditor::addStandardSet()
{
    const QString library = m_state.Settings.KT7Path;
    if (library.isEmpty() || !FolderExists(library)) {
        m_ui.message(QStringLiteral("Add Standard Set"),
                     QStringLiteral("Error: you must set the path to the Trellic Library") + kCrLf
                         + QStringLiteral("before adding the standard set. Use the File\\Options menu."),
                     MessageIcon::Critical);
        return false;
    }
    // A failure here stands for a file that was left out, while others may have been inserted, so
    // the box is shown and the rows still count as changed.
    if (const platform::Status loaded = LoadStandardInstruments(m_state); !loaded)
        m_ui.showError(loaded.failure(), QString(), MessageIcon::Critical);
    return true;
}

bool InstrumentEditor::addCustom()
{
    platform::FileDialogRequest request;
    request.title = QStringLiteral("Add Instrument (.ZON) File");
    // The extension in any letter case, as the Windows dialog matches it.
    request.filter = QStringLiteral("Instrument files (*.[Zz][Oo][Nn])");
    request.folder = SplitPath(m_state.Project.ProjectPath(), QStringLiteral("100"));
    request.multiple = true;
    const QStringList files = m_ui.openFiles(request);
    bool inserted = false;
    for (const QString& file : files) {
        // A name the project file cannot hold would fail every save and every MIDI encoding; as when sounds
        // are added, the first such file ends the add.
        if (const platform::Status name = CheckAddedFileName(file); !name) {
            m_ui.showError(name.failure(), QString(), MessageIcon::Critical);
            break;
        }
        // Each file goes in at position 1, so after picking a, then b, the list starts with b, a.
        // Files inserted before a refused name stay, and the result still reports a change.
        InsertInstrument(m_state, file, false);
        inserted = true;
    }
    return inserted;
}

void InstrumentEditor::ok()
{
    // The edits are already in the project, so a list equal to the copy needs neither accepting
    // nor a message.
    if (sameEntries(m_state.Project.InstrumentList(), m_copy))
        return;
    m_state.Project.acceptInstrumentEdit();
    m_ui.message(QStringLiteral("Edit Instrument List"),
                 QStringLiteral("The instrument list has changed which may make some or all") + kCrLf
                     + QStringLiteral("of your simulation output files out-of-date."),
                 MessageIcon::Information);
}

void InstrumentEditor::cancel() { m_state.Project.setInstrumentList(m_copy); }
