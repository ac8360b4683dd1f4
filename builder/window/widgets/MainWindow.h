#pragma once

#include "builder/document/ProjectCommands.h"
#include "builder/window/CommandDispatcher.h"
#include "builder/window/RefreshTick.h"
#include "builder/window/settings/BuilderSettings.h"

#include <QHash>
#include <QMainWindow>
#include <QTimer>
#include <functional>

class QAction;
class QActionGroup;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolBar;
class SoundListView;
struct BuilderState;

namespace platform {
class SingleInstance;
class UserInterface;
}  // namespace platform

// The builder's main window (`frmMain`): the sound list, the project and sound description boxes, every
// command as an action named after its tool, the refresh tick, the start-up and the shut-down.
class MainWindow : public QMainWindow, public ProjectHost, public RefreshTarget {
    Q_OBJECT

public:
    // The identifying text a second instance sends with its command line.
    static inline const QString kInstanceIdentity = QStringLiteral("phonaset");
    // Names the single-instance channel instead of the default one (tests, several set-ups side by side).
    static constexpr const char* kInstanceKeyVariable = "PHONASET4_INSTANCE";
    static QString instanceKey();

    MainWindow(BuilderState& state, platform::UserInterface& ui, SettingsPlaces places, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up. `arguments` are the program's arguments after its name. False when another instance is
    // running: the command line went to it and this program must end without showing anything.
    bool load(const QStringList& arguments, const QString& currentFolder, const QString& instanceKey);

    // Runs a command by its tool name, as a click on it does.
    bool runCommand(const QString& name) { return m_dispatcher.dispatch(name); }
    CommandDispatcher& dispatcher() { return m_dispatcher; }
    // The one action of a command, shared by its menu, toolbar and pop-up appearances.
    QAction* action(const QString& name) const { return m_actions.value(name); }
    SoundListView* fileList() const { return m_fileList; }
    QPlainTextEdit* projectBox() const { return m_txtProject; }
    QPlainTextEdit* soundBox() const { return m_txtSound; }
    QGroupBox* soundFrame() const { return m_fraSound; }
    QGroupBox* projectFrame() const { return m_fraProject; }
    QMenu* popupMenu() const { return m_popup; }
    QTimer& refreshTimer() { return m_refreshTimer; }
    RefreshTick& refreshTick() { return m_tick; }

    // Moving the selected sounds one place up (-1) or down (+1) with Ctrl and an arrow key; the sound list
    // commands provide it.
    void setSelectionMover(std::function<void(int direction)> mover) { m_moveSelection = std::move(mover); }
    // Loads the compression settings dialog and resets it to its defaults, at its step of the start-up; the
    // encoding commands provide it.
    void setCompressionDialogReset(std::function<void()> reset) { m_resetCompressionDialog = std::move(reset); }

    // Starts the wave editor on a file, or without one for the empty text.
    void RunWeditor(const QString& file);
    // Opens the help file of the program folder.
    void RunHelp();

    // ProjectHost
    void showProjectDescription(const QString& text) override;
    void rebuildSoundList() override;
    void setRecentProjectTool(int n, const QString& caption, bool visible) override;
    void setBusyPointer(bool busy) override;

    // RefreshTarget
    bool textBoxFocused() const override;
    void setCommandEnabled(const QString& name, bool enabled) override;
    void setProjectFrameEnabled(bool enabled) override;
    QString caption() const override;
    void setCaption(const QString& caption) override;
    void sourceChanged(int index) override;
    int listRowCount() const override;
    bool isRowSelected(int row) const override;
    bool soundFrameEnabled() const override;
    void setSoundFrameEnabled(bool enabled) override;
    QString soundFrameCaption() const override;
    void setSoundFrameCaption(const QString& caption) override;
    void showSoundText(const QString& text) override;

Q_SIGNALS:
    // The window was closed for good: the program ends.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createCommands();
    void wireCommands();
    void disableUnwiredCommands();
    void setViewMode(const QString& tool);
    void syncViewChecks();
    void editSelectedSound();

    void onForwardedMessage(qint64 senderProcessId, const QString& identity, const QString& message);
    void onSoundCheckClicked(int index, bool checked);
    void onMoveSelection(int direction);
    void onListDoubleClicked();
    void onProjectTextChanged();
    void onSoundTextChanged();
    void onDescriptionFocus(bool focused);
    void onRefreshTick();

    BuilderState& m_state;
    platform::UserInterface& m_ui;
    SettingsPlaces m_places;
    CommandDispatcher m_dispatcher;
    RefreshTick m_tick;
    QTimer m_refreshTimer;  // tmrRefresh
    platform::SingleInstance* m_instance = nullptr;

    QHash<QString, QAction*> m_actions;
    QActionGroup* m_viewGroup = nullptr;
    QString m_viewMode;
    QMenu* m_popup = nullptr;
    QToolBar* m_toolbar = nullptr;
    QLabel* m_tips = nullptr;

    QGroupBox* m_fraFileList = nullptr;
    SoundListView* m_fileList = nullptr;
    QGroupBox* m_fraProject = nullptr;
    QPlainTextEdit* m_txtProject = nullptr;
    QGroupBox* m_fraSound = nullptr;
    QPlainTextEdit* m_txtSound = nullptr;
    QString m_projectShown;  // the description box's text as last filled by the program
    QString m_soundShown;    // the same for the sound box
    // The sound box's Tag: false while the program writes into the box.
    bool m_soundTag = true;

    std::function<void(int)> m_moveSelection;
    std::function<void()> m_resetCompressionDialog;
    bool m_exitRunning = false;
    bool m_closed = false;
};
