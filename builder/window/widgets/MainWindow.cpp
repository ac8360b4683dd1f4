#include "builder/window/widgets/MainWindow.h"

#include "builder/document/BuilderState.h"
#include "builder/document/Helpers.h"
#include "builder/document/SoundListRows.h"
#include "builder/document/widgets/SoundListView.h"
#include "builder/window/CommandLine.h"
#include "builder/window/CommandTable.h"
#include "builder/window/MainLayout.h"
#include "builder/window/SoundListEvents.h"
#include "builder/window/Version.h"
#include "builder/window/settings/WebPage.h"
#include "builder/window/widgets/AboutDialog.h"
#include "builder/window/widgets/OptionsDialog.h"
#include "platform/SingleInstance.h"
#include "platform/UserInterface.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTextDocument>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString NoProjectText = QStringLiteral("    --- No Project ---");
const QString ProjectFrameTitle = QStringLiteral("Project Description");
const QString SoundFrameTitle = QStringLiteral("Sound Description");
const QString HelpFileName = QStringLiteral("Phonaset4.chm");
const QString WebSite = QStringLiteral("www.vexmoor.com");
const QString DefaultInstanceKey = QStringLiteral("phonaset4");
const QString TextViewerProgram = QStringLiteral("xdg-open");
constexpr int RefreshMilliseconds = 300;

// The three frames of the window, placed by the design arrangement as the window's size changes.
class FramesLayout : public QLayout {
public:
    explicit FramesLayout(QWidget* parent) : QLayout(parent), m_design(MainLayout::builderDesign()) {}
    ~FramesLayout() override
    {
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }

    void addItem(QLayoutItem* item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override
    {
        return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
    }
    QSize sizeHint() const override { return m_design.designSize(); }
    QSize minimumSize() const override { return m_design.designSize(); }

    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        if (m_items.size() < 3)
            return;
        const MainLayoutRects rects = m_design.arrange(rect.size());
        m_items[0]->setGeometry(rects.fileList.translated(rect.topLeft()));
        m_items[1]->setGeometry(rects.project.translated(rect.topLeft()));
        m_items[2]->setGeometry(rects.sound.translated(rect.topLeft()));
    }

private:
    MainLayout m_design;
    QList<QLayoutItem*> m_items;
};

QPlainTextEdit* makeDescriptionBox(QWidget* parent, const QString& name)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    QFont font(QStringLiteral("Courier New"), 9);
    font.setStyleHint(QFont::Monospace);
    box->setFont(font);
    // Both scroll bars: long lines are not wrapped.
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return box;
}

