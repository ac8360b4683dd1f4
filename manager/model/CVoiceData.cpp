/*
 * Pairs each module exchange with the matching change of the groups in memory, so the image
 * follows what the module has accepted. ResetModel and LoadBuiltinWords set the starting state,
 * and the Read methods fill in the rest. A group's count has to be read before its entries,
 * because an entry at or past the count is taken as done. Insertions and removals hold the group's
 * lock across the exchange; ReadCommandEntry holds just the entry's and relies on the group's
 * layout count to notice a shift.
 */
#include "manager/model/CVoiceData.h"

#include "manager/model/LabelRules.h"
#include "manager/session/CVoiceModule.h"
#include "manager/session/VoiceValues.h"

#include <mutex>

namespace {

constexpr int kSoundTableLabelRoom = 39;

// Holds a record and marks it changed on the way out, as every touch of an entry does.
void touch(CVoiceCommand& entry, const auto& change)
{
    RecordLock lock(entry.guard);
    change(entry);
    entry.changed = true;
}

}  // namespace

CVoiceCommand::CVoiceCommand() : conflict(VALUE_NONE) {}

void CVoiceCommand::copyContentFrom(const CVoiceCommand& other)
{
    valid = other.valid.load();
    label = other.label;
    trainings = other.trainings.load();
    conflict = other.conflict;
    conflictFlag = other.conflictFlag;
}

void CVoiceCommand::clear()
{
    label.clear();
    trainings = 0;
    conflict = VALUE_NONE;
    conflictFlag = false;
    valid = false;
}

// Waits for the entry, unlike the probes further down. None means not read yet, which differs from
// a valid entry with an empty label.
std::optional<QString> CVoiceGroup::GetEntryLabel(int k)
{
    RecordLock lock(entries[k].guard);
    if (!entries[k].valid)
        return std::nullopt;
    return entries[k].label;
}

void CVoiceGroup::ClearGroup()
{
    complete = false;
    count = 0;
    for (CVoiceCommand& entry : entries)
        touch(entry, [](CVoiceCommand& e) { e.clear(); });
    changed = true;
    // The next ReadGroupCount asks the module again, unless the caller sets the flag afterwards as
    // ResetModel does for markRead.
    read = false;
}

// For names known without reading entry by entry: the first n entries become valid at once and the
// rest are emptied. A position past the end of names gets an empty label.
void CVoiceGroup::FillGroup(const QStringList& names, int n)
{
    complete = true;
    count = n;
    for (int k = 0; k < kMaxGroupCommands; ++k) {
        touch(entries[k], [&](CVoiceCommand& e) {
            e.clear();
            if (k < n) {
                e.label = names.value(k);
                // Both HasTrainedEntry and IsEntryTrained ask for more than 0, so -1 keeps a
                // filled-in name from counting as trained.
                e.trainings = -1;
                e.valid = true;
            }
        });
    }
    changed = true;
    read = true;
}

// Opens a slot at k, which may equal the count to append; a full group or a k outside 0 to count
// changes nothing. With 3 entries and k = 1, entry 2 moves to 3, entry 1 to 2, and 1 becomes an
// empty valid entry.
void CVoiceGroup::InsertEntry(int k)
{
    const int n = count;
    if (k < 0 || k > n || n >= kMaxGroupCommands)
        return;
    // Hand over hand from the last slot towards k.
    for (int i = n; i > k; --i) {
        RecordLock to(entries[i].guard);
        RecordLock from(entries[i - 1].guard);
        entries[i].copyContentFrom(entries[i - 1]);
        entries[i].changed = true;
    }
    touch(entries[k], [](CVoiceCommand& e) {
        e.clear();
        e.valid = true;
    });
    count = n + 1;
    for (int i = 0; i <= n; ++i) {
        if (i == k)
            continue;
        touch(entries[i], [&](CVoiceCommand& e) {
            // Conflicts name commands by index, so they follow the commands that moved: after an
            // insertion at 1 a conflict with 2 becomes 3. A conflict with the trigger word is kept
            // as ~index, which is below zero, and stays as it is.
            if (e.conflictFlag && e.conflict >= k)
                ++e.conflict;
        });
    }
    changed = true;
}

