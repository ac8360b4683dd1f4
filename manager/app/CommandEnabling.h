#pragma once

class CVoiceData;

// What the enabling of the main window's commands depends on, besides the image of the module.
struct ManagerWindowState {
    bool connected = false;
    int versionId = -1;
    int selectedGroup = -1;
    // The selected command row; -1 for none and for the built-in trigger word at the end of group 0.
    int selectedCommand = -1;
};

// Which of the main window's commands can be used.
struct CommandEnabling {
    bool connect = false;
    bool disconnect = false;
    bool port = false;
    bool language = false;
    bool generateCode = false;
    bool addCommand = false;
    bool insertCommand = false;
    bool removeCommand = false;
    bool renameCommand = false;
    bool trainCommand = false;
    bool eraseTraining = false;
    bool testGroup = false;
    bool resetAll = false;
    bool playSound = false;
    bool updateSoundTable = false;
    bool setLanguage = false;

    bool operator==(const CommandEnabling&) const = default;
};

// The one place the enabling is computed. It never waits: the selected group's count is read under its
// lock only when the lock is free, and everything else probes the records, so a record another thread is
// working on counts as not read or not trained until that work ends and the enabling is computed again.
CommandEnabling ComputeEnabling(const ManagerWindowState& state, CVoiceData& data);
