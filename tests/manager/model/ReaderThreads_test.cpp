#include "manager/model/ReaderFixture.h"
#include "manager/session/VoiceValues.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using modulesim::Command;
using modulesim::Fault;
using readertest::ReaderTest;
using namespace std::chrono_literals;

int commandsWithLetter(const std::vector<std::vector<std::uint8_t>>& commands, char letter)
{
    return int(std::count_if(commands.begin(), commands.end(),
                             [&](const auto& command) { return command[0] == std::uint8_t(letter); }));
}

// The image's entries of group g against the module's commands, as (label, trainings) pairs.
void expectGroupMatches(CVoiceGroup& group, const std::vector<Command>& commands, int g)
{
    RecordLock lock(group.guard);
    ASSERT_TRUE(group.read) << "group " << g;
    ASSERT_EQ(group.count, int(commands.size())) << "group " << g;
    for (int k = 0; k < group.count; ++k) {
        SCOPED_TRACE(testing::Message() << "group " << g << " command " << k);
        EXPECT_TRUE(group.entries[k].valid);
        EXPECT_EQ(group.entries[k].label.toStdString(), commands[k].label);
        EXPECT_EQ(group.entries[k].trainings, commands[k].trainings);
    }
}

TEST_F(ReaderTest, AFullReadFillsTheImageAsTheModuleHoldsIt)
{
    ASSERT_TRUE(connect());
    data->StartReaders(3);
    ASSERT_TRUE(waitForPasses(groupPasses, 1));
    ASSERT_TRUE(waitForPasses(commandPasses, 1));

    const modulesim::ModuleImage module = simulator.image();
    for (int g = 0; g < kUserGroups; ++g)
        expectGroupMatches(group(g), module.groups[g], g);
    EXPECT_EQ(image().total(), 7);
    EXPECT_TRUE(image().AreAllGroupsFullyRead());
    // BACKWARD is similar to FORWARD, LIGHT_ON to the trigger word.
    EXPECT_TRUE(group(1).entries[1].conflictFlag);
    EXPECT_EQ(group(1).entries[1].conflict, 0);
    EXPECT_EQ(group(3).entries[0].conflict, ~0);
    EXPECT_FALSE(group(1).entries[0].conflictFlag);
    // The sound table: the label row and one row a sentence.
    EXPECT_EQ(group(kSoundTableGroup).count, 6);
    EXPECT_EQ(group(kSoundTableGroup).entries[0].label, "DEMO_SOUNDS");
    EXPECT_TRUE(group(kSoundTableGroup).read);
    // The command reader began with the group asked for, and each command was read once.
    const auto commands = simulator.commands();
    const auto firstRead = std::find_if(commands.begin(), commands.end(), [](const auto& c) { return c[0] == 'p'; });
    ASSERT_NE(firstRead, commands.end());
    EXPECT_EQ((*firstRead)[1], sessiontest::v(3));
    EXPECT_EQ(commandsWithLetter(commands, 'p'), 7);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(data->progressTracker()->total(), 1);
    EXPECT_EQ(data->progressTracker()->position(), 1);
}

TEST_F(ReaderTest, ADisconnectInThePassStopsAfterTheExchangeInHand)
{
    simulator.setImage(readertest::fullImage(2, 32));
    simulator.addFault(Fault::delay('p', 20, -1));
    ASSERT_TRUE(connect());
    data->StartReaders(1);
    ASSERT_TRUE(waitForPasses(groupPasses, 1));
    const std::size_t before = simulator.commands().size();
    ASSERT_TRUE(simulator.waitForCommands(before + 3, 5000));

    const std::size_t atStop = simulator.commands().size();
    data->DisconnectModule();
    EXPECT_EQ(data->voiceModule().currentProxy(), nullptr);
    EXPECT_FALSE(data->commandReader().IsRunning());
    // At most the read in hand, then the two bytes that leave control mode.
    const auto commands = simulator.commands();
    const std::vector<std::vector<std::uint8_t>> after(commands.begin() + long(atStop), commands.end());
    EXPECT_LE(commandsWithLetter(after, 'p'), 1);
    EXPECT_EQ(commandsWithLetter(after, 'b'), 2);
    EXPECT_FALSE(image().IsGroupFullyRead(2));
    EXPECT_EQ(data->progressTracker()->total(), 1);
    EXPECT_TRUE(ui.messages().empty());

    // Connecting again starts from a fresh image and reads it through.
    simulator.clearFaults();
    ASSERT_TRUE(connect());
    data->StartReaders(1);
    ASSERT_TRUE(waitForPasses(commandPasses, 2));
    EXPECT_TRUE(image().AreAllGroupsFullyRead());
}

