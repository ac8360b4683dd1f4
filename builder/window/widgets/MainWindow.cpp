/*
 * Builds the main window and joins it to the rest of the builder in two directions. User actions
 * leave as signals of the shared WindowEvents object: list signals are passed on, commands carry
 * their name, and edits carry the box's text. Changes come back through the view methods, which
 * address tools by name and sounds by index. Filling a description box from code also fires its
 * change signal, so two flags keep such fills from being reported as typing. Check marks are
 * remembered separately from the actions, because a click moves them before the builder has
 * decided anything.
 */
#include "builder/window/widgets/MainWindow.h"

#include "builder/document/BuilderState.h"
#include "builder/document/SoundListRows.h"
#include "builder/document/widgets/SoundListView.h"
#include "builder/window/CommandTable.h"
#include "builder/window/DescriptionText.h"
#include "builder/window/MainLayout.h"
#include "platform/Commands.h"
#include "platform/widgets/CommandKeys.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kProjectFrameTitle = QStringLiteral("Project Description");
const QString kSoundFrameTitle = QStringLiteral("Sound Description");
const QString kTipsTool = QStringLiteral("Tips");

// The three frames of the window, placed by the design arrangement as the window's size changes.
class FramesLayout : public QLayout {
public:
    explicit FramesLayout(QWidget* parent) : QLayout(parent), m_design(MainLayout::builderDesign()) {}
    ~FramesLayout() override
    {
        // A layout owns its items, and QLayout does not delete them for a subclass.
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }

    void addItem(QLayoutItem* item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    // An index out of range must give null, since Qt walks a layout's items until it meets one.
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override
    {
        return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
    }
    QSize sizeHint() const override { return m_design.designSize(); }
    // With the design size as minimum, the layout keeps the frames from being squeezed below their
    // designed arrangement.
    QSize minimumSize() const override { return m_design.designSize(); }

    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        // The items are told apart by position alone: list, project, sound, in the order
        // createControls() adds them. Until all three are there, nothing is placed.
        if (m_items.size() < 3)
            return;
        const MainLayoutRects rects = m_design.arrange(rect.size());
        // arrange() is given a size without a position, so its rectangles are moved to where the
        // layout's area starts.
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
    // Where Courier New is not installed, the hint makes Qt pick another fixed-width font, so
    // columns typed with blanks stay aligned.
    font.setStyleHint(QFont::Monospace);
    box->setFont(font);
    // Both scroll bars: long lines are not wrapped.
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab and Shift+Tab move on to the next control, as in the window's other controls.
    box->setTabChangesFocus(true);
    return box;
}

// The box's text as typed: toPlainText() would turn a no-break space into a blank.
QString boxText(const QPlainTextEdit* box)
{
    QString text = box->document()->toRawText();
    // The raw text separates paragraphs with U+2029 and line breaks within one with U+2028; both
    // become "\n", so two typed lines arrive as "a\nb".
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

// The desktop theme's picture of a command, else our own.
QIcon toolIcon(const BuilderCommand& command)
{
    if (command.icon.isEmpty())
        return QIcon();
    const QIcon own(QStringLiteral(":/icons/%1.svg").arg(command.icon));
    if (command.themeIcon.isEmpty())
        return own;
    // Our own picture is the fallback, used when the theme has none of that name.
    return QIcon::fromTheme(command.themeIcon, own);
}

}  // namespace

MainWindow::MainWindow(BuilderState& state, WindowEvents& events, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_events(events)
{
    // The pictures live in this static library, which nothing else would make the linker keep.
    Q_INIT_RESOURCE(toolbar_icons);
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kProgramTitle);
    createControls();
    createCommands();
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

    m_fraProject = new QGroupBox(kProjectFrameTitle, central);
    m_fraProject->setObjectName(QStringLiteral("fraProject"));
    m_txtProject = makeDescriptionBox(m_fraProject, QStringLiteral("txtProject"));
    auto* projectLayout = new QVBoxLayout(m_fraProject);
    projectLayout->setContentsMargins(8, 8, 8, 16);
    projectLayout->addWidget(m_txtProject);

    m_fraSound = new QGroupBox(kSoundFrameTitle, central);
    m_fraSound->setObjectName(QStringLiteral("fraSound"));
    m_txtSound = makeDescriptionBox(m_fraSound, QStringLiteral("txtSound"));
    auto* soundLayout = new QVBoxLayout(m_fraSound);
    soundLayout->setContentsMargins(8, 8, 8, 16);
    soundLayout->addWidget(m_txtSound);

    // The order of these three calls decides which rectangle each frame gets in FramesLayout.
    frames->addWidget(m_fraFileList);
    frames->addWidget(m_fraProject);
    frames->addWidget(m_fraSound);
    setCentralWidget(central);

    connect(m_fileList, &SoundListView::soundCheckClicked, &m_events, &WindowEvents::soundCheckClicked);
    // The view has separate signals for up and down; they become one event with a step of -1 or 1.
    connect(m_fileList, &SoundListView::moveSelectionUpRequested, &m_events,
            [this] { Q_EMIT m_events.moveSelectionRequested(-1); });
    connect(m_fileList, &SoundListView::moveSelectionDownRequested, &m_events,
            [this] { Q_EMIT m_events.moveSelectionRequested(1); });
    connect(m_fileList, &SoundListView::checkToggleRequested, &m_events, &WindowEvents::checkToggleRequested);
    connect(m_fileList, &SoundListView::listDoubleClicked, &m_events, &WindowEvents::listDoubleClicked);
    // The menu does not exist yet at this point. The lambda looks at m_popup when the signal
    // comes, by which time createCommands() has made it.
    connect(m_fileList, &SoundListView::popupMenuRequested, this, [this](const QPoint& at) { m_popup->popup(at); });
    // The signal also fires during setPlainText(), so showProjectDescription() raises the flag
    // around its fill.
    connect(m_txtProject, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_fillingProject)
            Q_EMIT m_events.projectTextChanged(boxText(m_txtProject));
    });
    // This flag works the other way round from the project's: edits are reported while it is true.
    connect(m_txtSound, &QPlainTextEdit::textChanged, this, [this] {
        if (m_soundTag)
            Q_EMIT m_events.soundTextChanged(boxText(m_txtSound));
    });
    // Focus changes have no signal in QPlainTextEdit, so they are picked up in eventFilter().
    m_txtProject->installEventFilter(this);
    m_txtSound->installEventFilter(this);

    m_tips = new QLabel(this);
    m_tips->setObjectName(kTipsTool);
    statusBar()->setObjectName(QStringLiteral("sBar"));
    // A permanent widget stays visible while the status bar shows the passing tip of a command.
    statusBar()->addPermanentWidget(m_tips);

    // The design size of the window: 11910 x 7155 twips.
    resize(794, 477);
}