void CVoiceGroup::RemoveEntryAt(int k)
{
    const int n = count;
    if (k < 0 || k >= n || n > kMaxGroupCommands)
        return;
    // Has to come before the shift, while k still means the command being removed. It drops the
    // conflicts that name k; left in place they would point at the command that moves into that
    // slot.
    ClearTraining(k);
    // Runs upwards, so each entry is copied down before its own slot is overwritten.
    for (int i = k; i + 1 < n; ++i) {
        RecordLock to(entries[i].guard);
        RecordLock from(entries[i + 1].guard);
        entries[i].copyContentFrom(entries[i + 1]);
        entries[i].changed = true;
    }
    count = n - 1;
    for (int i = 0; i < n - 1; ++i) {
        touch(entries[i], [&](CVoiceCommand& e) {
            // Commands above k moved down one place: when 1 is removed, a conflict with 3 becomes
            // one with 2.
            if (e.conflictFlag && e.conflict > k)
                --e.conflict;
        });
    }
    changed = true;
}

void CVoiceGroup::ClearTraining(int k)
{
    touch(entries[k], [](CVoiceCommand& e) {
        e.trainings = 0;
        e.conflict = VALUE_NONE;
        e.conflictFlag = false;
    });
    // Without its training, k can no longer be similar to anything, so the entries flagged because
    // of it are freed too.
    const int n = std::min<int>(count, kMaxGroupCommands);
    for (int i = 0; i < n; ++i) {
        if (i == k)
            continue;
        touch(entries[i], [&](CVoiceCommand& e) {
            if (e.conflictFlag && e.conflict == k) {
                e.conflict = VALUE_NONE;
                e.conflictFlag = false;
            }
        });
    }
}

bool CVoiceGroup::IsEntryValid(int k) const { return !entries[k].guard.isBusy() && entries[k].valid; }

int CVoiceGroup::GetEntryTrainings(int k) const { return entries[k].guard.isBusy() ? -1 : entries[k].trainings.load(); }

bool CVoiceGroup::HasTrainedEntry() const
{
    const int n = count;
    for (int k = 0; k < n && k < kMaxGroupCommands; ++k)
        if (GetEntryTrainings(k) > 0)
            return true;
    return false;
}

int CVoiceData::total() const
{
    // The guard is not mutable, so a const method needs the cast to lock it.
    auto& self = const_cast<CVoiceData&>(*this);
    RecordLock lock(self.guard);
    return m_total;
}

WordList CVoiceData::wordList(int list) const
{
    auto& self = const_cast<CVoiceData&>(*this);
    RecordLock lock(self.guard);
    return m_wordLists[list];
}

void CVoiceData::addToTotal(int delta)
{
    RecordLock lock(guard);
    m_total += delta;
}

// Takes the image back to the state before reading: user groups empty, built-in names filled in
// from the stored lists, the sound table pending or empty.
void CVoiceData::ResetModel(bool markRead)
{
    // Copied out so that the image lock is released before the first group lock is taken, as the
    // lock order demands.
    std::array<WordList, kWordLists> lists;
    {
        RecordLock lock(guard);
        // Matches the emptied user groups; ReadGroupCount adds each count again as it is read.
        m_total = 0;
        lists = m_wordLists;
    }
    const auto fill = [&](int g, const WordList& list) {
        RecordLock lock(groups[g].guard);
        groups[g].FillGroup(QStringList(list.names.begin(), list.names.begin() + list.count), list.count);
    };
    for (int g = 0; g < kUserGroups; ++g) {
        RecordLock lock(groups[g].guard);
        groups[g].ClearGroup();
        // With a count of 0 and this flag set, ReadGroupCount answers 0 without asking the module.
        if (markRead)
            groups[g].read = true;
    }
    for (int list = 0; list < 3; ++list)
        fill(kFirstWordSetGroup + list, lists[list]);
    fill(kBuiltinTriggerGroup, lists[3]);
    {
        CVoiceGroup& table = groups[kSoundTableGroup];
        RecordLock lock(table.guard);
        if (soundTablePresent) {
            // One entry with an empty label holds the place until ReadSoundTableGroup replaces it.
            // FillGroup marks the group read, which has to be undone or the table would not be
            // fetched.
            table.FillGroup({QString()}, 1);
            table.read = false;
        } else {
            table.ClearGroup();
        }
    }
    changed = true;
}

