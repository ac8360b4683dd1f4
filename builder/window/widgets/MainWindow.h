#pragma once

#include "builder/document/BuilderView.h"
#include "builder/window/WindowEvents.h"

#include <QHash>
#include <QMainWindow>

class QAction;
class QActionGroup;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolBar;
class SoundListView;
struct BuilderState;

// The builder's main window (`frmMain`): the sound list, the project and sound description boxes and
// every command as an action named after its tool. It shows what the application tells it and hands
// every user event to the application; it decides nothing itself.
class MainWindow : public QMainWindow, public BuilderView {
    Q_OBJECT

public:
    // The sound list draws the sounds of `state`; every user event is reported to `events`.
    MainWindow(BuilderState& state, WindowEvents& events, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The one action of a command, shared by its menu, toolbar and pop-up appearances.
    QAction* action(const QString& name) const { return m_actions.value(name); }
    SoundListView* fileList() const { return m_fileList; }
    QPlainTextEdit* projectBox() const { return m_txtProject; }
    QPlainTextEdit* soundBox() const { return m_txtSound; }
    QGroupBox* soundFrame() const { return m_fraSound; }
    QGroupBox* projectFrame() const { return m_fraProject; }
    QMenu* popupMenu() const { return m_popup; }

    // BuilderView
    void showProjectDescription(const QString& text) override;
    void showSoundText(const QString& text) override;
    bool textBoxFocused() const override;
    QString caption() const override;
    void setCaption(const QString& caption) override;
    void setProjectFrameEnabled(bool enabled) override;
    bool soundFrameEnabled() const override;
    void setSoundFrameEnabled(bool enabled) override;
    QString soundFrameCaption() const override;
    void setSoundFrameCaption(const QString& caption) override;
    void setToolCaption(const QString& name, const QString& caption) override;
    void setToolVisible(const QString& name, bool visible) override;
    void setToolEnabled(const QString& name, bool enabled) override;
    void setToolChecked(const QString& name, bool checked) override;
    void rebuildSoundList() override;
    void refreshSoundRow(int index) override;
    void refreshSoundRowIfShown(int index) override;
    void showSizeColumn(SizeView view) override;
    int listRowCount() const override;
    bool isRowSelected(int row) const override;
    int countSelected() const override;
    int rowMark(int row) const override;
    void setRowMark(int row, int mark) override;
    int firstSelected() const override;
    void setRowSelected(int row, bool selected) override;
    void scrollToRow(int row) override;
    void setBusyPointer(bool busy) override;
    void showCentered() override;
    void bringToFront() override;
    void closeWindow() override;

Q_SIGNALS:
    // The window was closed for good: the program ends.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createCommands();
    // Puts the check marks back where the application set them (a click checks a radio tool at once).
    void restoreChecks();

    BuilderState& m_state;
    WindowEvents& m_events;

    QHash<QString, QAction*> m_actions;
    QHash<QString, bool> m_checked;
    QActionGroup* m_viewGroup = nullptr;
    QMenu* m_popup = nullptr;
    QToolBar* m_toolbar = nullptr;
    QLabel* m_tips = nullptr;

    QGroupBox* m_fraFileList = nullptr;
    SoundListView* m_fileList = nullptr;
    QGroupBox* m_fraProject = nullptr;
    QPlainTextEdit* m_txtProject = nullptr;
    QGroupBox* m_fraSound = nullptr;
    QPlainTextEdit* m_txtSound = nullptr;
    // True while the program writes into the project box.
    bool m_fillingProject = false;
    // The sound box's Tag: false while the program writes into the box.
    bool m_soundTag = true;
    bool m_closed = false;
};
