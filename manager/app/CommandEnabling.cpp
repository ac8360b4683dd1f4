/*
 * Computes all command flags afresh from the window's selection, the connection and the module's
 * records. It first takes the group's count under its lock, then derives a few shared conditions,
 * and combines these into the flags; nothing is stored, so a caller has to ask again after a
 * change.
 */
#include "CommandEnabling.h"

#include "manager/model/CVoiceData.h"

namespace {
constexpr int kMaxPasswordCommands = 5;
}

CommandEnabling ComputeEnabling(const ManagerWindowState& state, CVoiceData& data)
{
    const int c = state.selectedCommand;
    const int s = state.selectedGroup;
    // Stays -1 while the count is unknown, so the tests for n > 0 below fail then.
    int n = -1;
    if (s >= 0 && s < kVoiceGroups) {
        // A group another thread holds (a reader, or the user's own command listening for seconds) counts
        // as not read: waiting here would freeze the window. The holder's end brings a new computation.
        CVoiceGroup& group = data.groups[s];
        RecordLock lock(group.guard, std::try_to_lock);
        if (lock.owns_lock() && group.read)
            n = group.count;
    }
    const bool builtin = s >= kFirstWordSetGroup;
    const bool user = !builtin && c >= 0;
    // The trigger group accepts a command only when it is known to be empty: an unknown count of
    // -1 does not pass n == 0.
    const bool addOk = !builtin && s != kPasswordGroup && data.CanAddCommand() && (s != kTriggerGroup || n == 0);
    const bool passwordOk = s == kPasswordGroup && n < kMaxPasswordCommands;
    const bool trained = s >= 0 && user && data.IsEntryTrained(s, c);
    const bool read = s >= 0 && user && data.IsEntryRead(s, c);
    const bool k = state.connected;
    const int v = state.versionId;

    CommandEnabling e;
    e.connect = !k;
    e.disconnect = k;
    e.port = !k;
    e.language = !k;
    e.generateCode = k && data.AreAllGroupsFullyRead();
    e.addCommand = k && s >= 0 && (addOk || passwordOk);
    e.insertCommand = k && user && (addOk || passwordOk);
    e.removeCommand = k && user;
    e.renameCommand = k && s >= 0 && n > 0 && user && read && data.IsGroupFullyRead(s);
    e.trainCommand = k && n > 0 && user && read && !trained;
    e.eraseTraining = k && n > 0 && user && read && trained;
    e.testGroup = k && (builtin || s == kTriggerGroup || (n > 0 && data.GroupHasTrained(s)));
    e.resetAll = k;
    e.playSound = k && s == kSoundTableGroup && c >= 0 && v >= 1;
    e.updateSoundTable = !k;
    e.setLanguage = k && v >= 0;
    return e;
}
