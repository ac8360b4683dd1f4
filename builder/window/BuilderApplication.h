#pragma once

#include "builder/document/BuilderState.h"
#include "builder/document/BuilderView.h"
#include "builder/encoding/EncodingForms.h"
#include "builder/soundtable/BoardDownload.h"
#include "builder/window/DispatchGate.h"
#include "builder/window/RefreshTick.h"
#include "builder/window/settings/BuilderSettings.h"
#include "platform/Commands.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

class BuildDialogs;
class CompressDialogs;
class EncodingDialogs;
class HousekeepingDialogs;
class LipSyncDialogs;
class PlaybackDialogs;
class SoundDialogs;
class WavePlayer;
class WindowDialogs;
class WindowEvents;

namespace platform {
class LongOperationMonitor;
class SingleInstance;
class UserInterface;
}  // namespace platform

// What the builder is made from: the state it works on, the window that shows it (the view it tells what
// to show, the events the window reports) and what it asks the user through. The program gives its Qt
// windows, tests their scripted doubles and a recording view. The window is made first: the dialogs open
// over it.
struct BuilderParts {
    BuilderState& state;
    BuilderView& view;
    WindowEvents& events;
    platform::UserInterface& ui;
    WindowDialogs& window;
    SoundDialogs& sound;
    EncodingDialogs& encoding;
    CompressDialogs& compress;
    BuildDialogs& build;
    HousekeepingDialogs& housekeeping;
    platform::LongOperationMonitor& download;  // the window "Download Project"
    LipSyncDialogs& lipSync;
    PlaybackDialogs& playback;
    WavePlayer& player;
};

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

    // Every subsystem registers its commands here, in one fixed order; the view's commands start disabled
    // until the tick enables them, and the window's events come here from now on. The parts must outlive
    // the application.
    BuilderApplication(const BuilderParts& parts, SettingsPlaces places, QObject* parent = nullptr);
    ~BuilderApplication() override;

    // The program-wide state; the view reads the sounds from it.
    BuilderState& state() { return m_state; }

    // The start-up. `arguments` are the program's arguments after its name; `currentFolder` is the folder the
    // program was started in, from which a relative project path and a relative PHONASET4_BIN are taken.
    // False when another instance is running: the command line went to it and this program must end without
    // showing anything.
    bool startUp(const QStringList& arguments, const QString& currentFolder, const QString& instanceKey);

    // The window is asked to close (its close box, the desktop's logout, or Exit). Offers to save the
    // project and writes the exit keys whether or not the close goes on (not over a settings file it could
    // not read). While another command runs it does neither and refuses, unless the command is Exit. True when the window may go; the refresh tick
    // has stopped then.
    bool requestClose();

    // Runs a command by its tool name, as a click on it does. False when it was dropped or is not wired.
    bool runCommand(const QString& name) { return m_dispatcher.dispatch(name); }
    platform::CommandRegistry& commands() { return m_dispatcher; }
    bool isWired(const QString& name) const { return m_dispatcher.hasHandler(name); }

    // Events of the window.
    void forwardedMessage(qint64 senderProcessId, const QString& identity, const QString& message);
    void soundCheckClicked(int index, bool checked);
    // Ctrl alone with Up (-1) or Down (+1) in the sound list.
    void moveSelection(int direction);
    // Space in the sound list: the selected sounds are all unchecked when any of them is checked, else all
    // checked, as "Uncheck" and "Check" do, so repeated presses alternate. False when nothing happened.
    bool toggleSelectedChecks();
    void listDoubleClicked();
    // The description boxes' texts as typed, with "\n" line breaks.
    void projectTextChanged(const QString& boxText);
    void soundTextChanged(const QString& boxText);
    void descriptionFocusChanged(bool focused);
    void refresh();

    QTimer& refreshTimer() { return m_refreshTimer; }
    // The compression and voice-over dialogs with their kept values.
    EncodingForms& encodingForms() { return m_encodingForms; }

    // Starts the wave editor on a file, or without one for the empty text.
    void RunWeditor(const QString& file);
    // Opens the user guide of the program folder in the desktop's browser.
    void RunHelp();

private:
    void registerWindowCommands();
    void listenToWindow(WindowEvents& events);
    void disableUnwiredCommands();
    void setToolEnabled(const QString& name, bool enabled);
    void setViewMode(const QString& tool);
    void editSelectedSound();
    void showOptions();
    void exit();

    BuilderState& m_state;
    BuilderParts m_parts;
    BuilderView* m_view;
    int m_projectListener = 0;
    // How the subsystems' commands reach the view.
    std::function<BuilderView&()> m_currentView = [this]() -> BuilderView& { return *m_view; };
    SettingsPlaces m_places;
    BuilderDispatchGate m_gate;
    platform::CommandDispatcher m_dispatcher;
    RefreshTick m_tick;
    QTimer m_refreshTimer;  // tmrRefresh
    platform::SingleInstance* m_instance = nullptr;
    EncodingForms m_encodingForms;
    BoardCommands m_board;
    bool m_exitRunning = false;
    // The settings file could not be read at start-up: the session runs on the defaults and writes only what
    // the user saves in Options.
    bool m_settingsUnread = false;
};