void CVoiceData::LoadBuiltinWords(const std::optional<BuiltinWords>& words)
{
    std::array<WordList, kWordLists> lists;
    for (int list = 0; list < kWordLists; ++list) {
        const QStringList names = words ? (*words)[list] : QStringList();
        // Names past the eleventh are dropped, since a WordList has no room for them.
        lists[list].count = int(std::min<qsizetype>(names.size(), kWordListNames));
        for (int i = 0; i < lists[list].count; ++i)
            lists[list].names[i] = names[i];
    }
    {
        RecordLock lock(guard);
        m_wordLists = lists;
    }
    for (int list = 0; list < kWordLists; ++list) {
        // Lists 0 to 2 go to groups 17 to 19, but list 3, the trigger word, goes to group 21
        // because the sound table sits between them.
        const int g = list < 3 ? kFirstWordSetGroup + list : kBuiltinTriggerGroup;
        RecordLock lock(groups[g].guard);
        groups[g].FillGroup(QStringList(lists[list].names.begin(), lists[list].names.begin() + lists[list].count),
                            lists[list].count);
    }
    changed = true;
}

// Answers from the image once the group is read, otherwise asks the module while holding the
// group, so no insertion can fall between the exchange and the store. A failure gives -1 and
// leaves the group unread, so a later call tries again.
int CVoiceData::ReadGroupCount(CVoiceModule& module, int g)
{
    CVoiceGroup& group = groups[g];
    RecordLock lock(group.guard);
    if (group.read)
        return group.count;
    int value = -1;
    if (!module.ReadCommandCount(g, value))
        return value < 0 ? -1 : value;
    // A count the entries cannot hold is taken as none: 40 is stored as 0, and the group still
    // counts as read.
    if (value < 0 || value > kMaxGroupCommands)
        value = 0;
    addToTotal(value);
    group.count = value;
    group.changed = true;
    group.read = true;
    return value;
}

bool CVoiceData::ReadSoundTableGroup(CVoiceModule& module)
{
    CVoiceGroup& table = groups[kSoundTableGroup];
    RecordLock lock(table.guard);
    if (table.read)
        return true;
    QString label;
    int n = 0;
    if (!module.ReadSoundTable(label, n))
        return false;
    table.FillGroup({label.left(kSoundTableLabelRoom)}, 1);
    // Just entry 0 has a label, though the count may be larger: n = 40 gives 41, more than the
    // entry array holds. Loops over entries therefore also stop at kMaxGroupCommands.
    table.count = n + 1;
    table.changed = true;
    return true;
}

CVoiceData::EntryRead CVoiceData::ReadCommandEntry(CVoiceModule& module, int g, int j)
{
    CVoiceGroup& group = groups[g];
    RecordLock groupLock(group.guard);
    if (j >= group.count)
        return EntryRead::Done;
    const int layout = group.layout;
    CVoiceCommand& entry = group.entries[j];
    // Taken before the group is let go, so the slot cannot move in between. A CreateEntry that
    // starts during the exchange raises layout first and later waits in InsertEntry for this
    // entry.
    RecordLock lock(entry.guard);
    groupLock.unlock();
    if (entry.valid)
        return EntryRead::Done;
    QString label;
    int trainings = 0;
    bool flagged = false;
    int conflict = VALUE_NONE;
    if (!module.ReadCommand(g, j, label, trainings, flagged, conflict))
        return EntryRead::Failed;
    // The module's list moved under the exchange: the data may be a neighbour's.
    if (group.layout != layout)
        return EntryRead::Shifted;
    // A negative number of trainings would read as busy or as a built-in name, so it is stored as
    // 0.
    entry.trainings = std::max(trainings, 0);
    entry.label = label;
    entry.conflict = conflict;
    entry.conflictFlag = flagged;
    entry.valid = true;
    entry.changed = true;
    return EntryRead::Done;
}

bool CVoiceData::CreateEntry(CVoiceModule& module, int g, int k)
{
    CVoiceGroup& group = groups[g];
    RecordLock lock(group.guard);
    // Raised before the exchange, so a reader whose own exchange overlaps it sees the change
    // before InsertEntry has run. If the module refuses, the higher count merely makes such a
    // reader read again.
    ++group.layout;
    if (!module.CreateCommand(g, k))
        return false;
    addToTotal(1);
    group.InsertEntry(k);
    return true;
}

bool CVoiceData::RemoveEntry(CVoiceModule& module, int g, int k)
{
    CVoiceGroup& group = groups[g];
    RecordLock lock(group.guard);
    ++group.layout;
    if (!module.RemoveCommand(g, k))
        return false;
    addToTotal(-1);
    group.RemoveEntryAt(k);
    return true;
}

