/*
 * Checks the voice data held in memory, with no module involved: how the conflict indices of a
 * group follow its edits, what the probes answer while a record is locked, what a reset leaves in
 * the groups, which labels are accepted, and how the tracker sums its ranges. Groups get their
 * entries by hand through FillGroup, or from LoadBuiltinWords followed by ResetModel, in that
 * order. Edits run under a RecordLock on the group's guard, taken after the filling has let it go.
 */
#include "manager/model/CProgressTracker.h"
#include "manager/model/CVoiceData.h"
#include "manager/model/LabelRules.h"
#include "manager/session/VoiceValues.h"
#include "support/RecordingLongOperation.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// A group of commands named "C0".."Cn-1" with the given conflicts (VALUE_NONE: none).
void fill(CVoiceGroup& group, const std::vector<int>& conflicts)
{
    RecordLock lock(group.guard);
    QStringList names;
    for (std::size_t k = 0; k < conflicts.size(); ++k)
        names.append(QStringLiteral("C%1").arg(k));
    group.FillGroup(names, int(conflicts.size()));
    group.complete = false;
    for (std::size_t k = 0; k < conflicts.size(); ++k) {
        // One training makes each entry count as trained, which the HasTrainedEntry check below
        // depends on.
        group.entries[k].trainings = 1;
        group.entries[k].conflict = conflicts[k];
        group.entries[k].conflictFlag = conflicts[k] != VALUE_NONE;
    }
}

// Takes no lock itself, so the caller holds the group's guard while the labels are copied.
std::vector<QString> labels(CVoiceGroup& group)
{
    std::vector<QString> out;
    for (int k = 0; k < group.count; ++k)
        out.push_back(group.entries[k].label);
    return out;
}

// An entry with a clear flag yields VALUE_NONE whatever its conflict field still holds, so an old
// index left behind by an edit does not fail a comparison.
std::vector<int> conflicts(CVoiceGroup& group)
{
    std::vector<int> out;
    for (int k = 0; k < group.count; ++k)
        out.push_back(group.entries[k].conflictFlag ? group.entries[k].conflict : VALUE_NONE);
    return out;
}

constexpr int N = VALUE_NONE;
// As an int this is -1, below every entry index, so an edit that shifts or clears indices must
// leave it alone.
constexpr int T = ~0;  // similar to the trigger word