// Holds the module's reply to the first read of a group at or past an index, until released, so that a
// change can be made while the reader has that read in hand.
class ReadGate {
public:
    ReadGate(int group, modulesim::ModuleSimulator& simulator) : m_group(group), m_simulator(simulator)
    {
        m_simulator.setObserver([this](const std::vector<std::uint8_t>& command, const modulesim::Reply&) {
            if (command[0] != 'p' || command.size() < 3 || command[1] != sessiontest::v(m_group))
                return;
            std::unique_lock lock(m_mutex);
            if (m_fromIndex < 0 || command[2] < sessiontest::v(m_fromIndex))
                return;
            m_fromIndex = -1;
            m_held = true;
            m_changed.notify_all();
            // Bounded only so that a failed test ends instead of hanging the simulator.
            m_changed.wait_for(lock, 20s, [&] { return !m_held; });
            m_held = false;
        });
    }

    ~ReadGate()
    {
        m_simulator.setObserver(nullptr);
        release();
    }

    void arm(int fromIndex)
    {
        std::lock_guard lock(m_mutex);
        m_fromIndex = fromIndex;
    }

    bool waitUntilHeld()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 20s, [&] { return m_held; });
    }

    void release()
    {
        std::lock_guard lock(m_mutex);
        m_held = false;
        m_changed.notify_all();
    }

private:
    const int m_group;
    modulesim::ModuleSimulator& m_simulator;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_fromIndex = -1;
    bool m_held = false;
};