bool CVoiceData::EraseEntryTraining(CVoiceModule& module, int g, int k)
{
    CVoiceGroup& group = groups[g];
    RecordLock lock(group.guard);
    if (!module.EraseTraining(g, k))
        return false;
    group.ClearTraining(k);
    return true;
}

// Holds the entry, not the group, during the exchange. Returns what the module reported,
// VALUE_NONE when nothing similar was found; a failure gives VALUE_TIMEOUT or VALUE_NOT_DONE and
// leaves the entry unchanged.
int CVoiceData::TrainEntry(CVoiceModule& module, int g, int k)
{
    CVoiceCommand& entry = groups[g].entries[k];
    RecordLock lock(entry.guard);
    int result = VALUE_NOT_DONE;
    int error = 0;
    if (!module.TrainCommand(g, k, result, error))
        return result == VALUE_TIMEOUT ? VALUE_TIMEOUT : VALUE_NOT_DONE;
    entry.trainings = entry.trainings + 1;
    entry.conflict = result;
    entry.conflictFlag = result != VALUE_NONE;
    entry.changed = true;
    return result;
}

bool CVoiceData::RenameEntry(CVoiceModule& module, int g, int row, const QString& text)
{
    QByteArray label = ToModuleLabel(text);
    CVoiceCommand& entry = groups[g].entries[row];
    RecordLock lock(entry.guard);
    if (!module.RenameCommand(g, row, label))
        return false;
    // RenameCommand may have cut the label it was given, so the text kept is the one that was
    // sent.
    entry.label = QString::fromLatin1(label);
    entry.changed = true;
    return true;
}

int CVoiceData::TestGroup(CVoiceModule& module, int g)
{
    RecordLock lock(groups[g].guard);
    int result = VALUE_NOT_DONE;
    // Word sets are numbered from 1, so group 17 is tested as set 1; groups 0 to 16 are tested as
    // groups of commands.
    const bool done = g > 16 ? module.RecognizeWord(g - 16, result) : module.RecognizeCommand(g, result);
    return done ? result : VALUE_NOT_DONE;
}

// False can also mean not known: a busy or unread group gives no answer. The entry at row is
// skipped, so a command may keep its own label.
bool CVoiceData::IsLabelUnique(int g, int row, const QString& text)
{
    CVoiceGroup& group = groups[g];
    if (group.guard.isBusy())
        return false;
    RecordLock lock(group.guard);
    // Checked under the lock, because a reset may have cleared the group while this call waited.
    if (!group.read)
        return false;
    // Compared as the module will store it: two spellings the module makes one label are the same.
    const QString stored = QString::fromLatin1(ToModuleLabel(text));
    const int n = std::min<int>(group.count, kMaxGroupCommands);
    for (int k = 0; k < n; ++k) {
        if (k == row)
            continue;
        CVoiceCommand& entry = group.entries[k];
        RecordLock entryLock(entry.guard);
        if (entry.valid && entry.label == stored)
            return false;
    }
    return true;
}

bool CVoiceData::CanAddCommand()
{
    // The total is complete only when the count of each user group has been read, so one unread or
    // busy group is enough to refuse.
    for (int g = 0; g < kUserGroups; ++g)
        if (groups[g].guard.isBusy() || !groups[g].read)
            return false;
    return total() < kMaxTotalCommands;
}

bool CVoiceData::IsEntryTrained(int g, int k) const
{
    return !groups[g].guard.isBusy() && groups[g].GetEntryTrainings(k) > 0;
}

bool CVoiceData::IsEntryRead(int g, int k) const { return !groups[g].guard.isBusy() && groups[g].IsEntryValid(k); }

bool CVoiceData::GroupHasTrained(int g) const { return !groups[g].guard.isBusy() && groups[g].HasTrainedEntry(); }

// A group that was read and has no commands counts as fully read; a single busy entry makes the
// answer no.
bool CVoiceData::IsGroupFullyRead(int g) const
{
    const CVoiceGroup& group = groups[g];
    if (group.guard.isBusy() || !group.read)
        return false;
    const int n = group.count;
    for (int k = 0; k < n && k < kMaxGroupCommands; ++k)
        if (!group.IsEntryValid(k))
            return false;
    return true;
}

bool CVoiceData::AreAllGroupsFullyRead() const
{
    if (guard.isBusy())
        return false;
    for (int g = 0; g < kUserGroups; ++g)
        if (!IsGroupFullyRead(g))
            return false;
    return true;
}
