/*
 * Changes which sounds the project holds, their check marks and their order, using row numbers
 * that start at 1 and match the project's sound list. Copy and Cut fill a clipboard in the builder
 * state; Paste hands its records one at a time to InsertSound, which settles handles and derived
 * files before a sound enters the project. Sorting works on a copy of the list that then replaces
 * the project's own. Where sounds change places, the project is changed before the rows are
 * redrawn.
 */
#include "builder/document/SoundListCommands.h"

#include "builder/document/BuilderView.h"
#include "builder/document/Helpers.h"
#include "builder/document/ProjectFolders.h"
#include "builder/document/ProjectHousekeeping.h"
#include "platform/UserInterface.h"

#include <QFile>
#include <algorithm>
#include <limits>

namespace {

const QString kSyncCopyFailed = QStringLiteral("The lip-sync data of sound %1 could not be copied; the pasted sound "
                                               "has no lip-sync data.");
const QString kSilenceLabel = QStringLiteral("msg_sil");
constexpr int kSilenceLengths[] = {20, 40, 75, 100, 160, 200, 400, 800, 1600, 3200};

bool handleInUse(const BuilderState& state, qint32 handle)
{
    return std::any_of(state.Project.SoundList().begin(), state.Project.SoundList().end(),
                       [handle](const SoundEntry& sound) { return sound.Handle == handle; });
}

bool inFolder(const QString& path, const QString& folder)
{
    // An empty path passes, so a sound without encoded files does not count as foreign.
    return path.isEmpty() || SplitPath(path, QStringLiteral("100")) == folder;
}

// A name for a lip-sync copy of `sound` that no file has yet.
QString freeCopiedSyncName(const BuilderState& state, const SoundEntry& sound)
{
    const QString wanted = ProjectFolders::CopiedSyncFileName(state, sound);
    if (!QFile::exists(wanted))
        return wanted;
    const QString folder = ProjectFolders::EncodedFolder(state) + QLatin1Char('/');
    // For Handle 7 this tries 7_1.sync, then 7_2.sync and so on. QFile::copy does not overwrite,
    // so the callers need a name that is still free.
    for (int n = 1;; ++n) {
        const QString name =
            folder + QString::number(sound.Handle) + QLatin1Char('_') + QString::number(n) + QStringLiteral(".sync");
        if (!QFile::exists(name))
            return name;
    }
}

// A copied sound stays in the project and may be renamed; the clipboard then names a lip-sync file of its
// own, so every later paste still finds the data. A cut sound's file is named by no sound and stays as is.
void appendSelectedToClipboard(BuilderState& state, BuilderView& view, bool keepOwnSync)
{
    state.SoundClipboard.clear();
    CleanUnusedFiles(state);
    for (int row = 1; row <= state.Project.SoundList().upperBound(); ++row) {
        if (!view.isRowSelected(row))
            continue;
        SoundEntry copy = state.Project.SoundList()[row];
        copy.CmpCurrent = kFlagFalse;
        if (keepOwnSync && FileExists(copy.SyncName)) {
            const QString own = freeCopiedSyncName(state, copy);
            if (QFile::copy(copy.SyncName, own))
                copy.SyncName = own;
        }
        state.SoundClipboard.append(copy);
    }
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

QString lettersAndDigits(const QString& upper)
{
    QString kept;
    for (QChar c : upper) {
        // Only A to Z pass, so the text must be in upper case already; accented letters, spaces
        // and signs are dropped.
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || isDigit(c))
            kept.append(c);
    }
    return kept;
}

// The run of digits at `pos` without its leading zeros; `pos` moves past the run.
QString digitRun(const QString& text, int& pos)
{
    const int start = pos;
    while (pos < text.size() && isDigit(text[pos]))
        ++pos;
    QString run = text.mid(start, pos - start);
    // The last digit stays even if it is a zero: 007 becomes 7 and 000 becomes 0.
    while (run.size() > 1 && run.front() == QLatin1Char('0'))
        run.remove(0, 1);
    return run;
}

QString silenceText(int length)
{
    const QString number = QString::number(length);
    // Length 20 gives "$20   #20 msec", length 100 gives "$100 #100 msec".
    const QString gap = number.size() == 2 ? QStringLiteral("   ") : QStringLiteral(" ");
    return QLatin1Char('$') + number + gap + QLatin1Char('#') + number + QStringLiteral(" msec");
}

// The exchange sort of positions first .. last.
void sortRange(SoundArray& sounds, int first, int last)
{
    // Only a result other than -1 swaps, so two entries that tie are not exchanged when compared.
    // An empty range, with first greater than last, does nothing.
    for (int j = first; j < last; ++j) {
        for (int k = j + 1; k <= last; ++k) {
            if (CompareSounds(sounds[j], sounds[k]) != -1)
                sounds.swap(j, k);
        }
    }
}

}  // namespace

