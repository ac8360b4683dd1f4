#include "MainFrame.h"

#include "VoiceCommandView.h"
#include "VoiceGroupsView.h"
#include "manager/app/ApplicationLoop.h"
#include "manager/app/CAppSettings.h"
#include "manager/app/ManagerCommandTable.h"
#include "manager/app/VersionInfo.h"
#include "platform/PortList.h"
#include "platform/widgets/QtUserInterface.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Texts of the window the command table does not hold, translated through the current user-interface
// language.
constexpr char kPortMenu[] = QT_TRANSLATE_NOOP("CMainFrame", "&Port");
constexpr char kLanguageMenu[] = QT_TRANSLATE_NOOP("CMainFrame", "&Language");
constexpr char kLanguageTip[] = QT_TRANSLATE_NOOP("CMainFrame", "Change user interface language\nLanguage");
constexpr char kReady[] = QT_TRANSLATE_NOOP("CMainFrame", "Ready");
constexpr char kGroupList[] = QT_TRANSLATE_NOOP("CMainFrame", "Group List");
constexpr char kCommandList[] = QT_TRANSLATE_NOOP("CMainFrame", "Command List");
constexpr char kNamedCommandList[] = QT_TRANSLATE_NOOP("CMainFrame", "%1 Command List");
constexpr char kGroupCommandList[] = QT_TRANSLATE_NOOP("CMainFrame", "Group %1 Command List");
constexpr char kWordsetCommandList[] = QT_TRANSLATE_NOOP("CMainFrame", "Wordset %1 Command List");
constexpr char kSentenceList[] = QT_TRANSLATE_NOOP("CMainFrame", "Sentence List");
constexpr char kReadingGroup[] = QT_TRANSLATE_NOOP("CMainFrame", "Reading group %1…");
constexpr char kReadingSoundTable[] = QT_TRANSLATE_NOOP("CMainFrame", "Reading the sound table…");
constexpr char kSettingsErrorTitle[] = QT_TRANSLATE_NOOP("CMainFrame", "Error");
constexpr char kPortNotKept[] =
    QT_TRANSLATE_NOOP("CMainFrame", "The port could not be kept in the settings file.\n\n%1");
constexpr char kLanguageNotKept[] =
    QT_TRANSLATE_NOOP("CMainFrame", "The language could not be kept in the settings file.\n\n%1");
constexpr char kSettingsWarningTitle[] = QT_TRANSLATE_NOOP("CMainFrame", "Warning");
constexpr char kSettingsUnread[] =
    QT_TRANSLATE_NOOP("CMainFrame", "The settings could not be read. The program uses its default settings and "
                                    "writes to the settings file only what you choose.\n\n%1");

// Where a typed or pasted character did not go: the label editor takes only what the module can store.
constexpr char kLabelRefuses[] =
    QT_TRANSLATE_NOOP("CMainFrame", "A label cannot hold %1: it takes the letters A to Z, the digits 0 to 9 and \"_\" "
                                    "(a blank or hyphen becomes \"_\").");
// One refused character, in the quotes of the language the rule is read in.
constexpr char kRefusedCharacter[] = QT_TRANSLATE_NOOP("CMainFrame", "\"%1\"");
// Lines of the refusal shown however small the window is; the rest scrolls.
constexpr int kRefusalLeastLines = 2;

constexpr int kInitialWidth = 672;
constexpr int kInitialHeight = 512;
// Narrower than the 16 and 24 characters of old, so that the window's first width shows every tool.
constexpr int kPortBoxCharacters = 12;
constexpr int kPortBoxLines = 8;
constexpr int kProgressBarCharacters = 14;
// How often the lists look for changed records (the window's idle work).
constexpr int kIdleIntervalMs = 100;

QString frameText(const char* source) { return QCoreApplication::translate(kMainFrameContext, source); }

// The toolbar's pictures are 16 pixels square, so every command and both boxes fit the window's width.
constexpr int kToolBarIconSize = 16;

// The desktop theme's picture of a command, else our own.
QIcon toolIcon(const ManagerCommandRow& row)
{
    if (row.icon.isEmpty())
        return QIcon();
    const QIcon own(QStringLiteral(":/manager-icons/%1.svg").arg(row.icon));
    return row.themeIcon.isEmpty() ? own : QIcon::fromTheme(row.themeIcon, own);
}

// A string-table text: the status-bar text, then after a line break the tool tip.
void setTips(QAction* action, const QString& tips)
{
    action->setStatusTip(tips.section(u'\n', 0, 0));
    action->setToolTip(tips.section(u'\n', 1));
}

