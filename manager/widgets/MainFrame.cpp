#include "MainFrame.h"

#include "manager/app/ApplicationLoop.h"
#include "manager/app/CAppSettings.h"
#include "manager/widgets/SoundTableDlg.h"
#include "platform/PortList.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// Texts of the window, translated through the current user-interface language.
constexpr char kTitle[] = QT_TRANSLATE_NOOP("CMainFrame", "Parlex GUI - v%1.%2.%3");
constexpr char kFileMenu[] = QT_TRANSLATE_NOOP("CMainFrame", "&File");
constexpr char kPortMenu[] = QT_TRANSLATE_NOOP("CMainFrame", "&Port");
constexpr char kLanguageMenu[] = QT_TRANSLATE_NOOP("CMainFrame", "&Language");
constexpr char kExit[] = QT_TRANSLATE_NOOP("CMainFrame", "E&xit");
constexpr char kExitTip[] = QT_TRANSLATE_NOOP("CMainFrame", "Quit the application");
constexpr char kToolsMenu[] = QT_TRANSLATE_NOOP("CMainFrame", "&Tools");
constexpr char kUpdateSoundTable[] = QT_TRANSLATE_NOOP("CMainFrame", "&Update Sound Table");
constexpr char kUpdateSoundTableTip[] = QT_TRANSLATE_NOOP("CMainFrame", "Build and download a new sound table");
constexpr char kPortTip[] = QT_TRANSLATE_NOOP("CMainFrame", "Port");
constexpr char kLanguageTip[] = QT_TRANSLATE_NOOP("CMainFrame", "Change user interface language");
constexpr char kReady[] = QT_TRANSLATE_NOOP("CMainFrame", "Ready");
constexpr char kGroupList[] = QT_TRANSLATE_NOOP("CMainFrame", "Group List");
constexpr char kCommandList[] = QT_TRANSLATE_NOOP("CMainFrame", "Command List");

constexpr int kInitialWidth = 672;
constexpr int kInitialHeight = 512;
constexpr int kPortBoxCharacters = 16;
constexpr int kPortBoxLines = 8;

QString text(const char* source) { return QCoreApplication::translate("CMainFrame", source); }

}  // namespace

CMainFrame::CMainFrame(CAppSettings& settings, QWidget* parent) : QMainWindow(parent), m_settings(settings)
{
    setWindowTitle(
        text(kTitle).arg(PARLEX_GUI_VERSION_MAJOR).arg(PARLEX_GUI_VERSION_MINOR).arg(PARLEX_GUI_VERSION_PATCH));
    resize(kInitialWidth, kInitialHeight);
    m_ui.setMainWindow(this);

    createMenus();
    createToolBar();
    statusBar()->showMessage(text(kReady));
    // "Ready" is the idle text: it comes back whenever a menu or tool tip's text goes away.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& message) {
        if (message.isEmpty())
            statusBar()->showMessage(text(kReady));
    });

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    m_groupView = new QTreeWidget(splitter);
    m_groupView->setHeaderLabel(text(kGroupList));
    m_commandView = new QTreeWidget(splitter);
    m_commandView->setHeaderLabel(text(kCommandList));
    setCentralWidget(splitter);
    m_groupView->setFocus();

    m_portWatcher = new platform::PortWatcher(this);
    m_portWatcher->setExtraPaths(m_settings.ExtraPortPaths());
    connect(m_portWatcher, &platform::PortWatcher::portsChanged, this, &CMainFrame::RescanPorts);
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::createMenus()
{
    QMenu* file = menuBar()->addMenu(text(kFileMenu));
    m_portMenu = file->addMenu(text(kPortMenu));
    m_portGroup = new QActionGroup(this);
    FillPortMenu();
    file->addSeparator();
    m_languageMenu = file->addMenu(text(kLanguageMenu));
    m_languageMenu->menuAction()->setStatusTip(text(kLanguageTip));
    m_languageGroup = new QActionGroup(this);
    FillLanguageMenu();
    file->addSeparator();
    QAction* exit = file->addAction(text(kExit));
    exit->setStatusTip(text(kExitTip));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QAction* updateSoundTable = menuBar()->addMenu(text(kToolsMenu))->addAction(text(kUpdateSoundTable));
    updateSoundTable->setStatusTip(text(kUpdateSoundTableTip));
    connect(updateSoundTable, &QAction::triggered, this, [this] {
        QtSoundTableDialog dialog(m_ui, this);
        UpdateSoundTable(m_ui, dialog, m_settings);
    });
}

void CMainFrame::createToolBar()
{
    QToolBar* bar = addToolBar(QString());
    bar->setMovable(false);
    m_portBox = new QComboBox(bar);
    m_portBox->setObjectName(QStringLiteral("portBox"));
    m_portBox->setToolTip(text(kPortTip));
    m_portBox->setFont(m_portMenu->font());
    m_portBox->setMinimumContentsLength(kPortBoxCharacters);
    m_portBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_portBox->setMaxVisibleItems(kPortBoxLines);
    bar->addWidget(m_portBox);
    FillPortCombo();
    selectCurrentPort();
    connect(m_portBox, &QComboBox::activated, this, &CMainFrame::OnPortBoxSelected);
}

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

void CMainFrame::selectCurrentPort()
{
    // The first entry that begins with the current port's name.
    const int index = m_portBox->findText(m_settings.GetComPort(), Qt::MatchStartsWith | Qt::MatchCaseSensitive);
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

void CMainFrame::closeEvent(QCloseEvent* event)
{
    event->accept();
    Q_EMIT closed(m_exitCode);
}
