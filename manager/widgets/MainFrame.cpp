#include "MainFrame.h"

#include "VoiceCommandView.h"
#include "VoiceGroupsView.h"
#include "manager/app/ApplicationLoop.h"
#include "manager/app/CAppSettings.h"
#include "manager/app/VersionInfo.h"
#include "manager/session/UiThreadWait.h"
#include "manager/widgets/SoundTableDlg.h"
#include "platform/PortList.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Texts of the window, translated through the current user-interface language.
constexpr char kFileMenu[] = QT_TRANSLATE_NOOP("CMainFrame", "&File");
constexpr char kEditMenu[] = QT_TRANSLATE_NOOP("CMainFrame", "&Edit");
constexpr char kToolsMenu[] = QT_TRANSLATE_NOOP("CMainFrame", "&Tools");
constexpr char kHelpMenu[] = QT_TRANSLATE_NOOP("CMainFrame", "&Help");
constexpr char kConnect[] = QT_TRANSLATE_NOOP("CMainFrame", "&Connect");
constexpr char kConnectTip[] = QT_TRANSLATE_NOOP("CMainFrame", "Connect to the robot\nConnect");
constexpr char kDisconnect[] = QT_TRANSLATE_NOOP("CMainFrame", "&Disconnect");
constexpr char kDisconnectTip[] = QT_TRANSLATE_NOOP("CMainFrame", "Disconnect from the robot\nDisconnect");
constexpr char kPortMenu[] = QT_TRANSLATE_NOOP("CMainFrame", "&Port");
constexpr char kLanguageMenu[] = QT_TRANSLATE_NOOP("CMainFrame", "&Language");
constexpr char kGenerateCode[] = QT_TRANSLATE_NOOP("CMainFrame", "&Generate Code...");
constexpr char kGenerateCodeTip[] = QT_TRANSLATE_NOOP(
    "CMainFrame", "Generate source code template to handle currently defined commands\nGenerate Code...");
constexpr char kExit[] = QT_TRANSLATE_NOOP("CMainFrame", "E&xit");
constexpr char kExitTip[] = QT_TRANSLATE_NOOP("CMainFrame", "Quit the application\nExit");
constexpr char kInsertCommand[] = QT_TRANSLATE_NOOP("CMainFrame", "&Insert Command");
constexpr char kInsertCommandTip[] =
    QT_TRANSLATE_NOOP("CMainFrame", "Insert a new command into the current group\nInsert Command");
constexpr char kAddCommand[] = QT_TRANSLATE_NOOP("CMainFrame", "&Add Command");
constexpr char kAddCommandTip[] =
    QT_TRANSLATE_NOOP("CMainFrame", "Add a new command at the end of the current group\nAdd Command");
constexpr char kRemoveCommand[] = QT_TRANSLATE_NOOP("CMainFrame", "&Remove Command");
constexpr char kRemoveCommandTip[] =
    QT_TRANSLATE_NOOP("CMainFrame", "Remove the selected command from the current group\nRemove Command");
constexpr char kRenameCommand[] = QT_TRANSLATE_NOOP("CMainFrame", "Re&name Command");
constexpr char kRenameCommandTip[] =
    QT_TRANSLATE_NOOP("CMainFrame", "Set the label for the selected command\nRename Command");
constexpr char kTrainCommand[] = QT_TRANSLATE_NOOP("CMainFrame", "&Train Command");
constexpr char kTrainCommandTip[] =
    QT_TRANSLATE_NOOP("CMainFrame", "Train recognition of the selected command or add more training\nTrain Command");
constexpr char kEraseTraining[] = QT_TRANSLATE_NOOP("CMainFrame", "&Erase Training");
constexpr char kEraseTrainingTip[] =
    QT_TRANSLATE_NOOP("CMainFrame", "Erase training data of the selected command\nErase Training");
constexpr char kTestGroup[] = QT_TRANSLATE_NOOP("CMainFrame", "&Test Group");
constexpr char kTestGroupTip[] =
    QT_TRANSLATE_NOOP("CMainFrame", "Test recognition for commands in the current group\nTest Group");