// The refusal under the command list: as tall as its whole text at the pane's width, which the list, kept
// to its least height, makes room for; where the window is too small for that it scrolls.
class RefusalArea : public QScrollArea {
public:
    RefusalArea(QLabel* text, QWidget* parent) : QScrollArea(parent), m_text(text)
    {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        setWidgetResizable(true);
        setWidget(text);
    }

    QSize sizeHint() const override { return {QScrollArea::sizeHint().width(), m_text->heightForWidth(width())}; }
    QSize minimumSizeHint() const override
    {
        const int least = kRefusalLeastLines * m_text->fontMetrics().lineSpacing() + 2 * m_text->margin();
        return {QScrollArea::minimumSizeHint().width(), std::min(least, sizeHint().height())};
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        // The text's height follows the width.
        if (event->size().width() != event->oldSize().width())
            updateGeometry();
    }

private:
    QLabel* m_text;
};

}  // namespace

CMainFrame::CMainFrame(ManagerApplication& application, QWidget* parent)
    : QMainWindow(parent), m_app(application), m_settings(application.settings()), m_table(application.commandTable())
{
    // The pictures live in this static library, which nothing else would make the linker keep.
    Q_INIT_RESOURCE(manager_icons);
    setWindowTitle(WindowTitle());
    resize(kInitialWidth, kInitialHeight);

    createActions();
    createMenus();
    createToolBar();
    showIdleText();
    // The idle text comes back whenever a menu or tool tip's text goes away.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& message) {
        if (message.isEmpty())
            showIdleText();
    });
    createPanes();

    m_portWatcher = new platform::PortWatcher(this, m_app.parts().portRescanDelayMs);
    m_portWatcher->setExtraPaths(m_settings.ExtraPortPaths());
    connect(m_portWatcher, &platform::PortWatcher::portsChanged, this, &CMainFrame::RescanPorts);

    m_app.attachWindow(*this);
    UpdateUIState();
    m_idle.setInterval(kIdleIntervalMs);
    connect(&m_idle, &QTimer::timeout, this, [this] {
        OnIdle();
        runDeferred();
    });
    m_idle.start();
    // Once the window is up, over it.
    QMetaObject::invokeMethod(this, &CMainFrame::tellSettingsFailures, Qt::QueuedConnection);
}

CMainFrame::~CMainFrame()
{
    // An edit still open ends when the list goes, after the data it would rename.
    m_commandView->onBeginLabelEdit = nullptr;
    m_commandView->onEndLabelEdit = nullptr;
    m_commandView->onLabelCharactersRefused = nullptr;
    OnDisconnect();
    m_app.detachWindow();
}

void CMainFrame::postConnectionLost()
{
    // Handed over from the reader's thread; by the time it arrives the user may have connected again.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_app.data().voiceModule().connectionLost())
                OnConnectionLost();
        },
        Qt::QueuedConnection);
}

// One action per command, shown wherever the bands place it.
void CMainFrame::createActions()
{
    for (const ManagerCommandRow& row : m_table.rows()) {
        auto* action = new QAction(toolIcon(row), managerText(row.menuText), this);
        action->setObjectName(row.name);
        setTips(action, managerText(row.tip));
        if (!row.shortcut.isEmpty())
            action->setShortcut(QKeySequence(row.shortcut));
        connect(action, &QAction::triggered, this, [this, name = row.name] { m_app.run(name); });
        m_actions.insert(row.name, action);
    }
}

void CMainFrame::createMenus()
{
    for (const platform::CommandBand& band : m_table.menus()) {
        QMenu* menu = menuBar()->addMenu(managerText(band.title));
        for (const QString& tool : band.tools) {
            if (tool == platform::kSeparator) {
                menu->addSeparator();
            } else if (QAction* action = command(tool)) {
                menu->addAction(action);
            } else if (tool == kPortMenuPlace) {
                m_portMenu = menu->addMenu(frameText(kPortMenu));
                m_portMenu->menuAction()->setObjectName(kPortMenuPlace);
                m_portGroup = new QActionGroup(this);
                FillPortMenu();
            } else if (tool == kLanguageMenuPlace) {
                m_languageMenu = menu->addMenu(frameText(kLanguageMenu));
                m_languageMenu->menuAction()->setObjectName(kLanguageMenuPlace);
                setTips(m_languageMenu->menuAction(), frameText(kLanguageTip));
                m_languageGroup = new QActionGroup(this);
                FillLanguageMenu();
            }
        }
    }
    // The Set Language drop-down: the built-in languages of the connected module's version; none until a
    // module told its version.
    m_setLanguageMenu = new QMenu(this);
    m_setLanguageGroup = new QActionGroup(this);
}

