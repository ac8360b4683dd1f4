#pragma once

#include "builder/soundtable/BuildDialogs.h"
#include "builder/document/BuilderState.h"
#include "platform/Result.h"

#include <QString>

namespace platform {
class UserInterface;
}

// The Build Options dialog's logic: filling it from the build settings, which controls it enables, the
// address check of its OK button, reading it back, and the loop that repeats it until its values hold.

// `UpdateBuildOptionsUi`: the enabled state of each group of controls.
struct BuildOptionsEnabled {
    bool binaryOptions = false;  // chkDeleteOld, chkPrefix, chkPointerTable
    bool spaceChoice = false;    // optConst, optOther
    bool otherSpace = false;     // cbxOther, optAbsolute, optRelocatable
    bool addresses = false;      // optBottomUp, optTopDown, txtAddress1, txtAddress2
    bool absoluteData = false;   // chkReserve, txtReserve, chkTemplates, txtTemplates, chkMessaging, txtAlign and
                                 // their labels

    bool operator==(const BuildOptionsEnabled&) const = default;
};
BuildOptionsEnabled UpdateBuildOptionsUi(const BuildOptionsValues& values);

// The OK button's check: with a linkable module in CONST both addresses must be hexadecimal numbers and
// are written back in the program's own form ("1FFFF" becomes "1ffffh"). `invalidField` is 1 or 2 for the
// first address that is not valid (the dialog warns and focuses it), 0 when the values may be taken.
struct AddressCheck {
    int invalidField = 0;
    BuildOptionsValues values;
};
AddressCheck CheckBuildOptionAddresses(const BuildOptionsValues& values);

// "CONST" or the chosen data space.
QString SelectedAddressSpace(const BuildOptionsValues& values);

BuildOptionsValues BuildOptionsFromSettings(const BuildSettings& settings);
// Stores every option that differs from the dialog into the settings; any change marks the project
// modified.
void StoreBuildOptions(BuilderState& state, const BuildOptionsValues& values);

// The text beside the binary output choice, for project name `name`.
QString BinaryOutputText(const QString& name);

// Stores the dialog's values; an absolute data build's align size that is not a power of 2 fails with the
// warning that sends the user back to the dialog (the other builds take 1 for it).
platform::Status TakeBuildOptions(BuilderState& state, const BuildOptionsValues& values);

// The options loop of the Build command: shows the dialog until its values hold, warning in between. False
// when the user cancelled; the options stored before that stay stored.
bool RunBuildOptions(BuilderState& state, platform::UserInterface& ui, BuildDialogs& dialogs, const QString& name);

inline const QString kInvalidAddressText = QStringLiteral("Error: address missing or invalid");