constexpr char kResetAll[] = QT_TRANSLATE_NOOP("CMainFrame", "&Reset All");
constexpr char kResetAllTip[] = QT_TRANSLATE_NOOP("CMainFrame", "Reset all groups and all commands\nReset All");
constexpr char kPlaySound[] = QT_TRANSLATE_NOOP("CMainFrame", "&Play Sound");
constexpr char kPlaySoundTip[] = QT_TRANSLATE_NOOP("CMainFrame", "Play selected sentence from sound table\nPlay Sound");
constexpr char kUpdateSoundTable[] = QT_TRANSLATE_NOOP("CMainFrame", "&Update Sound Table");
constexpr char kUpdateSoundTableTip[] =
    QT_TRANSLATE_NOOP("CMainFrame", "Build and download a new sound table\nUpdate Sound Table");
constexpr char kSetLanguage[] = QT_TRANSLATE_NOOP("CMainFrame", "Set &Language");
constexpr char kSetLanguageTip[] =
    QT_TRANSLATE_NOOP("CMainFrame", "Set language used for built-in commands\nSet Language");
constexpr char kAbout[] = QT_TRANSLATE_NOOP("CMainFrame", "&About Tarvo GUI...");
constexpr char kAboutTip[] =
    QT_TRANSLATE_NOOP("CMainFrame", "Display program information, version number and copyright\nAbout");
constexpr char kLanguageTip[] = QT_TRANSLATE_NOOP("CMainFrame", "Change user interface language\nLanguage");
constexpr char kReady[] = QT_TRANSLATE_NOOP("CMainFrame", "Ready");
constexpr char kGroupList[] = QT_TRANSLATE_NOOP("CMainFrame", "Group List");
constexpr char kCommandList[] = QT_TRANSLATE_NOOP("CMainFrame", "Command List");
constexpr char kNamedCommandList[] = QT_TRANSLATE_NOOP("CMainFrame", "%1 Command List");
constexpr char kGroupCommandList[] = QT_TRANSLATE_NOOP("CMainFrame", "Group %1 Command List");
constexpr char kWordsetCommandList[] = QT_TRANSLATE_NOOP("CMainFrame", "Wordset %1 Command List");
constexpr char kSentenceList[] = QT_TRANSLATE_NOOP("CMainFrame", "Sentence List");

constexpr int kInitialWidth = 672;
constexpr int kInitialHeight = 512;
constexpr int kPortBoxCharacters = 16;
constexpr int kPortBoxLines = 8;
constexpr int kProgressBarCharacters = 24;
// How often the lists look for changed records (the window's idle work).
constexpr int kIdleIntervalMs = 100;

QString text(const char* source) { return QCoreApplication::translate("CMainFrame", source); }

// A string-table text: the status-bar text, then after a line break the tool tip.
void setTips(QAction* action, const char* source)
{
    const QString tips = text(source);
    action->setStatusTip(tips.section(u'\n', 0, 0));
    action->setToolTip(tips.section(u'\n', 1));
}

}  // namespace

