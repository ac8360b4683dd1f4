#include "builder/window/widgets/BuilderProgram.h"

#include "builder/soundtable/widgets/DownloadWindow.h"

BuilderProgram::BuilderProgram(SettingsPlaces places)
    : m_downloadWindow(DownloadWindowConfig()),
      m_builder({m_ui, m_windowDialogs, m_soundDialogs, m_encodingDialogs, m_compressDialogs, m_buildDialogs,
                 m_housekeepingDialogs, m_downloadWindow, m_lipSyncDialogs, m_playbackDialogs, m_player},
                std::move(places)),
      m_window(m_builder.state())
{
    m_ui.setMainWindow(&m_window);
    m_windowDialogs.setOwner(&m_window);
    m_soundDialogs.setOwner(&m_window);
    m_encodingDialogs.setOwner(&m_window);
    m_compressDialogs.setOwner(&m_window);
    m_buildDialogs.setOwner(&m_window);
    m_housekeepingDialogs.setOwner(&m_window);
    m_downloadWindow.setOwner(&m_window);
    m_lipSyncDialogs.setOwner(&m_window);
    m_playbackDialogs.setOwner(&m_window);
    m_builder.setView(m_window);
    m_window.setApplication(&m_builder);
}