void CMainFrame::createToolBar()
{
    QToolBar* bar = addToolBar(QString());
    bar->setObjectName(kToolBarBand);
    bar->setMovable(false);
    bar->setIconSize(QSize(kToolBarIconSize, kToolBarIconSize));
    for (const QString& tool : m_table.bar(kToolBarBand).tools) {
        if (tool == platform::kSeparator)
            bar->addSeparator();
        else if (QAction* action = command(tool))
            bar->addAction(action);
        else if (tool == kPortBoxPlace)
            createPortBox(bar);
        else if (tool == kProgressBarPlace)
            createProgressBar(bar);
    }
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(command(kSetLanguageBand)))) {
        button->setMenu(m_setLanguageMenu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

void CMainFrame::createPortBox(QToolBar* bar)
{
    m_portBox = new QComboBox(bar);
    m_portBox->setObjectName(kPortBoxPlace);
    m_portBox->setToolTip(m_portMenu->menuAction()->text().remove(u'&'));
    m_portBox->setFont(m_portMenu->font());
    m_portBox->setMinimumContentsLength(kPortBoxCharacters);
    m_portBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_portBox->setMaxVisibleItems(kPortBoxLines);
    bar->addWidget(m_portBox)->setObjectName(QStringLiteral("portBoxAction"));
    FillPortCombo();
    selectCurrentPort();
    connect(m_portBox, &QComboBox::activated, this, &CMainFrame::OnPortBoxSelected);
}

void CMainFrame::createProgressBar(QToolBar* bar)
{
    m_progressBar = new QProgressBar(bar);
    m_progressBar->setObjectName(kProgressBarPlace);
    m_progressBar->setTextVisible(false);
    m_progressBar->setFont(m_portBox->font());
    const QFontMetrics metrics(m_portBox->font());
    m_progressBar->setFixedSize(metrics.averageCharWidth() * kProgressBarCharacters, metrics.height());
    bar->addWidget(m_progressBar);
    m_progressMonitor = std::make_unique<platform::ProgressBarMonitor>(m_progressBar);
}

void CMainFrame::createPanes()
{
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    const auto pane = [&](QLabel*& title, const char* name, QWidget* view) {
        auto* container = new QWidget(splitter);
        auto* layout = new QVBoxLayout(container);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        title = new QLabel(frameText(name), container);
        title->setFrameStyle(QFrame::Panel | QFrame::Raised);
        title->setMargin(2);
        layout->addWidget(title);
        view->setParent(container);
        layout->addWidget(view);
    };
    m_commandView = new CVoiceCommandView(nullptr, &m_app.data().voiceData());
    m_groupView = new CVoiceGroupsView(nullptr, &m_app.data().voiceData());
    pane(m_groupPaneTitle, kGroupList, m_groupView);
    pane(m_commandPaneTitle, kCommandList, m_commandView);
    // Under the list being edited, in lines as wide as the pane: a status bar line is cut at the window's
    // edge and goes before a longer translation can be read.
    QWidget* commandContainer = m_commandView->parentWidget();
    m_labelRefusal = new QLabel;
    m_labelRefusal->setObjectName(QStringLiteral("labelRefusal"));
    m_labelRefusal->setTextFormat(Qt::PlainText);
    m_labelRefusal->setWordWrap(true);
    m_labelRefusal->setMargin(2);
    m_labelRefusalArea = new RefusalArea(m_labelRefusal, commandContainer);
    m_labelRefusalArea->hide();
    commandContainer->layout()->addWidget(m_labelRefusalArea);
    setCentralWidget(splitter);
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int groupPane = m_groupView->GetTotalColumnWidth() + 2 * scrollBar;
    // The first width was made for narrower fonts and shorter (English) headers: where the command list
    // would cut its last column, the window starts wider.
    const int commandPane = m_commandView->UserGroupColumnsWidth() + scrollBar + 2 * m_commandView->frameWidth();
    const int firstWidth = std::max(kInitialWidth, groupPane + splitter->handleWidth() + commandPane);
    resize(firstWidth, height());
    splitter->setSizes({groupPane, firstWidth - groupPane});
    m_commandView->onBeginLabelEdit = [this](int row) { return OnBeginLabelEdit(row); };
    m_commandView->onEndLabelEdit = [this](int row, const QString& label) { OnEndLabelEdit(row, label); };
    m_commandView->onLabelCharactersRefused = [this](const QStringList& refused) {
        QStringList quoted;
        for (const QString& character : refused)
            quoted.append(frameText(kRefusedCharacter).arg(character));
        showLabelRefusal(frameText(kLabelRefuses).arg(quoted.join(QStringLiteral(", "))));
    };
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
    const QStringList languages = BuiltinLanguages(versionId());
    for (int i = 0; i < languages.size(); ++i) {
        QAction* action = m_setLanguageMenu->addAction(languages[i]);
        action->setCheckable(true);
        action->setChecked(i == builtinLanguage());
        m_setLanguageGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, i] { OnSetLanguage(i); });
    }
    command(kSetLanguageBand)->setMenu(languages.isEmpty() ? nullptr : m_setLanguageMenu);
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
    keepPort(actions[index]->text());
}

