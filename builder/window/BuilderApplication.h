#pragma once

#include "builder/soundtable/BoardDownload.h"
#include "builder/soundtable/BuildDialogs.h"
#include "builder/soundtable/BuildProject.h"
#include "builder/document/BuilderState.h"
#include "builder/document/BuilderView.h"
#include "builder/document/HousekeepingDialogs.h"
#include "builder/document/ProjectCommands.h"
#include "builder/window/CommandDispatcher.h"
#include "builder/window/RefreshTick.h"
#include "builder/window/settings/BuilderSettings.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class EncodingDialogs;
class EncodingForms;
class SoundDialogs;
class CompressDialogs;
class WindowDialogs;

namespace platform {
class SingleInstance;
class UserInterface;
}  // namespace platform

// The builder without its window: the state, the commands and their dispatch, the refresh tick, the
// start-up and the shut-down. The main window shows what this object tells its view and hands every user
// event to it; tests drive it with a scripted user and a recording view.
class BuilderApplication : public QObject {
    Q_OBJECT

public:
    // The identifying text a second instance sends with its command line.
    static inline const QString kInstanceIdentity = QStringLiteral("phonaset");
    // Names the single-instance channel instead of the default one (tests, several set-ups side by side).
    static constexpr const char* kInstanceKeyVariable = "PHONASET4_INSTANCE";
    static QString instanceKey();

    static constexpr int kRefreshMilliseconds = 300;

    // Every subsystem registers its commands here. Until a view is set the builder shows nothing.
    BuilderApplication(platform::UserInterface& ui, WindowDialogs& dialogs, SettingsPlaces places,
                       QObject* parent = nullptr);
    ~BuilderApplication() override;

    // The program-wide state; the view reads the sounds from it.
    BuilderState& state() { return m_state; }
    // The main window (or a test's recording view); its commands start disabled until the tick enables them.
    void setView(BuilderView& view);

    // The start-up. `arguments` are the program's arguments after its name. False when another instance is
    // running: the command line went to it and this program must end without showing anything.
    bool startUp(const QStringList& arguments, const QString& currentFolder, const QString& instanceKey);

    // The window is asked to close (its close box, the desktop's logout, or Exit). Offers to save the
    // project and writes the exit keys whether or not the close goes on. True when the window may go; the
    // refresh tick has stopped then.
    bool requestClose();

    // Runs a command by its tool name, as a click on it does. False when it was dropped or is not wired.
    bool runCommand(const QString& name) { return m_dispatcher.dispatch(name); }
    CommandRegistry& commands() { return m_dispatcher; }
    bool isWired(const QString& name) const { return m_dispatcher.hasHandler(name); }

    // Events of the window.
    void forwardedMessage(qint64 senderProcessId, const QString& identity, const QString& message);
    void soundCheckClicked(int index, bool checked);
    // Ctrl alone with Up (-1) or Down (+1) in the sound list.
    void moveSelection(int direction);
    void listDoubleClicked();
    // The description boxes' texts as typed, with "\n" line breaks.
    void projectTextChanged(const QString& boxText);
    void soundTextChanged(const QString& boxText);
    void descriptionFocusChanged(bool focused);
    void refresh();

    QTimer& refreshTimer() { return m_refreshTimer; }
    // The board download and play commands; the window gives them the download window.
    BoardCommands& boardCommands() { return m_board; }

    // Moving the selected sounds one place up (-1) or down (+1); the sound list commands provide it.
    void setSelectionMover(std::function<void(int direction)> mover) { m_moveSelection = std::move(mover); }
    // Loads the compression settings dialog and resets it to its defaults, at its step of the start-up; the
    // encoding commands provide it.
    void setCompressionDialogReset(std::function<void()> reset) { m_resetCompressionDialog = std::move(reset); }
    // The prompts of adding and removing sounds and the encoding dialogs: wires Add, AddVoiceOver,
    // AddSentence and Remove, the sound list's editing commands and moves, Properties and EditLabel, and
    // the compression dialog's reset at start-up.
    void setSoundDialogs(SoundDialogs& dialogs, EncodingDialogs& encodingDialogs);
    // The compression and voice-over dialogs with their kept values; null until the dialogs are set.
    EncodingForms* encodingForms() { return m_encodingForms.get(); }
    // The encoding batch's log window, the volume dialog and the statistics: wires Compress, EditVolume,
    // StatsSelected and StatsChecked, and EditDetails once the sound dialogs are set.
    void setCompressDialogs(CompressDialogs& dialogs);
    // A new project's instrument list; the encoding commands provide the library's standard set.
    void setInstrumentListReset(InstrumentListReset reset) { m_resetInstruments = std::move(reset); }
    // The encoding batch the build runs over check-marked sounds that are not current.
    void setCompressSounds(CompressSoundsCall compress) { m_compressSounds = std::move(compress); }
    // The Build command's dialogs and log window; until set, Build Options is cancelled.
    void setBuildDialogs(BuildDialogs& dialogs) { m_buildDialogs = &dialogs; }
    // The check after loading a project and Copy Wave Files ask through these; set before start-up.
    void setHousekeepingDialogs(HousekeepingDialogs& dialogs) { m_housekeepingDialogs = &dialogs; }

    // Starts the wave editor on a file, or without one for the empty text.
    void RunWeditor(const QString& file);
    // Opens the user guide of the program folder in the desktop's browser.
    void RunHelp();

private:
    void registerWindowCommands();
    void disableUnwiredCommands();
    void setToolEnabled(const QString& name, bool enabled);
    void setViewMode(const QString& tool);
    void editSelectedSound();
    void showOptions();
    void exit();

    BuilderState m_state;
    platform::UserInterface& m_ui;
    WindowDialogs& m_dialogs;
    NullBuilderView m_noView;
    BuilderView* m_view = &m_noView;
    SettingsPlaces m_places;
    CommandDispatcher m_dispatcher;
    RefreshTick m_tick;
    QTimer m_refreshTimer;  // tmrRefresh
    platform::SingleInstance* m_instance = nullptr;
    BoardCommands m_board;

    std::function<void(int)> m_moveSelection;
    std::function<void()> m_resetCompressionDialog;
    InstrumentListReset m_resetInstruments;
    std::unique_ptr<EncodingForms> m_encodingForms;
    CompressSoundsCall m_compressSounds;
    NullBuildDialogs m_noBuildDialogs;
    BuildDialogs* m_buildDialogs = &m_noBuildDialogs;
    NullHousekeepingDialogs m_noHousekeepingDialogs;
    HousekeepingDialogs* m_housekeepingDialogs = &m_noHousekeepingDialogs;
    bool m_exitRunning = false;
};