TEST_F(ReaderTest, InsertingAndRemovingInTheGroupBeingReadLeavesNoEntryShifted)
{
    simulator.setImage(readertest::fullImage(1, 26));
    ReadGate gate(1, simulator);
    ASSERT_TRUE(connect());
    // Commands are added once every count is known, as the window allows.
    data->groupReader().StartReader();
    data->groupReader().RequestGroupRead();
    ASSERT_TRUE(waitForPasses(groupPasses, 1));
    struct Change {
        bool insert;
        int index;
        int whileReading;  // the reader has the read of this entry in hand, at or after the change's place
    };
    const Change changes[] = {{true, 2, 3},   {false, 0, 5}, {true, 9, 9},
                              {false, 3, 12}, {true, 15, 16}, {false, 20, 20}};
    gate.arm(changes[0].whileReading);
    data->commandReader().StartReader();
    data->commandReader().RequestCommandRead(1);
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        const Change& change = changes[i];
        SCOPED_TRACE(testing::Message() << "change " << i);
        ASSERT_TRUE(gate.waitUntilHeld());
        // The change takes the group, then waits for the session the held read keeps; the reader, its
        // read let go, waits for the group until the change is done, so it is still in group 1 after it.
        std::atomic<bool> done{false};
        std::thread user([&] {
            done = change.insert ? image().CreateEntry(data->voiceModule(), 1, change.index)
                                 : image().RemoveEntry(data->voiceModule(), 1, change.index);
        });
        const bool changeWaits = QTest::qWaitFor([&] { return group(1).guard.isBusy(); }, 5000);
        if (i + 1 < std::size(changes))
            gate.arm(changes[i + 1].whileReading);
        gate.release();
        user.join();
        ASSERT_TRUE(changeWaits);
        EXPECT_TRUE(done);
    }
    // Entries inserted behind the reader are left to the next pass.
    data->commandReader().RequestCommandRead(1);
    ASSERT_TRUE(waitForPasses(commandPasses, 2));

    expectGroupMatches(group(1), simulator.image().groups[1], 1);
    EXPECT_EQ(image().total(), 26);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(ReaderTest, AReadOverlappedByAnInsertionStoresNothingAndIsDoneAgain)
{
    simulator.setImage(readertest::fullImage(1, 4));
    ASSERT_TRUE(connect());
    CVoiceModule& module = data->voiceModule();
    ASSERT_EQ(image().ReadGroupCount(module, 1), 4);

    // A slow exchange holds the session; the read of command 2 waits for it with the entry in hand, and
    // an insertion at the front waits for it too, with the group in hand.
    simulator.addFault(Fault::delay('c', 150));
    const std::size_t before = simulator.commands().size();
    std::thread slow([&] {
        int count = 0;
        module.ReadCommandCount(2, count);
    });
    ASSERT_TRUE(simulator.waitForCommands(before + 1, 5000));
    std::atomic<CVoiceData::EntryRead> read{CVoiceData::EntryRead::Done};
    std::thread reader([&] { read = image().ReadCommandEntry(module, 1, 2); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return group(1).entries[2].guard.isBusy(); }, 5000));
    std::atomic<bool> created{false};
    std::thread user([&] { created = image().CreateEntry(module, 1, 0); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return group(1).guard.isBusy(); }, 5000));
    slow.join();
    reader.join();
    user.join();

    ASSERT_TRUE(created);
    EXPECT_EQ(read, CVoiceData::EntryRead::Shifted);
    for (int k = 0; k < group(1).count; ++k)
        ASSERT_EQ(image().ReadCommandEntry(module, 1, k), CVoiceData::EntryRead::Done);
    expectGroupMatches(group(1), simulator.image().groups[1], 1);
}

TEST_F(ReaderTest, ACommandAddedAfterTheMaskWasReadIsKept)
{
    simulator.modifyImage([](modulesim::ModuleImage& module) {
        for (auto& commands : module.groups)
            commands.clear();
    });
    ASSERT_TRUE(connect());
    // As after Reset All: every group read and empty; the group pass reads the mask and the sound table.
    image().ResetModel(true);
    simulator.addFault(Fault::delay('h', 200));
    simulator.clearLog();
    data->groupReader().StartReader();
    data->groupReader().RequestGroupRead();
    ASSERT_TRUE(simulator.waitForCommands(2, 5000));  // "m", then "h" in hand

    ASSERT_TRUE(image().CreateEntry(data->voiceModule(), 5, 0));
    ASSERT_TRUE(waitForPasses(groupPasses, 1));
    EXPECT_EQ(group(5).count, 1);
    EXPECT_TRUE(group(5).entries[0].valid);
    EXPECT_EQ(image().total(), 1);
}

TEST_F(ReaderTest, ACountOutsideAGroupsRoomIsTakenAsNone)
{
    // The counts of groups 1 and 3 come as no group can hold.
    simulator.addFault(Fault::replace('c', modulesim::Reply{'c', {33}}).after(1));
    simulator.addFault(Fault::replace('c', modulesim::Reply{'c', {-1}}).after(1));
    ASSERT_TRUE(connect());
    data->StartReaders(-1);
    ASSERT_TRUE(waitForPasses(groupPasses, 1));

    EXPECT_TRUE(ui.messages().empty());
    int readGroups = 0;
    for (int g = 0; g < kUserGroups; ++g)
        readGroups += group(g).read ? 1 : 0;
    EXPECT_EQ(readGroups, kUserGroups);
    EXPECT_EQ(group(1).count, 0);
    EXPECT_EQ(group(3).count, 0);
    EXPECT_EQ(image().total(), 2);
    // Every module group is read, so Add is offered.
    EXPECT_TRUE(image().CanAddCommand());
}