void CMainFrame::OnPortBoxSelected(int index)
{
    if (index < 0)
        return;
    keepPort(m_portBox->itemText(index));
    const QList<QAction*> actions = m_portMenu->actions();
    if (index < actions.size())
        actions[index]->setChecked(true);
    setFocus();
}

void CMainFrame::tellSettingsFailures()
{
    platform::UserInterface& ui = m_app.data().userInterface();
    if (const QString unread = m_settings.TakeUntoldReadError(); !unread.isEmpty())
        ui.message(frameText(kSettingsWarningTitle), frameText(kSettingsUnread).arg(unread),
                   platform::MessageIcon::Exclamation);
    if (const QString notKept = m_settings.TakeLanguageNotKept(); !notKept.isEmpty())
        ui.message(frameText(kSettingsErrorTitle), frameText(kLanguageNotKept).arg(notKept),
                   platform::MessageIcon::Critical);
}

void CMainFrame::keepPort(const QString& name)
{
    if (const platform::Status kept = m_settings.SetComPort(name); !kept)
        m_app.data().userInterface().message(frameText(kSettingsErrorTitle), frameText(kPortNotKept).arg(kept.error()),
                                             platform::MessageIcon::Critical);
}

void CMainFrame::RescanPorts()
{
    const bool wasListed = m_settings.Ports().contains(m_settings.GetComPort());
    m_settings.EnumPorts();
    FillPortCombo();
    FillPortMenu();
    selectCurrentPort();
    // The connected port has gone from the system. (A port that was never listed, as a path the user
    // typed, says nothing by its absence.)
    if (isConnected() && wasListed && !m_settings.Ports().contains(m_settings.GetComPort()))
        OnConnectionLost();
}

void CMainFrame::OnConnectionLost()
{
    m_app.connection().ReportConnectionLost();
    runDeferred();
}

void CMainFrame::runDeferred()
{
    // Not from inside a box or dialog's own event loop (nor another part's dialog, which the session does
    // not watch), nor while an operation runs: a box opened there would be one box inside another's
    // handling.
    if (!m_app.data().CanStartModuleOperation() || QApplication::activeModalWidget())
        return;
    if (m_app.connection().connectionLostReported()) {
        m_pendingCommit.reset();
        m_app.connection().ConnectionLost();
        return;
    }
    if (const std::optional<LabelCommit> commit = std::exchange(m_pendingCommit, std::nullopt)) {
        // Meanwhile the module may have gone or the user moved on: then the edit is dropped.
        if (isConnected() && m_commandView->shownGroup() == commit->group)
            OnEndLabelEdit(commit->row, commit->label);
    }
}

void CMainFrame::PostReading(Reader reader, int group)
{
    QMetaObject::invokeMethod(
        this, [this, reader, group] { OnReading(int(reader), group); }, Qt::QueuedConnection);
}

void CMainFrame::OnReading(int reader, int group)
{
    m_reading[reader] = group;
    // The other reader's group, when this one has finished.
    const int shown = group >= 0 ? group : m_reading[1 - reader];
    if (shown < 0)
        showActivity(QString());
    else if (shown == kSoundTableGroup)
        showActivity(frameText(kReadingSoundTable));
    else
        showActivity(frameText(kReadingGroup).arg(shown));
}

void CMainFrame::showActivity(const QString& text)
{
    m_activity = text;
    showIdleText();
}

void CMainFrame::showIdleText() { statusBar()->showMessage(m_activity.isEmpty() ? frameText(kReady) : m_activity); }

void CMainFrame::OnUILanguage(int index)
{
    m_exitCode = QUIT_CODE_LANGUAGE_BASE + index;
    close();
}

void CMainFrame::OnConnect() { m_app.run(QStringLiteral("connect")); }