CMainFrame::CMainFrame(CAppSettings& settings, QWidget* parent, const LinkTiming& timing, platform::UserInterface* ui,
                       ManagerDialogs* dialogs)
    : QMainWindow(parent), m_settings(settings), m_ui(ui ? *ui : m_qtUi), m_dialogs(dialogs ? *dialogs : m_qtDialogs),
      m_programData(std::make_unique<CProgramData>(m_moduleSettings, m_ui, timing))
{
    m_commands = std::make_unique<ModuleCommands>(
        *m_programData, m_ui,
        ModuleCommands::View{[this] { UpdateUIState(); }, [this] { OnIdle(); },
                             [this](int row, bool success) { m_commandView->FlashItem(row, success); }});
    m_programData->groupReader().SetNotify(this);
    m_programData->commandReader().SetNotify(this);
    m_programData->voiceModule().setPromptWindow(&m_prompt);
    setWindowTitle(WindowTitle());
    resize(kInitialWidth, kInitialHeight);
    m_qtUi.setMainWindow(this);

    createMenus();
    createToolBar();
    statusBar()->showMessage(text(kReady));
    // "Ready" is the idle text: it comes back whenever a menu or tool tip's text goes away.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& message) {
        if (message.isEmpty())
            statusBar()->showMessage(text(kReady));
    });
    createPanes();

    m_portWatcher = new platform::PortWatcher(this);
    m_portWatcher->setExtraPaths(m_settings.ExtraPortPaths());
    connect(m_portWatcher, &platform::PortWatcher::portsChanged, this, &CMainFrame::RescanPorts);

    m_connected = false;
    UpdateUIState();
    m_idle.setInterval(kIdleIntervalMs);
    connect(&m_idle, &QTimer::timeout, this, &CMainFrame::OnIdle);
    m_idle.start();
}

CMainFrame::~CMainFrame()
{
    OnDisconnect();
    m_programData->voiceModule().setPromptWindow(nullptr);
    m_programData->progressTracker()->AttachBar(nullptr);
}

