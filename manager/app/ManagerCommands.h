#pragma once

// The main window's commands: the dispatcher every triggered tool goes through, with the handlers each
// part of the manager registers in it, and the state of the module connection they share.

#include "manager/app/ManagerParts.h"
#include "manager/app/ModuleCommands.h"
#include "platform/Commands.h"

class CProgramData;
class ManagerView;
class CAppSettings;

// Connects to the module and disconnects from it; the connect and disconnect commands.
class ModuleConnector {
public:
    // The settings give the port named when the connection is lost.
    ModuleConnector(CProgramData& data, ManagerView& view, const CAppSettings& settings)
        : m_data(data), m_view(view), m_settings(settings)
    {
    }

    void Connect();
    void Disconnect();
    // The module has gone: its port left the system, or an exchange found it hung up. Either road reports
    // it here, as often as it likes; a loss reported while connected is one, handled by ConnectionLost.
    void ReportConnectionLost();
    bool connectionLostReported() const { return m_lostReported; }
    // Handles a reported loss, once: stops the readers, closes the port, goes to the disconnected state and
    // says so. A box the readers still ask for meanwhile is shown after the port is closed, never inside
    // the wait. Nothing while a box is up: the loss stays reported. The lists stay as Disconnect leaves
    // them.
    void ConnectionLost();
    bool connected() const { return m_connected; }
    // The connected module's version; -1 until a module told it.
    int versionId() const { return m_versionId; }
    int builtinLanguage() const { return m_builtinLanguage; }
    // Sets the module's built-in language; true once the module took it.
    bool SetBuiltinLanguage(ModuleCommands& commands, int language);

private:
    CProgramData& m_data;
    ManagerView& m_view;
    const CAppSettings& m_settings;
    bool m_connected = false;
    bool m_lostReported = false;
    int m_versionId = -1;
    int m_builtinLanguage = 0;
};

// Wires connect and disconnect.
void registerConnectionCommands(platform::CommandRegistry& registry, ModuleConnector& connection);

class ManagerCommands {
public:
    ManagerCommands(const ManagerParts& parts, CProgramData& data, ManagerView& view);

    // Runs a command by its name; false when it has no handler (yet).
    bool run(const QString& name) { return m_dispatcher.dispatch(name); }
    // For the commands that are the window's own work (Exit).
    platform::CommandRegistry& registry() { return m_dispatcher; }
    bool hasHandler(const QString& name) const { return m_dispatcher.hasHandler(name); }

    ModuleConnector& connection() { return m_connection; }
    const ModuleConnector& connection() const { return m_connection; }
    ModuleCommands& moduleCommands() { return m_module; }

private:
    platform::CommandDispatcher m_dispatcher;
    ModuleConnector m_connection;
    ModuleCommands m_module;
};