// The boxes show "\n"; the project keeps CR LF line breaks.
QString toStored(const QString& boxText)
{
    QString text = boxText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

// The box's text as typed: toPlainText() would turn a no-break space into a blank.
QString boxText(const QPlainTextEdit* box)
{
    QString text = box->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

QString toBox(const QString& storedText)
{
    QString text = storedText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

QIcon toolIcon(const QString& name, QStyle* style)
{
    static const QHash<QString, QPair<QString, QStyle::StandardPixmap>> icons = {
        {QStringLiteral("New"), {QStringLiteral("document-new"), QStyle::SP_FileIcon}},
        {QStringLiteral("Open"), {QStringLiteral("document-open"), QStyle::SP_DialogOpenButton}},
        {QStringLiteral("Save"), {QStringLiteral("document-save"), QStyle::SP_DialogSaveButton}},
        {QStringLiteral("Add"), {QStringLiteral("list-add"), QStyle::SP_FileDialogNewFolder}},
        {QStringLiteral("Cut"), {QStringLiteral("edit-cut"), QStyle::SP_CustomBase}},
        {QStringLiteral("Copy"), {QStringLiteral("edit-copy"), QStyle::SP_CustomBase}},
        {QStringLiteral("Paste"), {QStringLiteral("edit-paste"), QStyle::SP_CustomBase}},
        {QStringLiteral("Remove"), {QStringLiteral("list-remove"), QStyle::SP_TrashIcon}},
        {QStringLiteral("Select"), {QStringLiteral("edit-select-all"), QStyle::SP_CustomBase}},
        {QStringLiteral("Play"), {QStringLiteral("media-playback-start"), QStyle::SP_MediaPlay}},
        {QStringLiteral("PlayCompressed"), {QStringLiteral("media-seek-forward"), QStyle::SP_MediaSeekForward}},
        {QStringLiteral("Build"), {QStringLiteral("system-run"), QStyle::SP_CommandLink}},
        {QStringLiteral("Download"), {QStringLiteral("go-down"), QStyle::SP_ArrowDown}},
        {QStringLiteral("HelpContents"), {QStringLiteral("help-contents"), QStyle::SP_DialogHelpButton}},
    };
    // Toolbar commands that neither the desktop theme nor the style draws get a short written picture.
    static const QHash<QString, QString> marks = {
        {QStringLiteral("AddSentence"), QStringLiteral("S+")}, {QStringLiteral("Cut"), QStringLiteral("Cut")},
        {QStringLiteral("Copy"), QStringLiteral("Cpy")},       {QStringLiteral("Paste"), QStringLiteral("Pst")},
        {QStringLiteral("Select"), QStringLiteral("All")},     {QStringLiteral("Edit"), QStringLiteral("Ed")},
        {QStringLiteral("EditLabel"), QStringLiteral("Lbl")},  {QStringLiteral("EditDetails"), QStringLiteral("Det")},
        {QStringLiteral("EditVolume"), QStringLiteral("Vol")}, {QStringLiteral("Compress"), QStringLiteral("Cmp")},
    };
    QIcon icon;
    const auto found = icons.constFind(name);
    if (found != icons.constEnd()) {
        icon = QIcon::fromTheme(found->first);
        if (icon.isNull() && found->second != QStyle::SP_CustomBase)
            icon = style->standardIcon(found->second);
    }
    const auto mark = marks.constFind(name);
    if (icon.isNull() && mark != marks.constEnd()) {
        QPixmap picture(24, 24);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QColor(60, 60, 90));
        painter.setBrush(QColor(225, 230, 245));
        painter.drawRoundedRect(QRectF(1.5, 3.5, 21, 17), 3, 3);
        QFont font = painter.font();
        font.setPixelSize(9);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRect(0, 3, 24, 18), Qt::AlignCenter, *mark);
        painter.end();
        icon = QIcon(picture);
    }
    return icon;
}

}  // namespace

QString MainWindow::instanceKey()
{
    const QString key = qEnvironmentVariable(kInstanceKeyVariable);
    return key.isEmpty() ? DefaultInstanceKey : key;
}

MainWindow::MainWindow(BuilderState& state, platform::UserInterface& ui, SettingsPlaces places, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_ui(ui), m_places(std::move(places)), m_dispatcher(state)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kProgramTitle);
    m_refreshTimer.setObjectName(QStringLiteral("tmrRefresh"));
    m_refreshTimer.setInterval(RefreshMilliseconds);
    connect(&m_refreshTimer, &QTimer::timeout, this, &MainWindow::onRefreshTick);

    createControls();
    m_dispatcher.setTextBoxFocused([this] { return textBoxFocused(); });
    createCommands();
    wireCommands();
    disableUnwiredCommands();
}

MainWindow::~MainWindow() = default;

void MainWindow::createControls()
{
    auto* central = new QWidget(this);
    auto* frames = new FramesLayout(central);
    frames->setContentsMargins(0, 0, 0, 0);

    m_fraFileList = new QGroupBox(central);
    m_fraFileList->setObjectName(QStringLiteral("fraFileList"));
    m_fileList = new SoundListView(m_state, m_fraFileList);
    m_fileList->setObjectName(QStringLiteral("FileList"));
    auto* listLayout = new QVBoxLayout(m_fraFileList);
    listLayout->setContentsMargins(8, 8, 8, 8);
    listLayout->addWidget(m_fileList);

    m_fraProject = new QGroupBox(ProjectFrameTitle, central);
    m_fraProject->setObjectName(QStringLiteral("fraProject"));
    m_txtProject = makeDescriptionBox(m_fraProject, QStringLiteral("txtProject"));
    auto* projectLayout = new QVBoxLayout(m_fraProject);
    projectLayout->setContentsMargins(8, 8, 8, 16);
    projectLayout->addWidget(m_txtProject);

    m_fraSound = new QGroupBox(SoundFrameTitle, central);
    m_fraSound->setObjectName(QStringLiteral("fraSound"));
    m_txtSound = makeDescriptionBox(m_fraSound, QStringLiteral("txtSound"));
    auto* soundLayout = new QVBoxLayout(m_fraSound);
    soundLayout->setContentsMargins(8, 8, 8, 16);
    soundLayout->addWidget(m_txtSound);

    frames->addWidget(m_fraFileList);
    frames->addWidget(m_fraProject);
    frames->addWidget(m_fraSound);
    setCentralWidget(central);

    connect(m_fileList, &SoundListView::soundCheckClicked, this, &MainWindow::onSoundCheckClicked);
    connect(m_fileList, &SoundListView::moveSelectionUpRequested, this, [this] { onMoveSelection(-1); });
    connect(m_fileList, &SoundListView::moveSelectionDownRequested, this, [this] { onMoveSelection(1); });
    connect(m_fileList, &SoundListView::listDoubleClicked, this, &MainWindow::onListDoubleClicked);
    connect(m_fileList, &SoundListView::popupMenuRequested, this, [this](const QPoint& at) { m_popup->popup(at); });
    connect(m_txtProject, &QPlainTextEdit::textChanged, this, &MainWindow::onProjectTextChanged);
    connect(m_txtSound, &QPlainTextEdit::textChanged, this, &MainWindow::onSoundTextChanged);
    m_txtProject->installEventFilter(this);
    m_txtSound->installEventFilter(this);

    m_tips = new QLabel(this);
    m_tips->setObjectName(QStringLiteral("Tips"));
    statusBar()->setObjectName(QStringLiteral("sBar"));
    statusBar()->addPermanentWidget(m_tips);

    // The design size of the window: 11910 x 7155 twips.
    resize(794, 477);
}

