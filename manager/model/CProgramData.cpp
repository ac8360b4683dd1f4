#include "manager/model/CProgramData.h"

CProgramData::CProgramData(ModuleSettings& settings, platform::UserInterface& ui, const LinkTiming& timing)
    : m_voiceModule(settings, ui, progressTracker(), timing)
{
}