// The actions must come first: the view group, the menus, the toolbar and the popup all fetch them
// from m_actions by name. One action serves every place its command appears, so a change of
// caption, state or visibility shows in all of them.
void MainWindow::createCommands()
{
    const BuilderCommandTable& table = builderCommands();
    for (const BuilderCommand& command : table.rows()) {
        auto* action = new QAction(command.menuText, this);
        action->setObjectName(command.name);
        action->setStatusTip(command.tip);
        // Tooltips show on the toolbar only; the menus show the tip in the status bar.
        QString tip = command.buttonTip;
        // The tooltip falls back from the button's own tip to the command's tip and then to the
        // menu text without its mnemonic mark, so "&Open" would give "Open".
        if (tip.isEmpty())
            tip = command.tip.isEmpty() ? QString(command.menuText).remove(QLatin1Char('&')) : command.tip;
        action->setToolTip(tip);
        if (!command.buttonText.isEmpty())
            action->setIconText(command.buttonText);
        action->setIcon(toolIcon(command));
        action->setShortcuts(platform::commandKeys(command.shortcut));
        // The name is copied into the lambda because it is needed long after the loop has ended.
        // Since setChecked() does not emit triggered, restoring the marks cannot start the command
        // again.
        connect(action, &QAction::triggered, this, [this, name = command.name] {
            Q_EMIT m_events.commandTriggered(name);
            // A dropped click on a view tool must not leave its check mark moved.
            restoreChecks();
        });
        m_actions.insert(command.name, action);
    }

    // The recent-project tools start hidden and appear through setToolVisible(). The command table
    // must hold all five names, as a missing one would give a null action here.
    for (int n = 1; n <= 5; ++n)
        m_actions.value(QStringLiteral("FileList") + QString::number(n))->setVisible(false);

    // In an exclusive group, checking one view tool unchecks the one before it, and Qt does so on
    // the click itself.
    m_viewGroup = new QActionGroup(this);
    m_viewGroup->setExclusive(true);
    for (const QString& tool : kViewTools) {
        QAction* action = m_actions.value(tool);
        action->setCheckable(true);
        m_viewGroup->addAction(action);
    }

    auto fillBand = [this](QWidget* band, const QStringList& tools) {
        for (const QString& tool : tools) {
            if (tool == platform::kSeparator) {
                // Separators are made afresh and belong to their band, while the command actions
                // stay owned by the window and are merely shown there.
                auto* separator = new QAction(band);
                separator->setSeparator(true);
                band->addAction(separator);
            } else {
                band->addAction(m_actions.value(tool));
            }
        }
    };

    menuBar()->setObjectName(QStringLiteral("MenuBar"));
    for (const platform::CommandBand& band : table.menus()) {
        QMenu* menu = menuBar()->addMenu(band.title);
        menu->setObjectName(band.name);
        fillBand(menu, band.tools);
    }

    const platform::CommandBand toolbar = table.bar(kToolbarBand);
    m_toolbar = new QToolBar(toolbar.title, this);
    m_toolbar->setObjectName(toolbar.name);
    // The toolbar cannot be customised, moved or hidden.
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->toggleViewAction()->setEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    fillBand(m_toolbar, toolbar.tools);
    addToolBar(Qt::TopToolBarArea, m_toolbar);

    const platform::CommandBand popup = table.bar(kPopupBand);
    m_popup = new QMenu(this);
    m_popup->setObjectName(popup.name);
    fillBand(m_popup, popup.tools);
}

