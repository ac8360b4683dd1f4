#pragma once

// The sound-table update: builds the voice module's sound table from a builder project's object module
// and header through the module maker's sound-table program, lists the labels of the header it writes,
// and downloads its HEX output through the loader program. The dialog that shows it implements
// SoundTableView; everything it does is here, so it runs without a window.

#include "manager/app/CChildProcess.h"
#include "manager/app/SoundTableHeader.h"
#include "platform/LongOperation.h"
#include "platform/Result.h"

#include <QList>
#include <QString>

#include <memory>

namespace platform {
class CommandRegistry;
class UserInterface;
}  // namespace platform

// The two programs, looked for in the manager's program folder as NAME or NAME.exe.
inline constexpr char kSoundTableProgram[] = "zordata";
inline constexpr char kLoaderProgram[] = "zorloader";

struct SoundTableSetup {
    QString projectPath;    // the builder project (*.vtp)
    QString programFolder;  // where the two programs are; also their working folder
    QString port;           // the serial port the loader uses
};

enum class SoundTableFocus {
    Cancel,
    Download
};

struct SoundTableButtons {
    bool download = false;
    bool refresh = false;
    bool openIn = false;
    SoundTableFocus focus = SoundTableFocus::Cancel;

    bool operator==(const SoundTableButtons&) const = default;
};

enum class SoundTableClose {
    Ok,
    Cancel
};

class SoundTableView {
public:
    virtual ~SoundTableView() = default;
    // The operation and its object, in bold above the status.
    virtual void setHeader(const QString& text) = 0;
    virtual void setStatus(const QString& text) = 0;
    // Where a running program reports: each line of its output that is not blank, trimmed.
    virtual platform::LongOperationMonitor& programOutput() = 0;
    virtual void setLabels(const QList<HeaderLabel>& labels) = 0;
    virtual void setButtons(const SoundTableButtons& buttons) = 0;
    virtual void closeDialog(SoundTableClose how) = 0;
};

class SoundTableUpdate {
public:
    SoundTableUpdate(SoundTableSetup setup, SoundTableView& view, platform::UserInterface& ui);
    // Leaves no temporary files behind, however the dialog went away.
    ~SoundTableUpdate();
    SoundTableUpdate(const SoundTableUpdate&) = delete;
    SoundTableUpdate& operator=(const SoundTableUpdate&) = delete;

    // The dialog's buttons and their answers.
    void Refresh();
    void Download(bool slowTransfers);
    // Ends a running program (the operation then fails without a message), else closes the dialog.
    void Cancel();
    // Opens the project in the builder through the desktop's handler for project files.
    void OpenInBuilder();

    // Each fails with the system's reason, shown below the failure message, or without one (the status
    // line tells what went wrong).
    platform::Status BuildSoundTable();
    platform::Status DownloadSoundTable(bool slowTransfers);

    bool IsRunning() const { return m_process != nullptr; }
    // The temporary files of a build are this path plus an extension; empty before the first build.
    const QString& TempBase() const { return m_tempBase; }
    // The HEX file of the last successful build; empty otherwise.
    const QString& HexPath() const { return m_hexPath; }

private:
    enum class Operation {
        Build,
        Download
    };

    platform::Status MakeTempBase();
    void RemoveTempFiles();
    platform::Status WriteResponseFile(const QString& headerPath, const QString& objectPath);
    platform::Status RunProgram(const char* name, const QStringList& arguments);
    void ShowFailure(Operation operation, const QString& systemError);

    SoundTableSetup m_setup;
    SoundTableView& m_view;
    platform::UserInterface& m_ui;
    QString m_tempBase;
    QString m_hexPath;
    std::unique_ptr<CChildProcess> m_process;
    bool m_canceled = false;
};

// The manager's dialogs as the Update Sound Table command sees them.
class SoundTableDialog {
public:
    virtual ~SoundTableDialog() = default;
    // Shows the Build Sound Table dialog modally until it closes.
    virtual SoundTableClose run(const SoundTableSetup& setup) = 0;
};

class CAppSettings;

// The command: asks for a builder project, starting in the folder of the one it was last given (else the
// user's home), keeps that folder in the settings and shows the dialog with the project.
void UpdateSoundTable(platform::UserInterface& ui, SoundTableDialog& dialog, CAppSettings& settings);
// Wires updateSoundTable to it.
void registerSoundTableCommand(platform::CommandRegistry& registry, platform::UserInterface& ui,
                               SoundTableDialog& dialog, CAppSettings& settings);
