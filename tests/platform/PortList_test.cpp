/*
 * Checks how port names are ordered, where extra ports come from, and how ports are listed and
 * watched. ComparePortNames is tested first, by pairs and then as a consistent order, because
 * AddPortSorted can only give one stable list if that holds. The listing and watching tests use
 * plain files in a temporary folder as ports, so they need no serial hardware, and they allow for
 * ports the machine itself may have.
 */
#include "platform/CSerial.h"
#include "platform/PortList.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>

#include "support/ScopedEnv.h"
#include <algorithm>
#include <random>

using platform::AddPortSorted;
using platform::ComparePortNames;

namespace {

// Brings a comparison result down to -1, 0 or 1, so the tests depend on its sign and not on its
// size.
int sign(int value) { return (value > 0) - (value < 0); }

// Opening for writing is enough to create an empty file, and the QFile closes it on return. A file
// already there would be emptied.
bool touch(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

TEST(ComparePortNames, NaturalOrder)
{
    struct Row {
        const char* a;
        const char* b;
        int expected;
    };
    // Runs of digits compare by value, so 2 comes before 10 although the character '1' sorts
    // before '2'. Leading zeros only break a tie: in "COM01x" and "COM1y" the letters decide
    // first. "A01B1" and "A1B01" tie in both runs and are equally long, so neither value nor total
    // length can tell them apart.
    const Row rows[] = {
        {"COM2", "COM10", -1},
        {"COM1", "COM1A", -1},
        {"COM1", "COM1", 0},
        {"COM9", "COM9", 0},
        {"ttyS0", "ttyUSB0", -1},
        {"ttyUSB2", "ttyUSB10", -1},
        {"ttyACM0", "ttyS0", -1},
        {"COM", "COM1", -1},
        {"/dev/pts/3", "ttyS0", -1},
        // Leading zeros: equal values, the name with fewer digits first, and both ways alike.
        {"COM1", "COM01", -1},
        {"COM1x", "COM01x", -1},
        {"COM01x", "COM1y", -1},
        // Each name moves past its own run, so the rest lines up.
        {"COM001A", "COM1B", -1},
        // Runs too long for any integer.
        {"COM99999999999999999999", "COM100000000000000000000", -1},
        {"COM123456789012345678901", "COM123456789012345678902", -1},
        // Distinct names never merge.
        {"A01B1", "A1B01", -1},
    };
    for (const Row& row : rows) {
        const QString a = QString::fromLatin1(row.a);
        const QString b = QString::fromLatin1(row.b);
        EXPECT_EQ(sign(ComparePortNames(a, b)), row.expected) << row.a << " vs " << row.b;
        // The swapped call must give the opposite sign, so that the result does not depend on
        // which name is passed first.
        EXPECT_EQ(sign(ComparePortNames(b, a)), -row.expected) << row.b << " vs " << row.a;
    }
}

TEST(ComparePortNames, IsAConsistentOrderOverAwkwardNames)
{
    const QStringList names = {"COM1", "COM01", "COM001", "COM1x", "COM01x",     "COM1y",      "COM10", "COM2",
                               "COM",  "COMx",  "COM0",   "COM00", "ttyS1",      "ttyS01a",    "A01B1", "A1B01",
                               "1",    "01",    "x1",     "x01",   "/dev/pts/2", "/dev/pts/10"};
    // Goes through all pairs and triples of the 22 names, 10648 triples in all. Zero is allowed
    // only for identical names, swapping must flip the sign, and the order must carry over from a
    // to c. std::sort below has undefined behaviour with a comparison that breaks these rules.
    for (const QString& a : names) {
        EXPECT_EQ(ComparePortNames(a, a), 0);
        for (const QString& b : names) {
            if (a != b) {
                EXPECT_NE(ComparePortNames(a, b), 0) << qPrintable(a) << " " << qPrintable(b);
            }
            EXPECT_EQ(sign(ComparePortNames(a, b)), -sign(ComparePortNames(b, a)));
            for (const QString& c : names) {
                if (ComparePortNames(a, b) < 0 && ComparePortNames(b, c) < 0) {
                    EXPECT_LT(ComparePortNames(a, c), 0)
                        << qPrintable(a) << " " << qPrintable(b) << " " << qPrintable(c);
                }
            }
        }
    }

    // So sorted insertion gives the same list whatever order the ports come in.
    QStringList expected = names;
    std::sort(expected.begin(), expected.end(),
              [](const QString& a, const QString& b) { return ComparePortNames(a, b) < 0; });
    // A fixed seed, so a failing order comes back on the next run of the same build.
    std::mt19937 random(7);
    QStringList shuffled = names;
    for (int round = 0; round < 20; ++round) {
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        QStringList list;
        for (const QString& name : shuffled)
            AddPortSorted(list, name);
        // Checked against std::sort, which reaches the order without AddPortSorted.
        EXPECT_EQ(list, expected);
    }
}

TEST(AddPortSorted, InsertsInOrderAndDropsRepeats)
{
    QStringList list;
    EXPECT_TRUE(AddPortSorted(list, "COM10"));
    EXPECT_TRUE(AddPortSorted(list, "COM2"));
    // A repeat returns false and leaves the list as it was, which the final comparison confirms.
    EXPECT_FALSE(AddPortSorted(list, "COM2"));
    EXPECT_TRUE(AddPortSorted(list, "COM1"));
    EXPECT_EQ(list, QStringList({"COM1", "COM2", "COM10"}));
}

TEST(ExtraPorts, ComeFromTheEnvironmentThenTheSetting)
{
    // The value is split at colons, blanks are trimmed, and empty parts and repeats are dropped,
    // which leaves /tmp/a and /tmp/b. The setting then adds only /tmp/c, since its /tmp/b is
    // already there.
    ScopedEnv env(platform::kExtraPortsVariable, "/tmp/a: /tmp/b::/tmp/a");
    EXPECT_EQ(platform::ExtraPortPaths("/tmp/c:/tmp/b"), QStringList({"/tmp/a", "/tmp/b", "/tmp/c"}));
    // An empty variable must give an empty list, not a list with one empty path.
    ScopedEnv none(platform::kExtraPortsVariable, "");
    EXPECT_EQ(platform::ExtraPortPaths(), QStringList());
}

TEST(ExtraPorts, ADeviceDirectlyUnderDevIsListedByItsShortName)
{
    EXPECT_EQ(platform::PortNameForPath("/dev/ttyUSB0"), "ttyUSB0");
    // One level deeper than /dev keeps the full path, as does a path elsewhere.
    EXPECT_EQ(platform::PortNameForPath("/dev/pts/4"), "/dev/pts/4");
    EXPECT_EQ(platform::PortNameForPath("/tmp/ttyV0"), "/tmp/ttyV0");
}

TEST(EnumSerialPorts, ListsExistingExtraPathsAfterTheSystemPorts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString present = dir.filePath("ttyV0");
    ASSERT_TRUE(touch(present));
    const QString missing = dir.filePath("ttyV1");

    QStringList names;
    EXPECT_TRUE(platform::EnumSerialPorts(
        [&](const platform::SerialPortRecord& record) {
            names.append(record.portName);
            return true;
        },
        {present, missing}));
    EXPECT_TRUE(names.contains(present));
    EXPECT_FALSE(names.contains(missing));
    // Ports of the machine may come first, so only the last place is certain.
    EXPECT_EQ(names.last(), present);

    // The callback can stop the walk.
    int calls = 0;
    // Stopping early still counts as success, and the count stays at 1 even if the machine has
    // ports of its own.
    EXPECT_TRUE(platform::EnumSerialPorts(
        [&](const platform::SerialPortRecord&) {
            ++calls;
            return false;
        },
        {present}));
    EXPECT_EQ(calls, 1);

    EXPECT_FALSE(platform::EnumSerialPorts(nullptr));
    EXPECT_EQ(platform::lastError(), platform::CSerial::ErrorInvalidParameter);
}

TEST(PortWatcher, ReportsANewVirtualPortAboutASecondLater)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("ttyV0");
    platform::PortWatcher watcher;
    // Set while the file does not exist yet, so that its creation is a change.
    watcher.setExtraPaths({path});
    QSignalSpy spy(&watcher, &platform::PortWatcher::portsChanged);

    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(touch(path));
    ASSERT_TRUE(spy.wait(10000));
    // The clock starts before the file is made, so it covers the whole delay; 900 rather than 1000
    // leaves room for a timer that fires a little early. The 10000 above is only the limit of the
    // wait.
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_EQ(spy.count(), 1);
}

TEST(PortWatcher, ReportsOnlyChangesOfTheSetOfPorts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("ttyV0");
    ASSERT_TRUE(touch(path));
    constexpr int kDelayMs = 20;
    platform::PortWatcher watcher(nullptr, kDelayMs);
    watcher.setExtraPaths({path});
    QSignalSpy spy(&watcher, &platform::PortWatcher::portsChanged);

    // A device event that leaves the set of ports as it was reports nothing; the watcher's shorter timer
    // fires before the wait's own.
    watcher.deviceChanged();
    EXPECT_FALSE(spy.wait(kDelayMs * 3));
    EXPECT_EQ(spy.count(), 0);

    // Removing it is a change.
    ASSERT_TRUE(QFile::remove(path));
    // No deviceChanged call comes before this, so the watcher has to notice the removal by itself.
    EXPECT_TRUE(spy.wait(10000));
    EXPECT_EQ(spy.count(), 1);
}

}  // namespace