QAction* CMainFrame::addCommand(QMenu* menu, const QString& name, const char* label, const char* tip,
                                void (CMainFrame::*slot)())
{
    QAction* action = menu->addAction(text(label));
    action->setObjectName(name);
    setTips(action, tip);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

QAction* CMainFrame::command(const QString& name) const { return findChild<QAction*>(name); }

void CMainFrame::createMenus()
{
    QMenu* file = menuBar()->addMenu(text(kFileMenu));
    addCommand(file, QStringLiteral("connect"), kConnect, kConnectTip, &CMainFrame::OnConnect);
    addCommand(file, QStringLiteral("disconnect"), kDisconnect, kDisconnectTip, &CMainFrame::OnDisconnect);
    file->addSeparator();
    m_portMenu = file->addMenu(text(kPortMenu));
    m_portMenu->menuAction()->setObjectName(QStringLiteral("port"));
    m_portGroup = new QActionGroup(this);
    FillPortMenu();
    file->addSeparator();
    m_languageMenu = file->addMenu(text(kLanguageMenu));
    m_languageMenu->menuAction()->setObjectName(QStringLiteral("language"));
    setTips(m_languageMenu->menuAction(), kLanguageTip);
    m_languageGroup = new QActionGroup(this);
    FillLanguageMenu();
    file->addSeparator();
    addCommand(file, QStringLiteral("generateCode"), kGenerateCode, kGenerateCodeTip, &CMainFrame::OnGenerateCode);
    file->addSeparator();
    QAction* exit = file->addAction(text(kExit));
    exit->setObjectName(QStringLiteral("exit"));
    setTips(exit, kExitTip);
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(text(kEditMenu));
    addCommand(edit, QStringLiteral("insertCommand"), kInsertCommand, kInsertCommandTip, &CMainFrame::OnInsertCommand);
    addCommand(edit, QStringLiteral("addCommand"), kAddCommand, kAddCommandTip, &CMainFrame::OnAddCommand);
    addCommand(edit, QStringLiteral("removeCommand"), kRemoveCommand, kRemoveCommandTip, &CMainFrame::OnRemoveCommand);
    edit->addSeparator();
    addCommand(edit, QStringLiteral("renameCommand"), kRenameCommand, kRenameCommandTip, &CMainFrame::OnRenameCommand);
    addCommand(edit, QStringLiteral("trainCommand"), kTrainCommand, kTrainCommandTip, &CMainFrame::OnTrainCommand);
    addCommand(edit, QStringLiteral("eraseTraining"), kEraseTraining, kEraseTrainingTip, &CMainFrame::OnEraseTraining);

    QMenu* tools = menuBar()->addMenu(text(kToolsMenu));
    addCommand(tools, QStringLiteral("testGroup"), kTestGroup, kTestGroupTip, &CMainFrame::OnTestGroup);
    tools->addSeparator();
    addCommand(tools, QStringLiteral("resetAll"), kResetAll, kResetAllTip, &CMainFrame::OnResetAll);
    tools->addSeparator();
    addCommand(tools, QStringLiteral("playSound"), kPlaySound, kPlaySoundTip, &CMainFrame::OnPlaySound);
    addCommand(tools, QStringLiteral("updateSoundTable"), kUpdateSoundTable, kUpdateSoundTableTip,
               &CMainFrame::OnUpdateSoundTable);
    tools->addSeparator();
    // The built-in languages of the connected module's version; none until a module told its version.
    QAction* setLanguage = tools->addAction(text(kSetLanguage));
    setLanguage->setObjectName(QStringLiteral("setLanguage"));
    setTips(setLanguage, kSetLanguageTip);
    m_setLanguageMenu = new QMenu(this);
    m_setLanguageGroup = new QActionGroup(this);

    QMenu* help = menuBar()->addMenu(text(kHelpMenu));
    addCommand(help, QStringLiteral("about"), kAbout, kAboutTip, &CMainFrame::OnAbout);
}

void CMainFrame::createToolBar()
{
    QToolBar* bar = addToolBar(QString());
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setMovable(false);
    const auto add = [&](const char* name) { bar->addAction(command(QString::fromLatin1(name))); };
    add("connect");
    add("disconnect");
    bar->addSeparator();
    m_portBox = new QComboBox(bar);
    m_portBox->setObjectName(QStringLiteral("portBox"));
    m_portBox->setToolTip(m_portMenu->menuAction()->text().remove(u'&'));
    m_portBox->setFont(m_portMenu->font());
    m_portBox->setMinimumContentsLength(kPortBoxCharacters);
    m_portBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_portBox->setMaxVisibleItems(kPortBoxLines);
    bar->addWidget(m_portBox)->setObjectName(QStringLiteral("portBoxAction"));
    FillPortCombo();
    selectCurrentPort();
    connect(m_portBox, &QComboBox::activated, this, &CMainFrame::OnPortBoxSelected);
    bar->addSeparator();
    add("generateCode");
    bar->addSeparator();
    add("insertCommand");
    add("addCommand");
    add("removeCommand");
    bar->addSeparator();
    add("renameCommand");
    add("trainCommand");
    add("eraseTraining");
    bar->addSeparator();
    add("testGroup");
    bar->addSeparator();
    add("resetAll");
    bar->addSeparator();
    add("playSound");
    add("updateSoundTable");
    bar->addSeparator();
    add("setLanguage");
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(command(QStringLiteral("setLanguage"))))) {
        button->setMenu(m_setLanguageMenu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    bar->addSeparator();
    m_progressBar = new QProgressBar(bar);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setTextVisible(false);
    m_progressBar->setFont(m_portBox->font());
    const QFontMetrics metrics(m_portBox->font());
    m_progressBar->setFixedSize(metrics.averageCharWidth() * kProgressBarCharacters, metrics.height());
    bar->addWidget(m_progressBar);
    m_programData->progressTracker()->AttachBar(this);
}

void CMainFrame::createPanes()
{
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    const auto pane = [&](QLabel*& title, const char* name, QWidget* view) {
        auto* container = new QWidget(splitter);
        auto* layout = new QVBoxLayout(container);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        title = new QLabel(text(name), container);
        title->setFrameStyle(QFrame::Panel | QFrame::Raised);
        title->setMargin(2);
        layout->addWidget(title);
        view->setParent(container);
        layout->addWidget(view);
    };
    m_commandView = new CVoiceCommandView(nullptr, &m_programData->voiceData());
    m_groupView = new CVoiceGroupsView(nullptr, &m_programData->voiceData());
    pane(m_groupPaneTitle, kGroupList, m_groupView);
    pane(m_commandPaneTitle, kCommandList, m_commandView);
    setCentralWidget(splitter);
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    splitter->setSizes({m_groupView->GetTotalColumnWidth() + 2 * scrollBar,
                        kInitialWidth - m_groupView->GetTotalColumnWidth() - 2 * scrollBar});
    m_commandView->onBeginLabelEdit = [this](int row) { return OnBeginLabelEdit(row); };
    m_commandView->onEndLabelEdit = [this](int row, const QString& label) { OnEndLabelEdit(row, label); };
    connect(m_groupView, &QTreeWidget::itemSelectionChanged, this, &CMainFrame::OnGroupSelected);
    connect(m_commandView, &QTreeWidget::itemSelectionChanged, this, &CMainFrame::UpdateUIState);
    connect(m_commandView, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        m_pendingRow = -1;
        m_commandView->EditLabel(m_commandView->indexOfTopLevelItem(item));
    });
    OnGroupSelected();
    m_groupView->setFocus();
}

