/*
 * Carries a project's build settings into the Build Options dialog's values and back, and decides
 * whether a build can use them. Each round of RunBuildOptions fills the values from the project,
 * shows the dialog and passes the answer to TakeBuildOptions, which stores first and judges the
 * align size afterwards. A refused round therefore reopens with what the user just entered,
 * because the project already holds it. UpdateBuildOptionsUi and CheckBuildOptionAddresses work on
 * plain values and leave the project alone.
 */
#include "builder/soundtable/BuildOptions.h"

#include "builder/document/Helpers.h"
#include "platform/LineEnd.h"
#include "platform/UserInterface.h"

#include <optional>

namespace {

const QString kConstSpace = QStringLiteral("CONST");
// The position in this list is the dialog's otherSpace number, and BuildOptionsFromSettings tests
// entries 1 and 2 by position, so the order must stay.
const QStringList kOtherSpaces = {QStringLiteral("DATA"), QStringLiteral("NDATA"), QStringLiteral("FDATA")};
// The refusal text in TakeBuildOptions spells out the same limit; change both together.
constexpr qint32 kLargestAlignSize = 32768;

// A power of 2 has one bit set, so clearing its lowest bit leaves nothing: 8 & 7 is 0, while 12 &
// 11 is 8. The lower bound comes first because 0 would pass the bit test.
bool isAlignSize(qint32 size) { return size >= 1 && size <= kLargestAlignSize && (size & (size - 1)) == 0; }

// The flag is raised here but never lowered, so one variable can gather the outcome of a whole
// series of calls.
template <typename T> void store(bool& changed, T& option, const T& value)
{
    if (option != value) {
        option = value;
        changed = true;
    }
}

void storeFlag(bool& changed, Flag& option, bool value) { store(changed, option, toFlag(value)); }

// A valid address in the program's own form, or nothing.
std::optional<QString> normalAddress(const QString& text)
{
    const qint32 value = ParseHexDigits(text);
    // A negative number means the text was not accepted; address 0 is valid.
    if (value < 0)
        return std::nullopt;
    return FormatHex(value);
}

}  // namespace

// Binary output switches on its own group and nothing else. A linkable CONST module gets the space
// choice and the addresses; absolute DATA gets the space choice, otherSpace and absoluteData.
BuildOptionsEnabled UpdateBuildOptionsUi(const BuildOptionsValues& values)
{
    const bool binary = values.binary;
    const bool other = !values.constSpace;
    BuildOptionsEnabled enabled;
    enabled.binaryOptions = binary;
    enabled.spaceChoice = !binary;
    enabled.otherSpace = other && !binary;
    enabled.addresses = !other && !binary;
    enabled.absoluteData = !values.relocatable && other && !binary;
    return enabled;
}

AddressCheck CheckBuildOptionAddresses(const BuildOptionsValues& values)
{
    AddressCheck check;
    check.values = values;
    // Addresses matter only to a linkable module in CONST, so in the other cases even unreadable
    // text passes and is returned as typed.
    if (values.binary || !values.constSpace)
        return check;
    const std::optional<QString> bottom = normalAddress(values.addressBottom);
    if (!bottom) {
        check.invalidField = 1;
        return check;
    }
    // Written back before the second address is looked at, so a failure with field 2 still returns
    // the first one in its normal form.
    check.values.addressBottom = *bottom;
    const std::optional<QString> top = normalAddress(values.addressTop);
    if (!top) {
        check.invalidField = 2;
        return check;
    }
    check.values.addressTop = *top;
    return check;
}

QString SelectedAddressSpace(const BuildOptionsValues& values)
{
    if (values.constSpace)
        return kConstSpace;
    // An index outside the list, such as -1 for no selection, falls back to DATA.
    return kOtherSpaces.value(values.otherSpace, kOtherSpaces.first());
}