TEST(VoiceGroupTest, InsertingRemovingAndErasingKeepTheConflictsPointingAtTheSameCommands)
{
    struct Case {
        const char* name;
        char operation;  // 'i' insert, 'r' remove, 'e' erase training
        int k;
        std::vector<int> before;
        std::vector<QString> labelsAfter;
        std::vector<int> after;
    };
    // The vectors give each entry's conflict by position. In the first case a new entry at 1 turns
    // conflict 1 into 2 and 2 into 3, while 0 and T stay. In the removal at 1, the entries that
    // pointed at 1 lose their conflict and the one that pointed at 3 now points at 2.
    const Case cases[] = {
        {"insert at k moves conflicts at k and above",
         'i',
         1,
         {1, 0, T, 2},
         {"C0", "", "C1", "C2", "C3"},
         {2, N, 0, T, 3}},
        {"insert at the end", 'i', 3, {2, N, 0}, {"C0", "C1", "C2", ""}, {2, N, 0, N}},
        {"remove clears those equal to k and moves those above down",
         'r',
         1,
         {1, 2, 1, 3, T},
         {"C0", "C2", "C3", "C4"},
         {N, N, 2, T}},
        {"remove the last", 'r', 2, {2, N, 0}, {"C0", "C1"}, {N, N}},
        {"erase clears k and those similar to it", 'e', 0, {1, 0, 0, T}, {"C0", "C1", "C2", "C3"}, {N, N, N, T}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVoiceGroup group;
        fill(group, c.before);
        RecordLock lock(group.guard);
        if (c.operation == 'i')
            group.InsertEntry(c.k);
        else if (c.operation == 'r')
            group.RemoveEntryAt(c.k);
        else
            group.ClearTraining(c.k);
        EXPECT_EQ(labels(group), c.labelsAfter);
        EXPECT_EQ(conflicts(group), c.after);
        if (c.operation == 'i') {
            // A new entry is valid at once but untrained, unlike the entries made by fill, which
            // have one training.
            EXPECT_TRUE(group.entries[c.k].valid);
            EXPECT_EQ(group.entries[c.k].trainings, 0);
        }
    }
}

TEST(VoiceGroupTest, ABusyRecordProbesAsNo)
{
    CVoiceGroup group;
    fill(group, {N, N});
    EXPECT_TRUE(group.IsEntryValid(1));
    EXPECT_TRUE(group.HasTrainedEntry());
    std::thread holder;
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    holder = std::thread([&] {
        RecordLock lock(group.entries[1].guard);
        held = true;
        while (!release)
            std::this_thread::yield();
    });
    // Without this wait the probes could run before the other thread has the guard and find the
    // entry free.
    while (!held)
        std::this_thread::yield();
    // The probes must answer at once: the holder lets go only when release is set further down, so
    // a probe that waited for the guard would hang here.
    EXPECT_FALSE(group.IsEntryValid(1));
    EXPECT_EQ(group.GetEntryTrainings(1), -1);
    EXPECT_TRUE(group.IsEntryValid(0));
    release = true;
    holder.join();
    EXPECT_TRUE(group.IsEntryValid(1));
}

TEST(VoiceDataTest, ResetFillsTheBuiltInGroupsAndWaitsForTheSoundTable)
{
    CVoiceData data;
    data.LoadBuiltinWords(BuiltinWordSets(303));
    data.ResetModel(false);
    EXPECT_EQ(data.groups[17].count, 8);
    EXPECT_EQ(data.groups[17].entries[0].label, "Aktion");
    EXPECT_EQ(data.groups[18].entries[4].label, "Vorwärts");
    EXPECT_EQ(data.groups[19].count, 11);
    EXPECT_EQ(data.groups[kBuiltinTriggerGroup].entries[0].label, "Roboter");
    // Built-in words have -1 here in place of a number of trainings.
    EXPECT_EQ(data.groups[kBuiltinTriggerGroup].entries[0].trainings, -1);
    // The one row is there before the table has been read, so count alone does not tell that the
    // contents are known; read does.
    EXPECT_EQ(data.groups[kSoundTableGroup].count, 1);
    EXPECT_FALSE(data.groups[kSoundTableGroup].read);
    EXPECT_FALSE(data.groups[4].read);
    EXPECT_FALSE(data.CanAddCommand());

    // With true the user groups are taken as read and empty, so commands can be added without a
    // pass over the module.
    data.ResetModel(true);
    EXPECT_TRUE(data.groups[4].read);
    EXPECT_TRUE(data.CanAddCommand());
    EXPECT_TRUE(data.AreAllGroupsFullyRead());

    // Set before the reset, which decides from it whether the sound table gets its row.
    data.soundTablePresent = false;
    data.ResetModel(true);
    EXPECT_EQ(data.groups[kSoundTableGroup].count, 0);
}

TEST(VoiceDataTest, WordSetsFollowTheModuleVersionAndLanguage)
{
    EXPECT_EQ(WordSetMenuFor(0, 3), 303);
    EXPECT_EQ(WordSetMenuFor(0, 4), std::nullopt);
    EXPECT_EQ(WordSetMenuFor(1, 5), 305);
    EXPECT_EQ(WordSetMenuFor(2, 0), std::nullopt);
    EXPECT_EQ(BuiltinLanguages(1).size(), 6);
    EXPECT_TRUE(BuiltinLanguages(2).isEmpty());

    // A version without word-set menus leaves the built-in groups empty.
    CVoiceData data;
    data.LoadBuiltinWords(BuiltinWordSets(kEnglishWordSets));
    // Loading a set first shows that an empty choice drops the words loaded before it.
    data.LoadBuiltinWords(std::nullopt);
    data.ResetModel(false);
    for (int g : {17, 18, 19, kBuiltinTriggerGroup})
        EXPECT_EQ(data.groups[g].count, 0) << g;
}

TEST(VoiceDataTest, LabelsAreUniqueAsTheModuleStoresThem)
{
    CVoiceData data;
    CVoiceGroup& group = data.groups[2];
    {
        // The inner block releases the guard before IsLabelUnique looks at the group.
        RecordLock lock(group.guard);
        group.FillGroup({"LIGHT^B", "DOOR", "OPEN_^C^A"}, 3);
    }
    struct Case {
        const char* text;
        int row;
        bool unique;
    };
    // A row is not compared with itself, so LIGHT1 is fine in row 0, which holds it as LIGHT^B,
    // but not in row 1. DOOR! clashes because only DOOR of it reaches the module form.
    const Case cases[] = {
        {"LIGHT1", 1, false}, {"light1", 1, false},  {"LIGHT1", 0, true}, {"LIGHT2", 1, true},
        {"door", 0, false},   {"OPEN_20", 0, false}, {"DOOR!", 0, false}, {"DOORS", 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(data.IsLabelUnique(2, c.row, c.text), c.unique) << c.text << " in row " << c.row;
    // A group not yet read accepts nothing.
    EXPECT_FALSE(data.IsLabelUnique(3, 0, "ANY"));
}

TEST(LabelRulesTest, CharactersCostsAndTheModuleForm)
{
    struct CharCase {
        QChar typed;
        std::optional<QChar> taken;
    };
    const CharCase chars[] = {{u'a', u'A'},         {u'z', u'Z'},         {u' ', u'_'},
                              {u'-', u'_'},         {u'7', u'7'},         {u'_', u'_'},
                              {u'.', std::nullopt}, {u'ä', std::nullopt}, {u'^', std::nullopt}};
    for (const CharCase& c : chars)
        EXPECT_EQ(FilterLabelChar(c.typed), c.taken) << QString(c.typed).toStdString();

    EXPECT_EQ(LabelCost("ABC_"), 4);
    // A letter or underscore costs one character and a digit two, as it is stored as a caret and a
    // letter: A1 costs 1 + 2 = 3.
    EXPECT_EQ(LabelCost("A1"), 3);
    EXPECT_EQ(LabelCost("0123456789"), 20);

    struct FormCase {
        QString text;
        QByteArray module;
    };
    // The module form ends at the first character it cannot hold, here the space, and after 20
    // characters, which ten digits fill exactly.
    const FormCase forms[] = {{"GO_2", "GO_^C"},
                              {"go", "GO"},
                              {"AB CD", "AB"},
                              {"0123456789", "^A^B^C^D^E^F^G^H^I^J"},
                              {"ABCDEFGHIJKLMNOPQRSTUVW", "ABCDEFGHIJKLMNOPQRST"}};
    for (const FormCase& f : forms) {
        EXPECT_EQ(ToModuleLabel(f.text), f.module) << f.text.toStdString();
        // Only texts the module form keeps whole can come back unchanged; up to ten characters fit
        // even if all are digits.
        if (f.text == f.text.toUpper() && !f.text.contains(' ') && f.text.size() <= 10) {
            EXPECT_EQ(DecodeLabel(QString::fromLatin1(f.module)), f.text);
        }
    }
}

// The tracker's bar as a long operation: the last (position, total) it was shown.
class RecordingBar : public platform::RecordingLongOperation {
public:
    // -1 stands for a bar that has been shown nothing.
    int lastTotal() const { return progress().empty() ? -1 : progress().back().second; }
    int lastPosition() const { return progress().empty() ? -1 : progress().back().first; }
};

TEST(ProgressTrackerTest, RangesOfSeveralThreadsEndWithAFullBar)
{
    CProgressTracker tracker;
    RecordingBar bar;
    tracker.AttachBar(&bar);
    // Nothing to show yet: the bar keeps its idle look instead of a full one.
    EXPECT_TRUE(bar.progress().empty());
    EXPECT_EQ(tracker.total(), 1);
    EXPECT_EQ(tracker.position(), 1);

    const std::uint32_t a = tracker.AddRange(10);
    tracker.Advance(a, 4);
    std::uint32_t b = 0;
    std::thread other([&] {
        b = tracker.AddRange(6);
        tracker.Advance(b, 2);
    });
    // The join also makes b, a plain variable written by the other thread, safe to read here.
    other.join();
    EXPECT_NE(a, b);
    // The total is 1 plus the lengths of the live ranges, 1 + 10 + 6 = 17, and the position 1 plus
    // what is done in them, 1 + 4 + 2 = 7.
    EXPECT_EQ(bar.lastTotal(), 17);
    EXPECT_EQ(bar.lastPosition(), 7);
    tracker.RemoveRange(a);
    const std::uint32_t c = tracker.AddRange(3);
    // The new range must not take the number of b, which is still in use.
    EXPECT_NE(c, b);
    // Range a took its length and its progress with it: 1 + 6 + 3 = 10 and 1 + 2 = 3.
    EXPECT_EQ(bar.lastTotal(), 10);
    EXPECT_EQ(bar.lastPosition(), 3);
    // Neither range was finished; removing them drops the work left, so the bar ends full at 1 of
    // 1.
    tracker.RemoveRange(b);
    tracker.RemoveRange(c);
    EXPECT_EQ(bar.lastTotal(), 1);
    EXPECT_EQ(bar.lastPosition(), 1);
}

}  // namespace