void CopySounds(const SoundCommandContext& context)
{
    BuilderView& view = context.view();
    BusyPointer busy(view);
    appendSelectedToClipboard(context.state, view, true);
    RenameDerivedFiles(context.state);
}

void CutSounds(const SoundCommandContext& context)
{
    BuilderState& state = context.state;
    BuilderView& view = context.view();
    BusyPointer busy(view);
    appendSelectedToClipboard(state, view, false);
    int lowest = 0;
    // Goes from the last row to the first, since a deletion moves the later sounds up while the
    // view still shows the old rows. Cutting rows 2 and 4 deletes 4, then 2, and leaves lowest at
    // 2.
    for (int index = state.Project.SoundList().upperBound(); index >= 1; --index) {
        if (view.isRowSelected(index)) {
            DeleteSound(state, index);
            lowest = index;
        }
    }
    if (lowest == 0)
        return;
    view.rebuildSoundList();
    // The selection goes to the place of the first sound cut. That is one past the last sound when
    // everything from there to the end was cut.
    if (lowest > 1) {
        UnselectAllRows(state, view);
        view.setRowSelected(lowest, true);
    }
    RenameDerivedFiles(state);
}

platform::Status InsertSound(BuilderState& state, int clipIndex, int position)
{
    // A reference, so a new Handle and the cleared encoding fields stay in the clipboard record. A
    // sound cut and pasted twice keeps its Handle the first time and gets a new one the second
    // time, as the project then uses the old one.
    SoundEntry& record = state.SoundClipboard[clipIndex];
    if (handleInUse(state, record.Handle)) {
        // On failure the record is still untouched.
        const platform::Result<qint32> handle = TakeNextHandle(state);
        if (!handle)
            return handle.failure();
        record.Handle = *handle;
        record.Version = 0;
        record.Checked = kFlagFalse;
        record.CmpCurrent = kFlagFalse;
        record.CmpBPS = 0;
        record.CmpSeconds = 0;
        record.CmpSize = 0;
        record.CmpName.clear();
        record.SimName.clear();
        record.LogName.clear();
    } else if (record.Handle >= state.Project.NextHandle()) {
        // A sound from another project: later sounds must not be given its Handle again.
        state.Project.noteHandleTaken(record.Handle);
    }

    SoundEntry pasted = record;
    // Derived files of another project stay that project's: the sound is encoded again here.
    if (!inFolder(pasted.SimName, ProjectFolders::SimulationFolder(state))
        || !inFolder(pasted.CmpName, ProjectFolders::EncodedFolder(state))
        || !inFolder(pasted.LogName, ProjectFolders::EncodedFolder(state))) {
        // One path outside its folder clears all three names, so the derived files are kept or
        // dropped together.
        pasted.SimName.clear();
        pasted.CmpName.clear();
        pasted.LogName.clear();
    }
    // Each pasted sound gets a lip-sync file of its own; the clipboard keeps naming the original, so a
    // second paste still finds it after the first copy was renamed.
    bool syncCopied = true;
    if (!record.SyncName.isEmpty()) {
        pasted.SyncName.clear();
        // A record whose file is gone is pasted without lip-sync data and without an error, as
        // syncCopied stays true.
        if (FileExists(record.SyncName)) {
            // The target folder must exist first, because QFile::copy does not create it.
            ProjectFolders::CreateProjectFolders(state);
            const QString copy = freeCopiedSyncName(state, pasted);
            syncCopied = QFile::copy(record.SyncName, copy);
            if (syncCopied)
                pasted.SyncName = copy;
        }
    }

    state.Project.insertLabelledSound(position, pasted);
    if (!syncCopied)
        return platform::Error{kSyncCopyFailed.arg(QLatin1Char('\'') + record.LabelName + QLatin1Char('\'')),
                               kProgramTitle, kPastedWithoutSync};
    return {};
}

