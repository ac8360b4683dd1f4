/*
 * Checks the build options on three levels: plain functions that work on a BuildOptionsValues, the
 * round trip between stored settings and dialog values, and the loop that shows the dialog again
 * until its values pass or the user cancels. Settings become dialog values, a scripted answer
 * edits them, and the result goes back into the project of a BuilderState. The project's modified
 * flag shows whether a store changed something. Scripted answers are used up in the order they are
 * queued, so an Ok that draws a warning needs another answer behind it.
 */
#include "support/ProjectSetup.h"
#include "builder/soundtable/BuildOptions.h"
#include "support/ScriptedBuildDialogs.h"
#include "support/ScriptedUserInterface.h"

#include <gtest/gtest.h>

using platform::MessageIcon;

namespace {

// Binary output wins over the rest and leaves just its own options enabled. CONST enables the
// addresses and disables the other space, a data space does the reverse, and the absolute data
// options also need relocatable to be off.
TEST(BuildOptions, EnablingFollowsTheChosenOutputSpaceAndSegment)
{
    const struct {
        const char* name;
        bool binary, constSpace, relocatable;
        BuildOptionsEnabled enabled;  // binary options, space choice, other space, addresses, absolute data
    } rows[] = {
        {"binary", true, false, false, {true, false, false, false, false}},
        {"linkable CONST", false, true, false, {false, true, false, true, false}},
        {"linkable data absolute", false, false, false, {false, true, true, false, true}},
        {"linkable data relocatable", false, false, true, {false, true, true, false, false}},
    };
    for (const auto& row : rows) {
        BuildOptionsValues values;
        values.binary = row.binary;
        values.constSpace = row.constSpace;
        values.relocatable = row.relocatable;
        EXPECT_EQ(UpdateBuildOptionsUi(values), row.enabled) << row.name;
    }
}

// An accepted address is rewritten in one form: "00000h" becomes "0", "1FFFF" becomes "1ffffh",
// and "a 0h" loses its blank and gains a leading zero because it starts with a letter. Binary
// output and data spaces skip the check and keep the text as typed, even when it is empty.
TEST(BuildOptions, AddressesAreCheckedOnlyForALinkableModuleInConst)
{
    const struct {
        bool binary, constSpace;
        const char *bottom, *top;
        // 0 means both addresses passed, 1 points at the bottom field and 2 at the top. The bottom
        // is tested first, so an empty bottom with "zz" as top gives 1.
        int invalid;
        const char *storedBottom, *storedTop;
    } rows[] = {
        {false, true, "00000h", "1FFFF", 0, "0", "1ffffh"},
        {false, true, "0", "a 0h", 0, "0", "0a0h"},
        {false, true, "xyz", "1ffffh", 1, "xyz", "1ffffh"},
        {false, true, "0", "", 2, "0", ""},
        {false, true, "", "zz", 1, "", "zz"},
        {false, false, "xyz", "", 0, "xyz", ""},
        {true, true, "", "anything", 0, "", "anything"},
    };
    for (const auto& row : rows) {
        BuildOptionsValues values;
        values.binary = row.binary;
        values.constSpace = row.constSpace;
        values.addressBottom = QString::fromLatin1(row.bottom);
        values.addressTop = QString::fromLatin1(row.top);
        const AddressCheck check = CheckBuildOptionAddresses(values);
        EXPECT_EQ(check.invalidField, row.invalid) << row.bottom << " " << row.top;
        // For a refused row the stored columns are not compared.
        if (row.invalid == 0) {
            EXPECT_EQ(check.values.addressBottom, QString::fromLatin1(row.storedBottom)) << row.bottom;
            EXPECT_EQ(check.values.addressTop, QString::fromLatin1(row.storedTop)) << row.top;
        }
    }
}

TEST(BuildOptions, TheDialogShowsTheSettingsAndStoresOnlyWhatChanged)
{
    BuildSettings settings;
    settings.AddressSpace = QStringLiteral("FDATA");
    settings.NumReserve = 4;
    settings.DataRSEG = kFlagTrue;
    BuildOptionsValues shown = BuildOptionsFromSettings(settings);
    EXPECT_FALSE(shown.constSpace);
    // The index counts from 0 and DATA is 0, so FDATA is the third choice.
    EXPECT_EQ(shown.otherSpace, 2);
    EXPECT_EQ(shown.reservePages, QStringLiteral("4"));
    EXPECT_TRUE(shown.relocatable);
    EXPECT_TRUE(shown.deleteOld);

    BuilderState state;
    state.Project.setBuild(settings);
    // Storing values that were just read must be a round trip without loss, or opening the dialog
    // and pressing Ok would mark the project as modified.
    StoreBuildOptions(state, shown);
    EXPECT_EQ(state.Project.ProjectModified(), kFlagFalse);

    // A space the dialog does not know shows as DATA and is stored as DATA.
    SetBuildOption(state.Project, &BuildSettings::AddressSpace, QStringLiteral("data"));
    shown = BuildOptionsFromSettings(state.Project.Build());
    EXPECT_EQ(shown.otherSpace, 0);
    StoreBuildOptions(state, shown);
    EXPECT_EQ(state.Project.Build().AddressSpace, QStringLiteral("DATA"));
    EXPECT_EQ(state.Project.ProjectModified(), kFlagTrue);

    // Clears the modified flag, so the last check sees the effect of the next store alone.
    state.Project.markSaved();
    // The trailing h makes this hexadecimal, 1 * 256 = 256. The page count "2.5" below ends up as
    // the whole number 2.
    shown.alignSize = QStringLiteral("100h");
    shown.templatePages = QStringLiteral("2.5");
    StoreBuildOptions(state, shown);
    EXPECT_EQ(state.Project.Build().AlignSize, 256);
    EXPECT_EQ(state.Project.Build().NumTemplates, 2);
    EXPECT_EQ(state.Project.ProjectModified(), kFlagTrue);
}

// 32768 is 2 to the 15th and still passes, while 65536 is a power of two but too large.
// Relocatable data and CONST replace the 3 by 1 without a warning, and binary output stores the 3
// unchanged.
TEST(BuildOptions, AlignSizesThatAreNotPowersOfTwoAreRefusedOnlyForAbsoluteDataSegments)
{
    const QString warning = QStringLiteral("Error: align size must be an integer power of 2 between 1 and 32768");
    const struct {
        const char* name;
        const char* align;
        bool binary, constSpace, relocatable;
        // A warning also means a second round of the dialog, so the stored size is then the 4 from
        // the second answer. Without a warning that answer stays unused.
        int warnings;
        qint32 stored;
    } rows[] = {
        {"absolute DATA, 3", "3", false, false, false, 1, 4},
        {"absolute DATA, 65536", "65536", false, false, false, 1, 4},
        {"absolute DATA, 0", "0", false, false, false, 1, 4},
        {"absolute DATA, 32768", "32768", false, false, false, 0, 32768},
        {"relocatable DATA, 3", "3", false, false, true, 0, 1},
        {"CONST, 3", "3", false, true, false, 0, 1},
        {"binary, 3", "3", true, true, false, 0, 3},
    };
    for (const auto& row : rows) {
        BuilderState state;
        platform::ScriptedUserInterface ui;
        ScriptedBuildDialogs dialogs;
        dialogs.answerOptions(BuildDialogButton::Ok, [&row](BuildOptionsValues& v) {
            v.alignSize = QString::fromLatin1(row.align);
            v.binary = row.binary;
            v.constSpace = row.constSpace;
            v.relocatable = row.relocatable;
        });
        // After the warning the user puts a valid size.
        dialogs.answerOptions(BuildDialogButton::Ok, [](BuildOptionsValues& v) { v.alignSize = QStringLiteral("4"); });
        EXPECT_TRUE(RunBuildOptions(state, ui, dialogs, QStringLiteral("DEMO"))) << row.name;
        EXPECT_EQ(state.Project.Build().AlignSize, row.stored) << row.name;
        EXPECT_EQ(int(ui.messages().size()), row.warnings) << row.name;
        if (row.warnings == 1) {
            EXPECT_EQ(ui.messages()[0].text, warning);
            EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Vexmoor Phonaset 4"));
            EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Exclamation);
            // The dialog came back showing the stored, still invalid size.
            EXPECT_EQ(dialogs.optionsRequests.at(1).values.alignSize, QString::fromLatin1(row.align)) << row.name;
        }
        EXPECT_EQ(state.Project.ProjectModified(), kFlagTrue) << row.name;
    }
}

// Ok stores the values before the align size is checked, and Cancel does not roll them back. The
// refused 3 therefore stays in the settings although the call returns false.
TEST(BuildOptions, CancelEndsTheLoopKeepingWhatAnEarlierOkStored)
{
    BuilderState state;
    platform::ScriptedUserInterface ui;
    ScriptedBuildDialogs dialogs;
    dialogs.answerOptions(BuildDialogButton::Ok, [](BuildOptionsValues& v) {
        v.constSpace = false;
        v.alignSize = QStringLiteral("3");
    });
    dialogs.answerOptions(BuildDialogButton::Cancel);
    EXPECT_FALSE(RunBuildOptions(state, ui, dialogs, QStringLiteral("DEMO")));
    EXPECT_EQ(state.Project.Build().AddressSpace, QStringLiteral("DATA"));
    EXPECT_EQ(state.Project.Build().AlignSize, 3);
    EXPECT_EQ(state.Project.ProjectModified(), kFlagTrue);
}

}  // namespace