// Puts the marks back to what setToolChecked() last recorded. If view A is recorded as on and B as
// off, a dropped click on B leaves B checked until this switches A on and B off again.
void MainWindow::restoreChecks()
{
    for (auto checked = m_checked.constBegin(); checked != m_checked.constEnd(); ++checked)
        m_actions.value(checked.key())->setChecked(checked.value());
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Once a close has been agreed, later close events pass without asking again.
    if (m_closed) {
        event->accept();
        return;
    }
    bool mayClose = true;
    // The listener answers through a pointer to a local variable that is read on the next line, so
    // it must be connected directly, not queued. Without an answer the window may close.
    Q_EMIT m_events.closeRequested(&mayClose);
    if (!mayClose) {
        event->ignore();
        return;
    }
    // Set before the other windows are closed, so that a close event arriving here meanwhile does
    // not ask a second time.
    m_closed = true;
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
            Q_EMIT m_events.descriptionFocusChanged(true);
        else if (event->type() == QEvent::FocusOut)
            Q_EMIT m_events.descriptionFocusChanged(false);
    }
    // The focus events are just observed: the base class's answer is returned, so the box still
    // handles them. Moving from one box to the other reports false and then true.
    return QMainWindow::eventFilter(watched, event);
}

// BuilderView

void MainWindow::showProjectDescription(const QString& text)
{
    m_fillingProject = true;
    m_txtProject->setPlainText(descriptionForBox(text));
    m_fillingProject = false;
    // This sets the box's own state; inside a disabled frame it stays unusable until the frame is
    // enabled too.
    m_txtProject->setEnabled(true);
}

void MainWindow::showSoundText(const QString& text)
{
    // Lowered during the fill, so the new text is not reported as an edit of the sound.
    m_soundTag = false;
    m_txtSound->setPlainText(descriptionForBox(text));
    m_soundTag = true;
}

bool MainWindow::textBoxFocused() const
{
    // focusWidget() names the control that holds the focus within this window, even while another
    // window is active.
    QWidget* focused = focusWidget();
    return focused == m_txtProject || focused == m_txtSound;
}

QString MainWindow::caption() const { return windowTitle(); }

void MainWindow::setCaption(const QString& caption) { setWindowTitle(caption); }

void MainWindow::setProjectFrameEnabled(bool enabled)
{
    if (m_fraProject->isEnabled() != enabled)
        m_fraProject->setEnabled(enabled);
}

bool MainWindow::soundFrameEnabled() const { return m_fraSound->isEnabled(); }

