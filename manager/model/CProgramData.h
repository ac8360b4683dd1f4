#pragma once

#include "manager/link/LinkTiming.h"
#include "manager/link/ModuleSettings.h"
#include "manager/session/CVoiceModule.h"
#include "platform/UserInterface.h"

class CProgressTracker;

// The manager's application data: the connection with the module, and (to come) the image of the
// module's memory with its reader threads and the progress tracker. The main window owns one and builds
// it anew with every window, so a change of language starts with a fresh session.
class CProgramData {
public:
    CProgramData(ModuleSettings& settings, platform::UserInterface& ui, const LinkTiming& timing = {});
    CProgramData(const CProgramData&) = delete;
    CProgramData& operator=(const CProgramData&) = delete;

    CVoiceModule& voiceModule() { return m_voiceModule; }
    const CVoiceModule& voiceModule() const { return m_voiceModule; }
    // The tracker the session hands to a relay program download; none yet.
    CProgressTracker* progressTracker() const { return nullptr; }

private:
    CVoiceModule m_voiceModule;
};