void PasteSounds(const SoundCommandContext& context)
{
    BuilderState& state = context.state;
    if (state.SoundClipboard.isEmpty())
        return;
    BuilderView& view = context.view();
    BusyPointer busy(view);
    CleanUnusedFiles(state);

    const int count = state.Project.SoundList().upperBound();
    int position = view.firstSelected();
    // Nothing selected: the sounds go to the end.
    if (position < 1 || position > count + 1)
        position = count + 1;
    int pasted = 0;
    for (int i = 1; i <= state.SoundClipboard.upperBound(); ++i) {
        // Record i lands right behind the one before it. With five sounds, row 3 selected and two
        // records, they go to 3 and 4 and the old row 3 becomes row 5.
        const platform::Status inserted = InsertSound(state, i, position + i - 1);
        if (!inserted)
            context.ui.showError(inserted.failure(), kProgramTitle, platform::MessageIcon::Exclamation);
        // Missing lip-sync data lets the paste go on; another error ends it, and pasted then
        // counts only the sounds that went in.
        if (!inserted && inserted.failure().code != kPastedWithoutSync)
            break;
        ++pasted;
    }

    RenameDerivedFiles(state);
    view.rebuildSoundList();
    UnselectAllRows(state, view);
    // Selects the row after the pasted block, so a further paste continues behind it.
    view.setRowSelected(position + pasted, true);
    view.scrollToRow(position);
    view.scrollToRow(position + pasted);
}

void CheckSounds(BuilderState& state, BuilderView& view)
{
    std::vector<int> selected;
    for (int row = 1; row <= state.Project.SoundList().upperBound(); ++row) {
        if (view.isRowSelected(row))
            selected.push_back(row);
    }
    state.Project.checkSounds(selected);
}

void UncheckSounds(BuilderState& state, BuilderView& view)
{
    for (int row = 1; row <= state.Project.SoundList().upperBound(); ++row)
        if (view.isRowSelected(row) && isSet(state.Project.SoundList()[row].Checked))
            state.Project.editSound(row)->Checked = kFlagFalse;
}

int CompareLabels(const QString& first, const QString& second)
{
    const QString upper1 = first.toUpper();
    const QString upper2 = second.toUpper();
    const QString form1 = lettersAndDigits(upper1);
    const QString form2 = lettersAndDigits(upper2);
    // A label without letters or digits sorts before one that has some; two such labels tie.
    if (form1.isEmpty() || form2.isEmpty())
        return form2.size() < form1.size() ? 0 : -1;
    // With the same letters and digits the shorter text is first, so AB comes before A_B.
    if (form1 == form2)
        return upper2.size() < upper1.size() ? 0 : -1;

    int i = 0;
    int j = 0;
    for (;;) {
        // The form that ends first sorts first. Both can end together although they differ, as
        // A007 and A7 do; the answer is then -1 in either order.
        if (i >= form1.size())
            return -1;
        if (j >= form2.size())
            return 0;
        const QChar c1 = form1[i];
        const QChar c2 = form2[j];
        const bool digit1 = isDigit(c1);
        const bool digit2 = isDigit(c2);
        if (!digit1 && !digit2) {
            if (c1 != c2)
                return c1 < c2 ? -1 : 0;
            ++i;
            ++j;
        } else if (digit1 != digit2) {
            // A digit sorts before a letter at the same place.
            return digit1 ? -1 : 0;
        } else {
            const QString run1 = digitRun(form1, i);
            const QString run2 = digitRun(form2, j);
            if (run1 != run2) {
                // Without leading zeros the longer run is the larger number, and runs of equal
                // length compare as text. A2 comes before A10 because its run is shorter, and no
                // run is converted to an integer that could overflow.
                if (run1.size() != run2.size())
                    return run1.size() < run2.size() ? -1 : 0;
                return run1 < run2 ? -1 : 0;
            }
        }
    }
}

int CompareSounds(const SoundEntry& first, const SoundEntry& second)
{
    const int byLabel = CompareLabels(first.LabelName, second.LabelName);
    // A single -1 means before or tied. Only when the reversed call gives -1 too are the labels
    // tied, and then SubLabel decides.
    if (byLabel != -1 || CompareLabels(second.LabelName, first.LabelName) != -1)
        return byLabel;
    return first.SubLabel <= second.SubLabel ? -1 : 0;
}

