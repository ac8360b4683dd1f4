// The main window's command table: each command's rule reads its own fact, and the bands hold only
// commands, separators and the places the window fills.

#include "manager/app/ManagerCommandTable.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

namespace {

// The facts that decide a command of the same name; the port and language places are the window's own.
const std::pair<const char*, bool CommandEnabling::*> kFacts[] = {
    {"connect", &CommandEnabling::connect},
    {"disconnect", &CommandEnabling::disconnect},
    {"generateCode", &CommandEnabling::generateCode},
    {"addCommand", &CommandEnabling::addCommand},
    {"insertCommand", &CommandEnabling::insertCommand},
    {"removeCommand", &CommandEnabling::removeCommand},
    {"renameCommand", &CommandEnabling::renameCommand},
    {"trainCommand", &CommandEnabling::trainCommand},
    {"eraseTraining", &CommandEnabling::eraseTraining},
    {"testGroup", &CommandEnabling::testGroup},
    {"resetAll", &CommandEnabling::resetAll},
    {"playSound", &CommandEnabling::playSound},
    {"updateSoundTable", &CommandEnabling::updateSoundTable},
    {"setLanguage", &CommandEnabling::setLanguage},
};

QStringList enabledCommands(const CommandEnabling& facts)
{
    QStringList names;
    for (const ManagerCommandRow& row : managerCommandTable().rows()) {
        if (row.rule(facts))
            names.append(row.name);
    }
    return names;
}

TEST(ManagerCommandTableTest, EachCommandFollowsTheFactOfItsName)
{
    // Exit and About are always there.
    EXPECT_EQ(enabledCommands({}), (QStringList{"exit", "about"}));
    for (const auto& [name, fact] : kFacts) {
        CommandEnabling facts;
        facts.*fact = true;
        QStringList expected{"exit", "about", QString::fromLatin1(name)};
        QStringList enabled = enabledCommands(facts);
        enabled.sort();
        expected.sort();
        EXPECT_EQ(enabled, expected) << name;
    }
}

TEST(ManagerCommandTableTest, TheBandsHoldCommandsSeparatorsAndTheWindowsPlaces)
{
    const ManagerCommandTable& table = managerCommandTable();
    const QSet<QString> places{kPortMenuPlace, kLanguageMenuPlace, kPortBoxPlace, kProgressBarPlace,
                               kBuiltinLanguagesPlace};
    QSet<QString> seen;
    const auto check = [&](const platform::CommandBand& band) {
        for (const QString& tool : band.tools) {
            EXPECT_TRUE(tool == platform::kSeparator || table.contains(tool) || places.contains(tool))
                << band.name.toStdString() << ": " << tool.toStdString();
            seen.insert(tool);
        }
    };
    QStringList menuCommands;
    for (const platform::CommandBand& band : table.menus()) {
        check(band);
        for (const QString& tool : band.tools) {
            if (table.contains(tool))
                menuCommands.append(tool);
        }
    }
    for (const platform::CommandBand& band : table.bars())
        check(band);
    // Every command is in exactly one menu, in the table's order; every place is somewhere.
    QStringList rows;
    for (const ManagerCommandRow& row : table.rows())
        rows.append(row.name);
    EXPECT_EQ(menuCommands, rows);
    for (const QString& place : places)
        EXPECT_TRUE(seen.contains(place)) << place.toStdString();
    // The drop-down band belongs to the command of its name.
    EXPECT_TRUE(table.contains(kSetLanguageBand));
    EXPECT_FALSE(table.bar(kToolBarBand).tools.isEmpty());
}

}  // namespace
