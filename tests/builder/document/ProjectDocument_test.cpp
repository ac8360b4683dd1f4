#include "builder/document/ProjectDocument.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <utility>
#include <vector>

namespace {

SoundEntry sound(const QString& label, Flag checked = kFlagFalse)
{
    SoundEntry entry;
    entry.LabelName = label;
    entry.Checked = checked;
    return entry;
}

// Every change a document tells, in order.
struct Told {
    std::vector<std::pair<ProjectChange, int>> changes;
    void listenTo(ProjectDocument& project)
    {
        project.addListener([this](ProjectChange change, int index) { changes.emplace_back(change, index); });
    }
    std::vector<int> sounds() const
    {
        std::vector<int> indexes;
        for (const auto& [change, index] : changes)
            if (change == ProjectChange::Sound)
                indexes.push_back(index);
        return indexes;
    }
};

// A project of two sounds, saved and built.
ProjectDocument savedProject()
{
    ProjectRecords records;
    records.Sounds.append(sound(QStringLiteral("A")));
    records.Sounds.append(sound(QStringLiteral("B")));
    ProjectDocument project;
    project.replace(QStringLiteral("/p/demo.vtp"), records);
    project.markBuilt();
    return project;
}

}  // namespace

// The handle is the only way to a sound's fields: an edit marks the project, a note does not, and either is
// told once, when the handle goes, so a listener reads the sound as it ends up.
TEST(ProjectDocument, ASoundsHandleTellsOnceWhenItGoesAndOnlyAnEditMarksTheProject)
{
    for (const bool edit : {true, false}) {
        SCOPED_TRACE(edit ? "edit" : "note");
        ProjectDocument project = savedProject();
        Told told;
        told.listenTo(project);
        QString seen;
        project.addListener([&](ProjectChange change, int index) {
            if (change == ProjectChange::Sound)
                seen = project.SoundList()[index].Comment;
        });
        {
            const SoundEdit handle = edit ? project.editSound(2) : project.noteSound(2);
            handle->Comment = QStringLiteral("first");
            handle->Comment += QStringLiteral(" and second");
            EXPECT_TRUE(told.sounds().empty());
        }
        EXPECT_EQ(told.sounds(), std::vector<int>{2});
        EXPECT_EQ(seen, QStringLiteral("first and second"));
        EXPECT_EQ(isSet(project.ProjectModified()), edit);
        EXPECT_EQ(isSet(project.BuildOutOfDate()), edit);
    }

    // A handle handed on (as from a helper) is told once, by the handle it was moved to.
    ProjectDocument project = savedProject();
    Told told;
    told.listenTo(project);
    {
        SoundEdit first = project.noteSound(1);
        first->Version = 3;
        const SoundEdit moved = std::move(first);
    }
    EXPECT_EQ(told.sounds(), std::vector<int>{1});
}

// A copy carries the project's data but not its listeners, so the original's list is never redrawn from a copy;
// assigning to a project tells its own listeners of the whole change.
TEST(ProjectDocument, ACopyHasTheDataButNotTheListenersAndAStoppedListenerHearsNothing)
{
    ProjectDocument project = savedProject();
    Told told;
    told.listenTo(project);
    ProjectDocument copy = project;
    copy.editSound(1)->Comment = QStringLiteral("in the copy");
    EXPECT_TRUE(told.changes.empty());
    EXPECT_EQ(project.SoundList()[1].Comment, QString());
    EXPECT_EQ(copy.SoundList().upperBound(), 2);

    project = copy;
    EXPECT_EQ(project.SoundList()[1].Comment, QStringLiteral("in the copy"));
    EXPECT_FALSE(told.changes.empty());

    Told later;
    const int id = project.addListener([&](ProjectChange change, int index) { later.changes.emplace_back(change, index); });
    project.removeListener(id);
    project.noteSound(2)->Version = 1;
    EXPECT_TRUE(later.changes.empty());
}

TEST(ProjectDocument, AReplacedProjectIsSavedButNotBuilt)
{
    ProjectDocument project = savedProject();
    Told told;
    told.listenTo(project);
    project.markModified();
    ProjectRecords records;
    records.Sounds.append(sound(QStringLiteral("C")));
    records.NextHandle = 40;
    project.replace(QStringLiteral("/q/other.vtp"), records);
    EXPECT_EQ(project.ProjectPath(), QStringLiteral("/q/other.vtp"));
    EXPECT_EQ(project.SoundList().upperBound(), 1);
    EXPECT_EQ(project.NextHandle(), 40);
    EXPECT_FALSE(isSet(project.ProjectModified()));
    EXPECT_TRUE(isSet(project.BuildOutOfDate()));
    EXPECT_NE(std::find(told.changes.begin(), told.changes.end(), std::pair(ProjectChange::SoundList, 0)),
              told.changes.end());
}