void SortByLabel(BuilderState& state, BuilderView& view)
{
    SoundArray sounds = state.Project.SoundList();
    const int n = sounds.upperBound();
    if (n < 2)
        return;
    BusyPointer busy(view);
    const int sentences = int(std::count_if(sounds.begin(), sounds.end(),
                                            [](const SoundEntry& sound) { return sound.Type == SoundSentence; }));
    // Parts the two groups: each sentence met from the front changes places with the last other
    // sound behind it. Sentence, speech, sentence, speech becomes speech, speech, sentence,
    // sentence in one swap. This can disturb the order inside a group, so the sorting has to come
    // after it.
    for (int j = 1; j < n; ++j) {
        if (sounds[j].Type != SoundSentence)
            continue;
        for (int k = n; k > j; --k) {
            if (sounds[k].Type != SoundSentence) {
                sounds.swap(j, k);
                break;
            }
        }
    }
    sortRange(sounds, 1, n - sentences);
    sortRange(sounds, n - sentences + 1, n);

    state.Project.editSoundList(std::move(sounds));
    view.rebuildSoundList();
    UnselectAllRows(state, view);
    view.setRowSelected(1, true);
    view.scrollToRow(1);
}

void AddStandardSilences(const SoundCommandContext& context)
{
    // Labels run from msg_sil20 to msg_sil3200. Silences added before a failed one stay.
    for (int length : kSilenceLengths) {
        if (!AddNewSentence(context, kSilenceLabel + QString::number(length), silenceText(length)))
            return;
    }
}

void SelectAllSounds(BuilderView& view, bool select)
{
    for (int row = 1; row <= view.listRowCount(); ++row)
        view.setRowSelected(row, select);
}

void SwapRows(BuilderView& view, int first, int second)
{
    // Kept aside because the next line overwrites it. The sounds must have changed places before
    // this call, as the redraw shows them.
    const bool firstSelected = view.isRowSelected(first);
    view.setRowSelected(first, view.isRowSelected(second));
    view.setRowSelected(second, firstSelected);
    view.refreshSoundRow(first);
    view.refreshSoundRow(second);
}

void MoveSelectionUp(BuilderState& state, BuilderView& view)
{
    // Goes downward so that a sound just moved to i - 1 is not met again: rows 3 and 4 become 2
    // and 3. Row 1 is visited first, so a selection that includes it ends before any rows are
    // swapped.
    for (int i = 1; i <= state.Project.SoundList().upperBound(); ++i) {
        if (!view.isRowSelected(i))
            continue;
        state.Project.moveSound(i, i - 1);
        if (i == 1)
            return;
        SwapRows(view, i, i - 1);
    }
}

void MoveSelectionDown(BuilderState& state, BuilderView& view)
{
    const int n = state.Project.SoundList().upperBound();
    // Goes from the end upward; the other way, a sound moved to i + 1 would be met again and
    // carried on to the last row.
    for (int i = n; i >= 1; --i) {
        if (!view.isRowSelected(i))
            continue;
        state.Project.moveSound(i, i + 1);
        if (i == n)
            return;
        SwapRows(view, i, i + 1);
    }
}

void registerSoundListCommands(platform::CommandRegistry& registry, const SoundCommandContext& context)
{
    // Each handler holds its own copy of the context and gets the view when it runs, not when it
    // is registered.
    registry.add(QStringLiteral("Copy"), [context] { CopySounds(context); });
    registry.add(QStringLiteral("Cut"), [context] { CutSounds(context); });
    registry.add(QStringLiteral("Paste"), [context] { PasteSounds(context); });
    registry.add(QStringLiteral("Check"), [context] { CheckSounds(context.state, context.view()); });
    registry.add(QStringLiteral("Uncheck"), [context] { UncheckSounds(context.state, context.view()); });
    registry.add(QStringLiteral("SortLabel"), [context] { SortByLabel(context.state, context.view()); });
    registry.add(QStringLiteral("Select"), [context] { SelectAllSounds(context.view(), true); });
    registry.add(QStringLiteral("AddSilences"), [context] { AddStandardSilences(context); });
}