void MainWindow::createCommands()
{
    for (const CommandInfo& command : commandTable()) {
        auto* action = new QAction(command.caption, this);
        action->setObjectName(command.name);
        action->setStatusTip(command.description);
        // Tooltips show on the toolbar only; the menus show the description in the status bar.
        QString tip = toolbarTip(command.name);
        if (tip.isEmpty())
            tip =
                command.description.isEmpty() ? QString(command.caption).remove(QLatin1Char('&')) : command.description;
        action->setToolTip(tip);
        const QString buttonText = toolbarText(command.name);
        if (!buttonText.isEmpty())
            action->setIconText(buttonText);
        action->setIcon(toolIcon(command.name, style()));
        connect(action, &QAction::triggered, this, [this, name = command.name] {
            m_dispatcher.dispatch(name);
            // A dropped click on a view tool must not leave its check mark moved.
            syncViewChecks();
        });
        m_actions.insert(command.name, action);
    }

    for (int n = 1; n <= 5; ++n)
        m_actions.value(QStringLiteral("FileList") + QString::number(n))->setVisible(false);

    m_viewGroup = new QActionGroup(this);
    m_viewGroup->setExclusive(true);
    for (const QString& tool : kViewTools) {
        QAction* action = m_actions.value(tool);
        action->setCheckable(true);
        m_viewGroup->addAction(action);
    }

    m_actions.value(QStringLiteral("New"))->setShortcut(QKeySequence::New);
    m_actions.value(QStringLiteral("Open"))->setShortcut(QKeySequence::Open);
    m_actions.value(QStringLiteral("Save"))->setShortcut(QKeySequence::Save);
    m_actions.value(QStringLiteral("Cut"))->setShortcut(QKeySequence::Cut);
    m_actions.value(QStringLiteral("Copy"))->setShortcut(QKeySequence::Copy);
    m_actions.value(QStringLiteral("Paste"))->setShortcut(QKeySequence::Paste);
    m_actions.value(QStringLiteral("HelpContents"))->setShortcut(QKeySequence::HelpContents);

    auto fillBand = [this](QWidget* band, const QStringList& tools) {
        for (const QString& tool : tools) {
            if (tool == kSeparator) {
                auto* separator = new QAction(band);
                separator->setSeparator(true);
                band->addAction(separator);
            } else {
                band->addAction(m_actions.value(tool));
            }
        }
    };

    menuBar()->setObjectName(QStringLiteral("MenuBar"));
    for (const CommandBand& band : menuBands()) {
        QMenu* menu = menuBar()->addMenu(band.title);
        menu->setObjectName(band.name);
        fillBand(menu, band.tools);
    }

    m_toolbar = new QToolBar(toolbarBand().title, this);
    m_toolbar->setObjectName(toolbarBand().name);
    // The toolbar cannot be customised, moved or hidden.
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->toggleViewAction()->setEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    fillBand(m_toolbar, toolbarBand().tools);
    addToolBar(Qt::TopToolBarArea, m_toolbar);

    m_popup = new QMenu(this);
    m_popup->setObjectName(popupBand().name);
    fillBand(m_popup, popupBand().tools);
}