// The silent read waits its whole reply time-out; the simulator answers every other read at once.
class SilentModuleReaderTest : public ReaderTest {
protected:
    SilentModuleReaderTest() { timing.replyUnit = 5ms; }
};

TEST_F(SilentModuleReaderTest, AModuleThatFallsSilentEndsThePassWithOneError)
{
    simulator.setImage(readertest::fullImage(3, 8));
    ASSERT_TRUE(connect());
    simulator.addFault(Fault::silence('p', -1).after(4));
    data->StartReaders(1);
    ASSERT_TRUE(waitForPasses(commandPasses, 1));
    ASSERT_TRUE(waitForPasses(groupPasses, 1));

    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text.section('\n', 0, 0), "Could not read command 4 of group 1.");
    EXPECT_EQ(commandsWithLetter(simulator.commands(), 'p'), 5);
    // The entry whose read failed stays unread; the bar is full again.
    EXPECT_FALSE(group(1).IsEntryValid(4));
    EXPECT_TRUE(group(1).IsEntryValid(3));
    EXPECT_EQ(data->progressTracker()->total(), 1);
    EXPECT_EQ(data->progressTracker()->position(), 1);

    // The next request reads the rest.
    simulator.clearFaults();
    data->commandReader().RequestCommandRead(1);
    ASSERT_TRUE(waitForPasses(commandPasses, 2));
    EXPECT_TRUE(image().AreAllGroupsFullyRead());
}

TEST_F(ReaderTest, ANewRequestEndsThePassAndStartsFromTheGroupAsked)
{
    simulator.setImage(readertest::fullImage(6, 6));
    simulator.addFault(Fault::delay('p', 20, -1));
    ASSERT_TRUE(connect());
    data->StartReaders(1);
    // The request comes while the command pass is under way (the group pass may still run beside it).
    const auto entryReads = [&] {
        const auto commands = simulator.commands();
        return std::count_if(commands.begin(), commands.end(), [](const auto& command) { return command[0] == 'p'; });
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return entryReads() >= 2; }, 5000));
    simulator.clearLog();
    data->commandReader().RequestCommandRead(5);
    // The slow reads only let the request come mid-pass; the read in hand still comes late.
    simulator.clearFaults();
    ASSERT_TRUE(waitForPasses(commandPasses, 2));

    std::vector<int> groupsRead;
    for (const auto& command : simulator.commands())
        if (command[0] == 'p' && (groupsRead.empty() || groupsRead.back() != command[1] - 0x41))
            groupsRead.push_back(command[1] - 0x41);
    ASSERT_GE(groupsRead.size(), 2u);
    // At most the read in hand of group 1, then from group 5 on, round to the groups left.
    const auto five = std::find(groupsRead.begin(), groupsRead.end(), 5);
    ASSERT_NE(five, groupsRead.end());
    EXPECT_LE(five - groupsRead.begin(), 1);
    // Then group 6, and round to the groups of 1 to 4 not yet read.
    const std::vector<int> rest(five, groupsRead.end());
    ASSERT_GE(rest.size(), 3u);
    EXPECT_EQ(rest[1], 6);
    EXPECT_TRUE(std::is_sorted(rest.begin() + 2, rest.end()));
    EXPECT_EQ(rest.back(), 4);
    ASSERT_TRUE(waitForPasses(groupPasses, 1));
    EXPECT_TRUE(image().AreAllGroupsFullyRead());
}

TEST_F(ReaderTest, WithoutAConnectionRequestsOnlySetFlags)
{
    data->commandReader().RequestCommandRead(2);
    data->groupReader().RequestGroupRead();
    EXPECT_FALSE(data->groupReader().IsRunning());
    EXPECT_TRUE(simulator.commands().empty());
    EXPECT_EQ(groupPasses.passes(), 0);
}

}  // namespace
