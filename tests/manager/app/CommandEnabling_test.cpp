// Which of the main window's commands can be used, for each rule of the enabling.

#include "ModuleFixture.h"
#include "manager/app/CommandEnabling.h"
#include "support/EnablingFields.h"

#include <QStringList>
#include <functional>
#include <latch>
#include <thread>

using namespace apptest;

namespace {

// Names come out in the order EnablingFields yields them, and only for fields that are true. The
// joined text is compared as a whole, so the expected lists in the tests must keep that same
// order.
QStringList enabledNames(const CommandEnabling& e)
{
    QStringList names;
    for (const auto& [name, enabled] : EnablingFields(e))
        if (enabled)
            names.append(QString::fromLatin1(name));
    return names;
}

// Starts from the sample module and replaces group g alone, so the commands of the other groups
// still count. withGroup(1, 32) keeps the four commands outside group 1 and ends at 36 in all,
// which is why even the empty group 2 takes no more. With the default of 0 trainings the whole
// group is untrained.
modulesim::ModuleImage withGroup(int g, int commands, int trainings = 0)
{
    modulesim::ModuleImage image = modulesim::ModuleImage::sample();
    image.groups[g].clear();
    for (int k = 0; k < commands; ++k)
        image.groups[g].push_back(modulesim::Command{"C", trainings, modulesim::Command::Conflict::None, 0});
    return image;
}

// The sample module: group 0 holds one trained command, group 1 three (trained 1, 2 and 0 times), group 3
// two, group 16 one; seven in all, and a sound table of five sentences.
struct Row {
    const char* name;
    // In order: connected, module version (-1 when not read), selected group, selected command (-1
    // for none).
    ManagerWindowState state;
    const char* enabled;  // the enabled commands, blank-separated
    // A null function also stands for the sample. Rows that need only a change pass nullptr here
    // to reach the next member by position.
    std::function<modulesim::ModuleImage()> image = [] { return modulesim::ModuleImage::sample(); };
    // Runs after the image is loaded and edits the application's own data, which is how a row
    // marks a group or command as not read.
    std::function<void(CVoiceData&)> change = [](CVoiceData&) {};
};

class CommandEnablingTest : public ModuleTest {};

TEST_F(CommandEnablingTest, EveryCommandIsEnabledExactlyWhenItsRuleHolds)
{
    // The selection indexes the sample: {true, 1, 1, 0} is group 1's first command, trained once,
    // so eraseTraining is expected, while index 2 there is untrained and gives trainCommand
    // instead. playSound needs group 20, a selected sentence and version 1: index -1 or version 0
    // each drop it.
    const std::vector<Row> rows = {
        {"disconnected", {false, 1, 1, 0}, "connect port language updateSoundTable"},
        {"trained command of a user group",
         {true, 1, 1, 0},
         "disconnect generateCode addCommand insertCommand removeCommand renameCommand eraseTraining testGroup "
         "resetAll setLanguage"},
        {"untrained command of a user group",
         {true, 1, 1, 2},
         "disconnect generateCode addCommand insertCommand removeCommand renameCommand trainCommand testGroup "
         "resetAll setLanguage"},
        {"no command selected", {true, 1, 1, -1}, "disconnect generateCode addCommand testGroup resetAll setLanguage"},
        {"no group selected", {true, 1, -1, -1}, "disconnect generateCode resetAll setLanguage"},
        {"an empty user group tests nothing",
         {true, 1, 2, -1},
         "disconnect generateCode addCommand resetAll setLanguage"},
        {"a user group without training tests nothing",
         {true, 1, 1, 2},
         "disconnect generateCode addCommand insertCommand removeCommand renameCommand trainCommand resetAll "
         "setLanguage",
         [] { return withGroup(1, 3); }},
        {"trigger group holding its command, built-in trigger word selected",
         {true, 1, 0, -1},
         "disconnect generateCode testGroup resetAll setLanguage"},
        {"empty trigger group takes one",
         {true, 1, 0, -1},
         "disconnect generateCode addCommand testGroup resetAll setLanguage",
         [] { return withGroup(0, 0); }},
        {"password group below five",
         {true, 1, 16, 0},
         "disconnect generateCode addCommand insertCommand removeCommand renameCommand eraseTraining testGroup "
         "resetAll setLanguage"},
        {"password group of five",
         {true, 1, 16, 0},
         "disconnect generateCode removeCommand renameCommand trainCommand resetAll setLanguage",
         [] { return withGroup(16, 5); }},
        {"password group not read yet",
         {true, 1, 16, -1},
         "disconnect addCommand resetAll setLanguage",
         nullptr,
         [](CVoiceData& data) { data.groups[16].read = false; }},
        {"module full",
         {true, 1, 2, -1},
         "disconnect generateCode resetAll setLanguage",
         [] { return withGroup(1, 32); }},
        {"module full, its command selected",
         {true, 1, 1, 4},
         "disconnect generateCode removeCommand renameCommand trainCommand resetAll setLanguage",
         [] { return withGroup(1, 32); }},
        {"another group not read",
         {true, 1, 1, 2},
         "disconnect removeCommand renameCommand trainCommand testGroup resetAll setLanguage",
         nullptr,
         [](CVoiceData& data) { data.groups[5].read = false; }},
        {"command not read",
         {true, 1, 1, 2},
         "disconnect addCommand insertCommand removeCommand testGroup resetAll "
         "setLanguage",
         nullptr,
         [](CVoiceData& data) { data.groups[1].entries[2].valid = false; }},
        {"another command of the group not read",
         {true, 1, 1, 2},
         "disconnect addCommand insertCommand removeCommand trainCommand testGroup resetAll setLanguage",
         nullptr,
         [](CVoiceData& data) { data.groups[1].entries[0].valid = false; }},
        {"word set", {true, 1, 17, 0}, "disconnect generateCode testGroup resetAll setLanguage"},
        {"sentence selected", {true, 1, 20, 2}, "disconnect generateCode testGroup resetAll playSound setLanguage"},
        {"sentence list without a selection",
         {true, 1, 20, -1},
         "disconnect generateCode testGroup resetAll setLanguage"},
        {"sentences of a version 0 module", {true, 0, 20, 2}, "disconnect generateCode testGroup resetAll setLanguage"},
        {"version not read", {true, -1, 17, 0}, "disconnect generateCode testGroup resetAll"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Loaded anew for each row. Rows that follow one clearing a read or valid flag expect
        // generateCode again, so they rely on this load to bring the flags back.
        loadImage(row.image ? row.image() : modulesim::ModuleImage::sample());
        if (row.change)
            row.change(data().voiceData());
        const CommandEnabling e = ComputeEnabling(row.state, data().voiceData());
        // Comparing the whole list catches a command wrongly enabled as well as one missing.
        EXPECT_EQ(enabledNames(e).join(u' '), QString::fromLatin1(row.enabled));
    }
}

TEST_F(CommandEnablingTest, ARecordAReaderHoldsCountsAsNotReadUntilItIsFree)
{
    const ManagerWindowState state{true, 1, 1, 0};
    CVoiceCommand& entry = group(1).entries[0];
    {
        // The lock is held by the thread that calls ComputeEnabling, so the call has to return
        // without waiting for the record.
        RecordLock hold(entry.guard);
        const CommandEnabling e = ComputeEnabling(state, data().voiceData());
        EXPECT_FALSE(e.renameCommand);
        EXPECT_FALSE(e.eraseTraining);
        EXPECT_FALSE(e.trainCommand);
        EXPECT_FALSE(e.generateCode);
        // Removing does not depend on the record's contents, so it stays enabled, as in the
        // "command not read" row.
        EXPECT_TRUE(e.removeCommand);
    }
    // Nothing is reloaded here: freeing the record is enough to make its label and training count
    // usable again.
    const CommandEnabling e = ComputeEnabling(state, data().voiceData());
    EXPECT_TRUE(e.renameCommand);
    EXPECT_TRUE(e.eraseTraining);

    // The selected group held by another thread (a reader, or a command listening for seconds) is not
    // waited for: it counts as not read.
    std::latch held(1);
    // Two latches fix the order: held reports that the group is locked, release keeps it locked
    // until the enabling has been computed.
    std::latch release(1);
    std::thread holder([&] {
        RecordLock hold(group(1).guard);
        held.count_down();
        release.wait();
    });
    // Without this wait the enabling could be computed before the other thread has the lock, and
    // the group would look readable.
    held.wait();
    const CommandEnabling whileHeld = ComputeEnabling(state, data().voiceData());
    // Must come before the join: the holder waits for this latch, so joining first would never
    // return.
    release.count_down();
    holder.join();
    // The same state with the group free also enables generateCode, addCommand, insertCommand,
    // renameCommand, eraseTraining and testGroup; these all need the group's contents.
    EXPECT_EQ(enabledNames(whileHeld).join(u' '), "disconnect removeCommand resetAll setLanguage");
}

}  // namespace