void MainWindow::wireCommands()
{
    auto wire = [this](const QString& name, CommandDispatcher::Handler handler) {
        m_dispatcher.setHandler(name, std::move(handler));
    };
    wire(QStringLiteral("New"), [this] { NewProject(m_state, m_ui, *this); });
    wire(QStringLiteral("Open"), [this] {
        QString path;
        OpenProject(m_state, m_ui, *this, path);
    });
    wire(QStringLiteral("Save"), [this] { SaveProject(m_state, m_ui, *this, false); });
    wire(QStringLiteral("Saveas"), [this] { SaveProject(m_state, m_ui, *this, true); });
    for (int n = 1; n <= 5; ++n)
        wire(QStringLiteral("FileList") + QString::number(n),
             [this, n] { OpenRecentProject(m_state, m_ui, *this, n); });
    wire(QStringLiteral("Exit"), [this] {
        m_exitRunning = true;
        close();
        m_exitRunning = false;
    });
    wire(QStringLiteral("Edit"), [this] { editSelectedSound(); });
    for (const QString& tool : kViewTools)
        wire(tool, [this, tool] { setViewMode(tool); });
    wire(QStringLiteral("WaveEditor"), [this] { RunWeditor(QString()); });
    wire(QStringLiteral("HelpContents"), [this] { RunHelp(); });
    wire(QStringLiteral("WebMain"), [this] { OpenUrl(m_ui, WebSite); });
    wire(QStringLiteral("Options"), [this] { ShowOptionsDialog(m_state, m_ui, m_places, this); });
    wire(QStringLiteral("About"), [this] { ShowAboutDialog(this); });
}

void MainWindow::disableUnwiredCommands()
{
    // Until a project is open the window looks as after a tick without one; commands whose actions have
    // not been wired yet stay disabled for good.
    for (const CommandInfo& command : commandTable()) {
        QAction* action = m_actions.value(command.name);
        if (!m_dispatcher.hasHandler(command.name))
            action->setEnabled(false);
        else if (command.rule != EnableRule::Always)
            action->setEnabled(false);
    }
}

bool MainWindow::load(const QStringList& arguments, const QString& currentFolder, const QString& key)
{
    // 1. The layout quantities are kept by the frames' layout.
    // 2. Commands and forwarded command lines are dropped until the start-up is over.
    m_state.CommandBusy = kFlagTrue;
    // 3. There is no Windows folder here; the desktop's opener shows text files.
    m_state.Settings.WindowsDir.clear();
    m_state.Settings.TextViewerPath = QStandardPaths::findExecutable(TextViewerProgram);
    // 4.
    m_refreshTimer.stop();

    // 5. Single instance: hand the command line to the running instance and end, touching nothing.
    const QString line = commandLineText(arguments);
    m_instance = new platform::SingleInstance(key, this);
    if (!m_instance->listen()) {
        // The running instance cannot know our current folder, so the path goes over completed.
        if (m_instance->sendToRunning(kInstanceIdentity, completeCommandLinePath(line, currentFolder)))
            return false;
    }
    connect(m_instance, &platform::SingleInstance::messageReceived, this, &MainWindow::onForwardedMessage);

    // 6.
    m_state.VersionText = BuilderVersionText();
    m_tips->setText(m_state.VersionText);

    // 8. (before the settings: the boxes do not depend on them)
    m_txtProject->setPlainText(NoProjectText);
    m_txtProject->setEnabled(true);
    showSoundText(QString());
    m_txtSound->setEnabled(true);

    // 7, 9, 10: the settings file, with the File menu's recent projects.
    const StartupSettingsResult settings = ReadStartupSettings(m_state, m_places);
    for (const RecentProjectMenuItem& item : settings.recentProjects)
        setRecentProjectTool(item.number, item.caption, true);
    if (!settings.error.isEmpty())
        qWarning("%s", qPrintable(settings.error));

    // 11.
    setViewMode(QStringLiteral("ViewSize"));
    // 12. Centred on the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    // 13.
    if (m_resetCompressionDialog)
        m_resetCompressionDialog();
    // 14.
    m_state.SoundList.clear();
    m_state.SoundClipboard.clear();
    m_fileList->RebuildSoundList();
    // 15.
    setWindowTitle(kProgramTitle);

    // 16. The command-line project; any failure leaves the builder started without it.
    QString project = commandLineProject(line, currentFolder);
    if (!project.isEmpty()) {
        try {
            OpenProject(m_state, m_ui, *this, project);
        } catch (...) {
        }
    }

    // 17.
    m_state.BuildOutOfDate = kFlagTrue;
    m_state.BoardLoaded = kFlagFalse;
    m_refreshTimer.start();
    m_state.CommandBusy = kFlagFalse;
    return true;
}