// The label's sound chosen for the build stays the chosen one, whichever way a sound of the same label comes.
TEST(ProjectDocument, OneSoundOfALabelIsCheckedWhicheverWayTheOthersCome)
{
    ProjectDocument project = savedProject();
    Told told;
    told.listenTo(project);
    project.checkSound(1);
    project.insertLabelledSound(1, sound(QStringLiteral("A"), kFlagTrue));
    EXPECT_FALSE(isSet(project.SoundList()[1].Checked));
    EXPECT_TRUE(isSet(project.SoundList()[2].Checked));
    EXPECT_EQ(project.SoundList()[1].SubLabel, 2);
    EXPECT_EQ(project.SoundList()[2].SubLabel, 1);

    const int added = project.appendLabelledSound(sound(QStringLiteral("A")), QStringLiteral("A"));
    EXPECT_FALSE(isSet(project.SoundList()[added].Checked));
    EXPECT_EQ(project.SoundList()[added].SubLabel, 3);

    EXPECT_EQ(project.checkSound(added), std::vector<int>{2});
    EXPECT_TRUE(isSet(project.SoundList()[added].Checked));
    EXPECT_TRUE(isSet(project.ProjectModified()));

    // The last holder but one goes: the one left holds the label alone, without a number.
    project.removeSound(added);
    project.removeSound(1);
    EXPECT_EQ(project.SoundList()[1].LabelName, QStringLiteral("A"));
    EXPECT_EQ(project.SoundList()[1].SubLabel, 0);
}

// The Move and Check commands mark the project whatever they find to do, as the user asked for a change.
TEST(ProjectDocument, AMoveOrACheckMarksTheProjectEvenWhenItChangesNothing)
{
    struct Row {
        const char* name;
        std::function<void(ProjectDocument&)> edit;
        QStringList order;
    };
    const Row rows[] = {
        {"the second sound up", [](ProjectDocument& p) { p.moveSound(2, 1); }, {"B", "A"}},
        {"the first sound up", [](ProjectDocument& p) { p.moveSound(1, 0); }, {"A", "B"}},
        {"the last sound down", [](ProjectDocument& p) { p.moveSound(2, 3); }, {"A", "B"}},
        {"a check of no sound", [](ProjectDocument& p) { p.checkSounds({}); }, {"A", "B"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ProjectDocument project = savedProject();
        row.edit(project);
        EXPECT_EQ((QStringList{project.SoundList()[1].LabelName, project.SoundList()[2].LabelName}), row.order);
        EXPECT_TRUE(isSet(project.ProjectModified()));
    }
}

TEST(ProjectDocument, HandlesAreTakenUpToTheLimitAndNeverGivenTwice)
{
    ProjectDocument project;
    project.noteHandleTaken(32765);
    EXPECT_EQ(project.takeNextHandle(), 32766);
    EXPECT_EQ(project.takeNextHandle(), std::nullopt);
    project.noteHandleTaken(5);  // a lower Handle does not lower the next one
    EXPECT_EQ(project.NextHandle(), 32767);
}

// Encoding a sound anew removes the files of its current encoding only, and names the next files anew.
TEST(ProjectDocument, ForgettingAnEncodingRemovesOnlyTheFilesOfACurrentOne)
{
    QTemporaryDir folder;
    for (const bool current : {true, false}) {
        SCOPED_TRACE(current);
        ProjectDocument project = savedProject();
        Told told;
        told.listenTo(project);
        {
            const SoundEdit sound = project.noteSound(1);
            sound->CmpCurrent = toFlag(current);
            sound->Version = 4;
            sound->CmpName = folder.filePath(QStringLiteral("1_4.mca"));
            sound->SimName = folder.filePath(QStringLiteral("A_1_4.wav"));
            for (const QString& name : {sound->CmpName, sound->SimName}) {
                QFile file(name);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            }
        }
        project.forgetEncoding(1);
        const SoundEntry& sound = project.SoundList()[1];
        EXPECT_FALSE(isSet(sound.CmpCurrent));
        EXPECT_EQ(sound.Version, 5);
        EXPECT_EQ(QFile::exists(sound.CmpName), !current);
        EXPECT_EQ(QFile::exists(sound.SimName), !current);
        EXPECT_TRUE(isSet(project.ProjectModified()));
    }
}
