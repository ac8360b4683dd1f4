#pragma once

#include "manager/link/LinkTiming.h"
#include "manager/link/ModuleSettings.h"
#include "manager/model/CProgressTracker.h"
#include "manager/model/CVoiceData.h"
#include "manager/model/ReaderThreads.h"
#include "manager/session/CVoiceModule.h"
#include "manager/session/WatchedUserInterface.h"
#include "platform/UserInterface.h"

#include <functional>

// The manager's application data: the connection with the module, the image of the module's memory,
// the progress tracker and the two threads that read the image. The manager's application owns one and is
// made anew with every window, so a change of language starts with a fresh session.
class CProgramData {
public:
    CProgramData(ModuleSettings& settings, platform::UserInterface& ui, const LinkTiming& timing = {});
    ~CProgramData();
    CProgramData(const CProgramData&) = delete;
    CProgramData& operator=(const CProgramData&) = delete;

    // The boxes of the session and of the commands go through here.
    WatchedUserInterface& userInterface() { return m_ui; }
    // No box is up and no operation the user-interface thread started is running: a module operation may
    // start. On the user-interface thread.
    bool CanStartModuleOperation() const;
    // Both readers' passes, and what they are at, are told to `notify`.
    void SetNotify(CProgramNotify* notify);

    CVoiceModule& voiceModule() { return m_voiceModule; }
    const CVoiceModule& voiceModule() const { return m_voiceModule; }
    CVoiceData& voiceData() { return m_voiceData; }
    CProgressTracker* progressTracker() { return &m_progressTracker; }
    CGroupReaderThread& groupReader() { return m_groupReader; }
    CCommandReaderThread& commandReader() { return m_commandReader; }

    // Finds the module, enters its control mode, reads its version and sets its time-out and built-in
    // language, then resets the image for it. On failure the port is closed again and false returned.
    // `versionId` is -1 until the module told it; `language` is the module's built-in language.
    bool ConnectModule(int& versionId, int& language);
    // Starts both readers, asks for the group counts and for the commands from `firstGroup` (none when
    // negative).
    void StartReaders(int firstGroup);
    // Stops both readers (each finishes the exchange it is in), leaves control mode and closes the port.
    // A module that has gone is not asked to leave control mode.
    void DisconnectModule(bool moduleGone = false);

    // One pass of each reader; `keepWorking` is asked before every step.
    void ReadAllGroups(const std::function<bool()>& keepWorking);
    void ReadGroupCommands(int first, const std::function<bool()>& keepWorking);

private:
    void postReading(CProgramNotify::Reader reader, int group);

    WatchedUserInterface m_ui;
    CProgramNotify* m_notify = nullptr;
    CVoiceModule m_voiceModule;
    CVoiceData m_voiceData;
    CProgressTracker m_progressTracker;
    CGroupReaderThread m_groupReader{this};
    CCommandReaderThread m_commandReader{this};
};