void MainWindow::onForwardedMessage(qint64 senderProcessId, const QString& identity, const QString& message)
{
    if (isSet(m_state.CommandBusy))
        return;
    m_state.CommandBusy = kFlagTrue;
    if (senderProcessId != QCoreApplication::applicationPid() && identity.toLower().contains(kInstanceIdentity)) {
        // The window comes back in its normal state, whether it was minimised or maximised.
        if (isMinimized() || isMaximized() || isFullScreen())
            showNormal();
        raise();
        activateWindow();
        QString project = forwardedProject(message);
        if (!project.isEmpty())
            OpenProject(m_state, m_ui, *this, project);
    }
    m_state.CommandBusy = kFlagFalse;
}

void MainWindow::setViewMode(const QString& tool)
{
    static const QHash<QString, QPair<QString, SizeView>> modes = {
        {QStringLiteral("ViewSize"), {QStringLiteral("Encoded Size"), SizeView::Size}},
        {QStringLiteral("ViewRate"), {QStringLiteral("Bit Rate"), SizeView::Rate}},
        {QStringLiteral("ViewDuration"), {QStringLiteral("Duration"), SizeView::Duration}},
    };
    const auto mode = modes.constFind(tool);
    if (mode == modes.constEnd())
        return;
    m_viewMode = tool;
    syncViewChecks();
    m_fileList->headerItem()->setText(SoundListView::SizeColumn, mode->first);
    m_fileList->setSizeView(mode->second);
    m_fileList->RefreshAllRows();
}

void MainWindow::syncViewChecks()
{
    for (const QString& tool : kViewTools)
        m_actions.value(tool)->setChecked(tool == m_viewMode);
}

void MainWindow::editSelectedSound()
{
    const std::optional<QString> file =
        waveEditorFile(m_state, m_fileList->CountSelected(), m_fileList->FirstSelected(), EditorTrigger::EditCommand);
    if (file)
        RunWeditor(*file);
}

void MainWindow::RunWeditor(const QString& file) { ::RunWeditor(m_state.Settings.WavEditor, file); }