QString CMainFrame::commandPaneTitle() const { return m_commandPaneTitle->text(); }

void CMainFrame::FillPortMenu()
{
    m_portMenu->clear();
    for (QAction* action : m_portGroup->actions())
        m_portGroup->removeAction(action);
    const QStringList& ports = m_settings.Ports();
    for (int i = 0; i < ports.size(); ++i) {
        QAction* action = m_portMenu->addAction(ports[i]);
        action->setCheckable(true);
        m_portGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, i] { OnPortSelected(i); });
    }
}

void CMainFrame::FillPortCombo()
{
    m_portBox->clear();
    m_portBox->addItems(m_settings.Ports());
}

void CMainFrame::FillLanguageMenu()
{
    m_languageMenu->clear();
    const QList<CLanguageEntry>& languages = m_settings.Languages();
    for (int i = 0; i < languages.size(); ++i) {
        QAction* action = m_languageMenu->addAction(languages[i].name);
        action->setCheckable(true);
        action->setChecked(i == m_settings.GetUILanguageIndex());
        m_languageGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, i] { OnUILanguage(i); });
    }
}

void CMainFrame::FillSetLanguageMenu()
{
    m_setLanguageMenu->clear();
    for (QAction* action : m_setLanguageGroup->actions())
        m_setLanguageGroup->removeAction(action);
    const QStringList languages = BuiltinLanguages(m_versionId);
    for (int i = 0; i < languages.size(); ++i) {
        QAction* action = m_setLanguageMenu->addAction(languages[i]);
        action->setCheckable(true);
        action->setChecked(i == m_builtinLanguage);
        m_setLanguageGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, i] { OnSetLanguage(i); });
    }
    command(QStringLiteral("setLanguage"))->setMenu(languages.isEmpty() ? nullptr : m_setLanguageMenu);
}

