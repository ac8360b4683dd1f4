/*
 * Keeps the state of the module connection and fills the dispatcher with the handlers that
 * commands run through. Connecting, disconnecting and handling a loss change that state on the
 * calling thread and give the slow module work to runWhileDispatching. The connected flag is
 * raised only after the module answered and the readers started, and it is dropped before the
 * closing wait, so calls served during either wait find no connection.
 */
#include "ManagerCommands.h"

#include "CAppSettings.h"
#include "CodeGeneration.h"
#include "ManagerView.h"
#include "SoundTableUpdate.h"
#include "VersionInfo.h"
#include "manager/model/CProgramData.h"
#include "manager/session/UiThreadWait.h"

#include <QCoreApplication>

namespace {

constexpr char kConnectingStatus[] = QT_TRANSLATE_NOOP("CMainFrame", "Connecting…");
constexpr char kConnectionLostTitle[] = QT_TRANSLATE_NOOP("CMainFrame", "Error");
constexpr char kConnectionLost[] = QT_TRANSLATE_NOOP("CMainFrame", "The connection to the module on %1 was lost.");

QString connectorText(const char* source) { return QCoreApplication::translate("CMainFrame", source); }

}  // namespace

void ModuleConnector::Connect()
{
    if (m_connected || !m_data.CanStartModuleOperation())
        return;
    m_view.showActivity(connectorText(kConnectingStatus));
    bool connected = false;
    // Working copies for the exchange: the language member changes only after success, while the
    // version is stored even when connecting fails.
    int version = m_versionId;
    int language = m_builtinLanguage;
    // The settle time, the detection and the first exchanges take seconds: the window keeps painting.
    runWhileDispatching([&] { connected = m_data.ConnectModule(version, language); });
    m_view.showActivity(QString());
    m_versionId = version;
    if (!connected)
        return;
    m_builtinLanguage = language;
    m_view.showModule();
    m_data.StartReaders(m_view.selectedGroup());
    m_connected = true;
    m_view.refreshEnabling();
}

void ModuleConnector::Disconnect()
{
    if (!m_connected)
        return;
    // Cleared before the wait, so a second Disconnect, or a loss reported while the readers
    // finish, finds no connection and does nothing.
    m_connected = false;
    m_lostReported = false;
    m_view.refreshEnabling();
    // Each reader finishes the exchange it is in; leaving control mode takes two more.
    runWhileDispatching([this] { m_data.DisconnectModule(); });
}

void ModuleConnector::ReportConnectionLost()
{
    if (m_connected)
        m_lostReported = true;
}

void ModuleConnector::ConnectionLost()
{
    WatchedUserInterface& ui = m_data.userInterface();
    // The hold is requested only for a reported loss, and a refusal returns before any state
    // changes, so a later call can try again.
    if (!m_lostReported || !ui.holdOtherThreadsBoxes())
        return;
    m_lostReported = false;
    m_connected = false;
    m_view.refreshEnabling();
    runWhileDispatching([this] { m_data.DisconnectModule(true); });
    for (const platform::MessageRequest& box : ui.endHold())
        ui.message(box);
    ui.message(connectorText(kConnectionLostTitle), connectorText(kConnectionLost).arg(m_settings.GetComPort()),
               platform::MessageIcon::Critical);
}

bool ModuleConnector::SetBuiltinLanguage(ModuleCommands& commands, int language)
{
    // The version stored by Connect helps pick the word sets; on failure the member keeps the
    // language last accepted.
    const bool set = commands.SetLanguage(m_versionId, language);
    if (set)
        m_builtinLanguage = language;
    return set;
}

void registerConnectionCommands(platform::CommandRegistry& registry, ModuleConnector& connection)
{
    registry.add(QStringLiteral("connect"), [&connection] { connection.Connect(); });
    registry.add(QStringLiteral("disconnect"), [&connection] { connection.Disconnect(); });
}

// The name check keeps a reference to the command table, and the connect handlers keep one to
// m_connection: the table must outlive this object, and the object must stay in place.
ManagerCommands::ManagerCommands(const ManagerParts& parts, CProgramData& data, ManagerView& view)
    : m_dispatcher([&table = parts.commands](const QString& name) { return table.contains(name); }),
      m_connection(data, view, parts.settings), m_module(data, data.userInterface(), view)
{
    registerConnectionCommands(m_dispatcher, m_connection);
    registerCodeGenerationCommand(m_dispatcher, parts.ui, parts.settings, data, m_connection);
    registerModuleCommands(m_dispatcher, m_module, view, parts.dialogs);
    registerSoundTableCommand(m_dispatcher, parts.ui, parts.soundTable, parts.settings);
    registerAboutCommand(m_dispatcher, parts.dialogs);
}