void MainWindow::RunHelp()
{
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(HelpFileName);
    if (!QFileInfo::exists(path) || !m_ui.openUrl(QUrl::fromLocalFile(path)))
        m_ui.message(kProgramTitle, QStringLiteral("The help file '%1' could not be opened.").arg(path),
                     platform::MessageIcon::Exclamation);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    // A running command may be using the project: only Exit itself closes then.
    if (isSet(m_state.CommandBusy) && !m_exitRunning) {
        event->ignore();
        return;
    }
    const bool ownBusy = !isSet(m_state.CommandBusy);
    if (ownBusy)
        m_state.CommandBusy = kFlagTrue;
    const bool cancelled = AskSaveChanges(m_state, m_ui, *this);
    // The exit keys are kept whether or not the close goes on.
    QString error;
    if (!WriteExitSettings(m_state, m_places.settingsFile, &error))
        qWarning("%s", qPrintable(error));
    if (ownBusy)
        m_state.CommandBusy = kFlagFalse;
    if (cancelled) {
        event->ignore();
        return;
    }

    m_closed = true;
    m_refreshTimer.stop();
    event->accept();
    // Every other window still open goes, the last opened first.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto window = windows.crbegin(); window != windows.crend(); ++window) {
        if (*window != this && (*window)->isVisible())
            (*window)->close();
    }
    Q_EMIT unloaded();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_txtProject || watched == m_txtSound) {
        if (event->type() == QEvent::FocusIn)
            onDescriptionFocus(true);
        else if (event->type() == QEvent::FocusOut)
            onDescriptionFocus(false);
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::onDescriptionFocus(bool focused)
{
    // While a description box has the focus, the keyboard's cut, copy and paste work on its text.
    if (focused) {
        setCommandEnabled(QStringLiteral("Cut"), false);
        setCommandEnabled(QStringLiteral("Copy"), false);
        setCommandEnabled(QStringLiteral("Paste"), false);
    } else if (m_state.hasProject()) {
        setCommandEnabled(QStringLiteral("Cut"), true);
        setCommandEnabled(QStringLiteral("Copy"), true);
        if (!m_state.SoundClipboard.isEmpty())
            setCommandEnabled(QStringLiteral("Paste"), true);
    }
}

void MainWindow::onSoundCheckClicked(int index, bool checked)
{
    // A running command may be working on the sounds: the box goes back to the sound's state.
    if (isSet(m_state.CommandBusy)) {
        m_fileList->RefreshSoundRow(index);
        return;
    }
    for (int other : applySoundCheckClick(m_state, index, checked))
        m_fileList->RefreshSoundRow(other);
}

void MainWindow::onMoveSelection(int direction)
{
    if (isSet(m_state.CommandBusy) || !m_moveSelection)
        return;
    m_moveSelection(direction);
}

void MainWindow::onListDoubleClicked()
{
    const std::optional<QString> file =
        waveEditorFile(m_state, m_fileList->CountSelected(), m_fileList->FirstSelected(), EditorTrigger::DoubleClick);
    if (file)
        RunWeditor(*file);
}

void MainWindow::onProjectTextChanged()
{
    // Only the user's edits replace the stored text, so line ends the box cannot show stay as read.
    const QString text = boxText(m_txtProject);
    if (text != m_projectShown)
        m_state.ProjectDescription = toStored(text);
    if (m_state.hasProject())
        m_state.markModified();
}

void MainWindow::onSoundTextChanged()
{
    if (!m_soundTag || m_state.SoundList.isEmpty())
        return;
    // The comment as shown, unedited, is the comment itself even where the box changed its form.
    const QString shown = boxText(m_txtSound);
    if (shown == m_soundShown)
        return;
    const QString text = toStored(shown);
    for (SoundEntry& sound : m_state.SoundList) {
        if (sound.Handle == m_state.ShownSoundHandle) {
            if (sound.Comment != text) {
                sound.Comment = text;
                m_state.markModified();
            }
            return;
        }
    }
}

void MainWindow::onRefreshTick() { m_tick.run(m_state, *this); }

// ProjectHost

void MainWindow::showProjectDescription(const QString& text)
{
    m_projectShown = toBox(text);
    m_txtProject->setPlainText(m_projectShown);
    m_projectShown = boxText(m_txtProject);
    m_state.ProjectDescription = text;
    m_txtProject->setEnabled(true);
}

void MainWindow::rebuildSoundList() { m_fileList->RebuildSoundList(); }

void MainWindow::setRecentProjectTool(int n, const QString& caption, bool visible)
{
    if (QAction* action = m_actions.value(QStringLiteral("FileList") + QString::number(n))) {
        action->setText(caption);
        action->setVisible(visible);
    }
}

void MainWindow::setBusyPointer(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// RefreshTarget

bool MainWindow::textBoxFocused() const
{
    QWidget* focused = focusWidget();
    return focused == m_txtProject || focused == m_txtSound;
}

void MainWindow::setCommandEnabled(const QString& name, bool enabled)
{
    if (QAction* action = m_actions.value(name)) {
        const bool value = enabled && m_dispatcher.hasHandler(name);
        if (action->isEnabled() != value)
            action->setEnabled(value);
    }
}

void MainWindow::setProjectFrameEnabled(bool enabled)
{
    if (m_fraProject->isEnabled() != enabled)
        m_fraProject->setEnabled(enabled);
}

QString MainWindow::caption() const { return windowTitle(); }

void MainWindow::setCaption(const QString& caption) { setWindowTitle(caption); }

void MainWindow::sourceChanged(int index)
{
    // Redraw the row only when it shows this sound (a command may be moving rows meanwhile).
    QTreeWidgetItem* item = m_fileList->rowItem(index);
    if (!item)
        return;
    const SoundRowCells cells = SoundRowCellsOf(m_state.SoundList[index], m_fileList->sizeView());
    if (item->text(SoundListView::LabelColumn) == cells.label)
        m_fileList->RefreshSoundRow(index);
}

int MainWindow::listRowCount() const { return m_fileList->rowCount(); }

bool MainWindow::isRowSelected(int row) const { return m_fileList->isRowSelected(row); }

bool MainWindow::soundFrameEnabled() const { return m_fraSound->isEnabled(); }

void MainWindow::setSoundFrameEnabled(bool enabled)
{
    m_fraSound->setEnabled(enabled);
    m_txtSound->setEnabled(enabled);
}

QString MainWindow::soundFrameCaption() const { return m_fraSound->title(); }

void MainWindow::setSoundFrameCaption(const QString& caption) { m_fraSound->setTitle(caption); }

void MainWindow::showSoundText(const QString& text)
{
    m_soundTag = false;
    m_txtSound->setPlainText(toBox(text));
    m_soundShown = boxText(m_txtSound);
    m_soundTag = true;
}