BuildOptionsValues BuildOptionsFromSettings(const BuildSettings& settings)
{
    BuildOptionsValues values;
    values.deleteOld = isSet(settings.DeleteKZBFiles);
    values.sizePrefix = isSet(settings.SizePrefix);
    values.pointerTable = isSet(settings.PointerTable);
    values.binary = isSet(settings.BinaryOutput);
    values.relocatable = isSet(settings.DataRSEG);
    values.topDown = isSet(settings.TopDown);
    values.constSpace = settings.AddressSpace == kConstSpace;
    // A stored space that is none of the four known names is shown as DATA, and the next OK stores
    // DATA in its place.
    values.otherSpace = 0;
    if (!values.constSpace && settings.AddressSpace == kOtherSpaces[1])
        values.otherSpace = 1;
    else if (!values.constSpace && settings.AddressSpace == kOtherSpaces[2])
        values.otherSpace = 2;
    values.sync = isSet(settings.IncludeSync);
    values.reserve = isSet(settings.IncludeReserve);
    values.reservePages = QString::number(settings.NumReserve);
    values.templates = isSet(settings.IncludeTemplates);
    values.templatePages = QString::number(settings.NumTemplates);
    values.messaging = isSet(settings.IncludeMessaging);
    values.alignSize = QString::number(settings.AlignSize);
    values.addressBottom = settings.LinkAddressBottom;
    values.addressTop = settings.LinkAddressTop;
    return values;
}

void StoreBuildOptions(BuilderState& state, const BuildOptionsValues& values)
{
    // The edits go to a copy, and editBuild is called once at the end, so an OK that changes
    // nothing leaves the project untouched.
    BuildSettings settings = state.Project.Build();
    bool changed = false;
    storeFlag(changed, settings.IncludeSync, values.sync);
    storeFlag(changed, settings.BinaryOutput, values.binary);
    store(changed, settings.AddressSpace, SelectedAddressSpace(values));
    storeFlag(changed, settings.DeleteKZBFiles, values.deleteOld);
    storeFlag(changed, settings.SizePrefix, values.sizePrefix);
    storeFlag(changed, settings.PointerTable, values.pointerTable);
    storeFlag(changed, settings.DataRSEG, values.relocatable);
    storeFlag(changed, settings.TopDown, values.topDown);
    store(changed, settings.LinkAddressBottom, values.addressBottom);
    store(changed, settings.LinkAddressTop, values.addressTop);
    storeFlag(changed, settings.IncludeReserve, values.reserve);
    storeFlag(changed, settings.IncludeTemplates, values.templates);
    storeFlag(changed, settings.IncludeMessaging, values.messaging);
    store(changed, settings.NumReserve, ParseNumber(values.reservePages));
    store(changed, settings.NumTemplates, ParseNumber(values.templatePages));
    store(changed, settings.AlignSize, ParseNumber(values.alignSize));
    if (changed) {
        state.Project.editBuild(settings);
    }
}

QString BinaryOutputText(const QString& name)
{
    return QStringLiteral("Build binary output file ") + name + QStringLiteral(".BIN in project directory,") + kCrLf
           + QStringLiteral("and .KZB files in sub-directory ") + name + QStringLiteral("_CMP.");
}

platform::Status TakeBuildOptions(BuilderState& state, const BuildOptionsValues& values)
{
    StoreBuildOptions(state, values);
    BuildSettings settings = state.Project.Build();
    // A binary build is accepted whatever its align size. The settings are read after the store,
    // so this judges the parsed number, not the dialog's text.
    if (isSet(settings.BinaryOutput) || isAlignSize(settings.AlignSize))
        return {};
    // Only an invalid size gets here. In CONST, 12 is replaced by 1 while 16 has already been
    // accepted and stays; in absolute data, 12 is refused and remains stored for the next round.
    if (settings.AddressSpace == kConstSpace || isSet(settings.DataRSEG)) {
        settings.AlignSize = 1;
        state.Project.editBuild(settings);
        return {};
    }
    return platform::fail(QStringLiteral("Error: align size must be an integer power of 2 between 1 and 32768"));
}

bool RunBuildOptions(BuilderState& state, platform::UserInterface& ui, BuildDialogs& dialogs, const QString& name)
{
    for (;;) {
        const BuildOptionsResult result =
            dialogs.buildOptions({BuildOptionsFromSettings(state.Project.Build()), BinaryOutputText(name)});
        if (result.button != BuildDialogButton::Ok)
            return false;
        const platform::Status taken = TakeBuildOptions(state, result.values);
        if (taken)
            return true;
        ui.showError(taken.failure(), kProgramTitle, platform::MessageIcon::Exclamation);
    }
}