void CMainFrame::selectCurrentPort()
{
    // Exactly the current port: "/dev/ttyS1" must not pick "/dev/ttyS10".
    const int index = m_portBox->findText(m_settings.GetComPort(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_portBox->setCurrentIndex(index);
    const QList<QAction*> actions = m_portMenu->actions();
    if (index >= 0 && index < actions.size())
        actions[index]->setChecked(true);
}

void CMainFrame::OnPortSelected(int index)
{
    const QList<QAction*> actions = m_portMenu->actions();
    if (index < 0 || index >= actions.size())
        return;
    actions[index]->setChecked(true);
    m_portBox->setCurrentIndex(index);
    m_settings.SetComPort(actions[index]->text());
}

void CMainFrame::OnPortBoxSelected(int index)
{
    if (index < 0)
        return;
    m_settings.SetComPort(m_portBox->itemText(index));
    const QList<QAction*> actions = m_portMenu->actions();
    if (index < actions.size())
        actions[index]->setChecked(true);
    setFocus();
}

void CMainFrame::RescanPorts()
{
    m_settings.EnumPorts();
    FillPortCombo();
    FillPortMenu();
    selectCurrentPort();
}

void CMainFrame::OnUILanguage(int index)
{
    m_exitCode = QUIT_CODE_LANGUAGE_BASE + index;
    close();
}

void CMainFrame::OnConnect()
{
    if (m_connected)
        return;
    bool connected = false;
    int version = m_versionId;
    int language = m_builtinLanguage;
    // The settle time, the detection and the first exchanges take seconds: the window keeps painting.
    runWhileDispatching([&] { connected = m_programData->ConnectModule(version, language); });
    m_versionId = version;
    if (!connected)
        return;
    m_builtinLanguage = language;
    m_groupView->FillGroups();
    FillSetLanguageMenu();
    m_programData->StartReaders(m_groupView->selectedGroup());
    m_connected = true;
    UpdateUIState();
}

void CMainFrame::OnDisconnect()
{
    if (!m_connected)
        return;
    m_connected = false;
    UpdateUIState();
    // Each reader finishes the exchange it is in; leaving control mode takes two more.
    runWhileDispatching([this] { m_programData->DisconnectModule(); });
}

void CMainFrame::OnGroupSelected()
{
    UpdateUIState();
    const int row = m_groupView->selectedGroup();
    if (row < 0)
        return;
    QTreeWidgetItem* item = m_groupView->topLevelItem(row);
    QString title;
    if (row == kTriggerGroup || row == kPasswordGroup)
        title = text(kNamedCommandList).arg(item->text(CVoiceGroupsView::DescriptionColumn));
    else if (row == kSoundTableGroup)
        title = text(kSentenceList);
    else if (row < kPasswordGroup)
        title = text(kGroupCommandList).arg(item->text(CVoiceGroupsView::IndexColumn));
    else
        title = text(kWordsetCommandList).arg(item->text(CVoiceGroupsView::IndexColumn));
    m_commandPaneTitle->setText(title);
    m_commandView->ShowGroup(row);
    m_programData->commandReader().RequestCommandRead(row);
    m_pendingRow = -1;
}

void CMainFrame::OnIdle()
{
    m_groupView->RefreshRows();
    if (m_commandView->shownGroup() >= 0)
        m_commandView->RefreshCommandList(m_commandView->shownGroup(), false);
}

void CMainFrame::PostReaderDone() { QMetaObject::invokeMethod(this, &CMainFrame::OnReaderDone, Qt::QueuedConnection); }

void CMainFrame::setProgress(int total, int position)
{
    QMetaObject::invokeMethod(
        m_progressBar,
        [bar = m_progressBar, total, position] {
            bar->setRange(0, total);
            bar->setValue(position);
        },
        Qt::QueuedConnection);
}

void CMainFrame::OnReaderDone()
{
    OnIdle();
    UpdateUIState();
    if (m_pendingRow < 0)
        return;
    if (QTreeWidgetItem* item = m_commandView->topLevelItem(m_pendingRow))
        m_commandView->setCurrentItem(item);
    if (command(QStringLiteral("renameCommand"))->isEnabled()) {
        m_commandView->setFocus();
        m_commandView->EditLabel(m_pendingRow);
        m_pendingRow = -1;
    }
}

ManagerWindowState CMainFrame::windowState() const
{
    return {m_connected, m_versionId, m_groupView->selectedGroup(), m_commandView->GetSelectedCommandRow()};
}

void CMainFrame::UpdateUIState()
{
    const CommandEnabling e = ComputeEnabling(windowState(), m_programData->voiceData());
    const auto set = [this](const char* name, bool enabled) {
        command(QString::fromLatin1(name))->setEnabled(enabled);
    };
    set("connect", e.connect);
    set("disconnect", e.disconnect);
    m_portMenu->menuAction()->setEnabled(e.port);
    m_portBox->setEnabled(e.port);
    m_languageMenu->menuAction()->setEnabled(e.language);
    // Code generation from templates is not built yet: its command stays disabled.
    set("generateCode", false);
    set("addCommand", e.addCommand);
    set("insertCommand", e.insertCommand);
    set("removeCommand", e.removeCommand);
    set("renameCommand", e.renameCommand);
    set("trainCommand", e.trainCommand);
    set("eraseTraining", e.eraseTraining);
    set("testGroup", e.testGroup);
    set("resetAll", e.resetAll);
    set("playSound", e.playSound);
    set("updateSoundTable", e.updateSoundTable);
    set("setLanguage", e.setLanguage);
}

void CMainFrame::OnAddCommand()
{
    const int row = m_commands->AddCommand(m_groupView->selectedGroup());
    if (row >= 0)
        m_pendingRow = row;
}

void CMainFrame::OnInsertCommand()
{
    const int row = m_commands->InsertCommand(m_groupView->selectedGroup(), m_commandView->GetSelectedCommandRow());
    if (row >= 0)
        m_pendingRow = row;
}

void CMainFrame::OnRemoveCommand()
{
    m_commands->RemoveCommand(m_groupView->selectedGroup(), m_commandView->GetSelectedCommandRow());
}

void CMainFrame::OnRenameCommand()
{
    const int row = m_commandView->GetSelectedCommandRow();
    if (row < 0)
        return;
    m_commandView->setFocus();
    m_commandView->EditLabel(row);
}

void CMainFrame::OnTrainCommand()
{
    const int row = m_commandView->GetSelectedCommandRow();
    const int group = m_groupView->selectedGroup();
    if (group < 0 || row < 0)
        return;
    const QString label = m_commandView->topLevelItem(row)->text(CVoiceCommandView::LabelColumn);
    m_commands->TrainCommand(group, row, label, m_dialogs);
}

void CMainFrame::OnEraseTraining()
{
    m_commands->EraseTraining(m_groupView->selectedGroup(), m_commandView->GetSelectedCommandRow());
}

void CMainFrame::OnTestGroup() { m_commands->TestGroup(m_groupView->selectedGroup()); }

void CMainFrame::OnResetAll() { m_commands->ResetAll(); }

void CMainFrame::OnPlaySound()
{
    if (m_groupView->selectedGroup() == kSoundTableGroup)
        m_commands->PlaySound(m_commandView->GetSelectedCommandRow());
}

void CMainFrame::OnUpdateSoundTable()
{
    QtSoundTableDialog dialog(m_ui, this);
    UpdateSoundTable(m_ui, dialog, m_settings);
}

void CMainFrame::OnSetLanguage(int language)
{
    // The radio mark moved with the click: it goes back unless the module takes the language.
    const QList<QAction*> items = m_setLanguageMenu->actions();
    const bool set = m_commands->SetLanguage(m_versionId, language);
    if (set)
        m_builtinLanguage = language;
    if (m_builtinLanguage >= 0 && m_builtinLanguage < items.size())
        items[m_builtinLanguage]->setChecked(true);
}

void CMainFrame::OnGenerateCode() {}

void CMainFrame::OnAbout() { m_dialogs.about(MakeAboutInfo()); }

// The list's own label edit goes ahead unless Rename Command is disabled; the typed text reaches the
// command only through the handler at its end.
bool CMainFrame::OnBeginLabelEdit(int row)
{
    Q_UNUSED(row);
    return command(QStringLiteral("renameCommand"))->isEnabled();
}

void CMainFrame::OnEndLabelEdit(int row, const QString& label)
{
    const int group = m_commandView->shownGroup();
    m_commands->RenameCommand(group, row, label);
    // After the editor has closed: the row is selected again and shows the stored label, whatever was
    // typed.
    QMetaObject::invokeMethod(
        this,
        [this, group, row] {
            if (m_commandView->shownGroup() != group)
                return;
            m_commandView->RefreshCommandList(group, true);
            if (QTreeWidgetItem* item = m_commandView->topLevelItem(row)) {
                m_commandView->setCurrentItem(item);
                item->setSelected(true);
                m_commandView->scrollToItem(item);
            }
        },
        Qt::QueuedConnection);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    OnDisconnect();
    event->accept();
    Q_EMIT closed(m_exitCode);
}