void MainWindow::setSoundFrameEnabled(bool enabled)
{
    m_fraSound->setEnabled(enabled);
    m_txtSound->setEnabled(enabled);
}

QString MainWindow::soundFrameCaption() const { return m_fraSound->title(); }

void MainWindow::setSoundFrameCaption(const QString& caption) { m_fraSound->setTitle(caption); }

void MainWindow::setToolCaption(const QString& name, const QString& caption)
{
    // The tips text is a label in the status bar, not an action, so it is handled apart. Other
    // names without an action are ignored.
    if (name == kTipsTool)
        m_tips->setText(caption);
    else if (QAction* action = m_actions.value(name))
        action->setText(caption);
}

void MainWindow::setToolVisible(const QString& name, bool visible)
{
    if (QAction* action = m_actions.value(name))
        action->setVisible(visible);
}

void MainWindow::setToolEnabled(const QString& name, bool enabled)
{
    if (QAction* action = m_actions.value(name)) {
        // A call that would change nothing is skipped.
        if (action->isEnabled() != enabled)
            action->setEnabled(enabled);
    }
}

void MainWindow::setToolChecked(const QString& name, bool checked)
{
    if (QAction* action = m_actions.value(name)) {
        // The mark is recorded only for a tool that has an action; restoreChecks() relies on that
        // and uses the action without a null test.
        m_checked.insert(name, checked);
        action->setChecked(checked);
    }
}

void MainWindow::rebuildSoundList() { m_fileList->RebuildSoundList(); }

void MainWindow::refreshSoundRow(int index) { m_fileList->RefreshSoundRow(index); }

void MainWindow::refreshSoundRowIfShown(int index)
{
    // The index must be valid both as a row of the view and as an entry of the project's list,
    // since the two can differ in length until the list is rebuilt.
    const QModelIndex shown = m_fileList->rowIndex(index);
    if (!shown.isValid() || index < 1 || index > m_state.Project.SoundList().upperBound())
        return;
    const SoundRowCells cells = SoundRowCellsOf(m_state.Project.SoundList()[index], m_fileList->sizeView());
    // A row whose label differs from the sound now at this index is showing something else, so it
    // is left as it is.
    if (shown.data().toString() == cells.label)
        m_fileList->RefreshSoundRow(index);
}

void MainWindow::showSizeColumn(SizeView view)
{
    static const QHash<SizeView, QString> headers = {
        {SizeView::Size, QStringLiteral("Encoded Size")},
        {SizeView::Rate, QStringLiteral("Bit Rate")},
        {SizeView::Duration, QStringLiteral("Duration")},
    };
    m_fileList->setColumnHeader(SoundListView::SizeColumn, headers.value(view));
    // The view's mode is set before the refresh, so that the rows are filled for the new column
    // and match its header.
    m_fileList->setSizeView(view);
    m_fileList->RefreshAllRows();
}

int MainWindow::listRowCount() const { return m_fileList->rowCount(); }

bool MainWindow::isRowSelected(int row) const { return m_fileList->isRowSelected(row); }

int MainWindow::countSelected() const { return m_fileList->CountSelected(); }

int MainWindow::rowMark(int row) const { return m_fileList->rowMark(row); }

void MainWindow::setRowMark(int row, int mark) { m_fileList->setRowMark(row, mark); }

int MainWindow::firstSelected() const { return m_fileList->FirstSelected(); }

void MainWindow::setRowSelected(int row, bool selected) { m_fileList->setRowSelected(row, selected); }

void MainWindow::scrollToRow(int row)
{
    const QModelIndex index = m_fileList->rowIndex(row);
    // A row that is not in the list is ignored.
    if (index.isValid())
        m_fileList->scrollTo(index);
}

void MainWindow::setBusyPointer(bool busy)
{
    // Qt keeps override pointers on a stack: two calls with true need two with false before the
    // normal pointer returns.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void MainWindow::showCentered()
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
}

void MainWindow::bringToFront()
{
    // The window comes back in its normal state, whether it was minimised or maximised.
    if (isMinimized() || isMaximized() || isFullScreen())
        showNormal();
    // Raising changes the stacking order and activating asks for the keyboard focus; the one does
    // not bring the other.
    raise();
    activateWindow();
}

// close() goes through closeEvent(), so the listener can still refuse and the window then stays
// open.
void MainWindow::closeWindow() { close(); }
