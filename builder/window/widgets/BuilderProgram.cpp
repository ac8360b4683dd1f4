/*
 * Makes the download window and then the application, which takes the members declared before it;
 * the declaration order in the class must therefore be kept.
 */
#include "builder/window/widgets/BuilderProgram.h"

#include "builder/soundtable/widgets/DownloadWindow.h"

BuilderProgram::BuilderProgram(SettingsPlaces places)
    : m_downloadWindow(DownloadWindowConfig(), &m_window),
      m_builder({m_state, m_window, m_events, m_ui, m_windowDialogs, m_soundDialogs, m_encodingDialogs,
                 m_compressDialogs, m_buildDialogs, m_housekeepingDialogs, m_downloadWindow, m_lipSyncDialogs,
                 m_playbackDialogs, m_player},
                std::move(places))
{
}