void CMainFrame::OnDisconnect()
{
    m_app.connection().Disconnect();
    m_reading[0] = m_reading[1] = -1;
    showActivity(QString());
}

void CMainFrame::showModule()
{
    m_groupView->FillGroups();
    FillSetLanguageMenu();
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
        title = frameText(kNamedCommandList).arg(item->text(CVoiceGroupsView::DescriptionColumn));
    else if (row == kSoundTableGroup)
        title = frameText(kSentenceList);
    else if (row < kPasswordGroup)
        title = frameText(kGroupCommandList).arg(item->text(CVoiceGroupsView::IndexColumn));
    else
        title = frameText(kWordsetCommandList).arg(item->text(CVoiceGroupsView::IndexColumn));
    m_commandPaneTitle->setText(title);
    m_commandView->ShowGroup(row);
    m_app.data().commandReader().RequestCommandRead(row);
    m_pendingRow = -1;
}

void CMainFrame::OnIdle()
{
    m_groupView->RefreshRows();
    if (m_commandView->shownGroup() >= 0)
        m_commandView->RefreshCommandList(m_commandView->shownGroup(), false);
}

void CMainFrame::PostReaderDone() { QMetaObject::invokeMethod(this, &CMainFrame::OnReaderDone, Qt::QueuedConnection); }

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
    return {isConnected(), versionId(), m_groupView->selectedGroup(), m_commandView->GetSelectedCommandRow()};
}

void CMainFrame::UpdateUIState()
{
    const CommandEnabling facts = ComputeEnabling(windowState(), m_app.data().voiceData());
    for (const ManagerCommandRow& row : m_table.rows())
        command(row.name)->setEnabled(row.rule(facts));
    m_portMenu->menuAction()->setEnabled(facts.port);
    m_portBox->setEnabled(facts.port);
    m_languageMenu->menuAction()->setEnabled(facts.language);
}

int CMainFrame::selectedGroup() const { return m_groupView->selectedGroup(); }

int CMainFrame::selectedCommandRow() const { return m_commandView->GetSelectedCommandRow(); }

QString CMainFrame::commandLabel(int row) const
{
    const QTreeWidgetItem* item = m_commandView->topLevelItem(row);
    return item ? item->text(CVoiceCommandView::LabelColumn) : QString();
}

void CMainFrame::editLabel(int row)
{
    m_commandView->setFocus();
    m_commandView->EditLabel(row);
}

void CMainFrame::flashRow(int row, bool success) { m_commandView->FlashItem(row, success); }

void CMainFrame::OnSetLanguage(int language)
{
    // The radio mark moved with the click: it goes back unless the module takes the language.
    const QList<QAction*> items = m_setLanguageMenu->actions();
    m_app.connection().SetBuiltinLanguage(m_app.moduleCommands(), language);
    const int current = builtinLanguage();
    if (current >= 0 && current < items.size())
        items[current]->setChecked(true);
}

// The list's own label edit goes ahead unless Rename Command is disabled; the typed text reaches the
// command only through the handler at its end. A new edit takes away what the last one refused.
bool CMainFrame::OnBeginLabelEdit(int row)
{
    Q_UNUSED(row);
    if (!command(QStringLiteral("renameCommand"))->isEnabled())
        return false;
    m_labelRefusalArea->hide();
    return true;
}

void CMainFrame::showLabelRefusal(const QString& text)
{
    m_labelRefusal->setText(text);
    m_labelRefusalArea->show();
    // The list is shorter now: the row being edited stays in sight.
    m_commandView->parentWidget()->layout()->activate();
    m_commandView->scrollTo(m_commandView->currentIndex());
}

void CMainFrame::OnEndLabelEdit(int row, const QString& label)
{
    const int group = m_commandView->shownGroup();
    // A box's focus can end the edit: the rename waits until no box is up and nothing else runs.
    if (!m_app.data().CanStartModuleOperation()) {
        m_pendingCommit = LabelCommit{group, row, label};
        return;
    }
    m_app.moduleCommands().RenameCommand(group, row, label);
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

int RunMainFrame(ManagerApplication& application, platform::QtUserInterface& ui, QByteArray& placement)
{
    CMainFrame frame(application);
    // The boxes and dialogs open over the window when no other window is active.
    ui.setMainWindow(&frame);
    QObject::connect(&frame, &CMainFrame::closed, qApp, [](int exitCode) { QCoreApplication::exit(exitCode); });
    if (!placement.isEmpty())
        frame.restoreGeometry(placement);
    frame.show();
    const int code = QApplication::exec();
    placement = frame.saveGeometry();
    ui.setMainWindow(nullptr);
    return code;
}
