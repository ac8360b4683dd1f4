#include "builder/window/widgets/MainWindow.h"

#include "builder/document/BuilderState.h"
#include "builder/document/SoundListRows.h"
#include "builder/document/widgets/SoundListView.h"
#include "builder/window/BuilderApplication.h"
#include "builder/window/CommandTable.h"
#include "builder/window/MainLayout.h"
#include "platform/LineEnd.h"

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
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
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
    text.replace(kCrLf, QLatin1String("\n"));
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

MainWindow::MainWindow(BuilderState& state, QWidget* parent) : QMainWindow(parent), m_state(state)
{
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

    frames->addWidget(m_fraFileList);
    frames->addWidget(m_fraProject);
    frames->addWidget(m_fraSound);
    setCentralWidget(central);

    connect(m_fileList, &SoundListView::soundCheckClicked, this, [this](int index, bool checked) {
        if (m_application)
            m_application->soundCheckClicked(index, checked);
    });
    connect(m_fileList, &SoundListView::moveSelectionUpRequested, this, [this] {
        if (m_application)
            m_application->moveSelection(-1);
    });
    connect(m_fileList, &SoundListView::moveSelectionDownRequested, this, [this] {
        if (m_application)
            m_application->moveSelection(1);
    });
    connect(m_fileList, &SoundListView::listDoubleClicked, this, [this] {
        if (m_application)
            m_application->listDoubleClicked();
    });
    connect(m_fileList, &SoundListView::popupMenuRequested, this, [this](const QPoint& at) { m_popup->popup(at); });
    connect(m_txtProject, &QPlainTextEdit::textChanged, this, [this] {
        if (m_application && !m_fillingProject)
            m_application->projectTextChanged(boxText(m_txtProject));
    });
    connect(m_txtSound, &QPlainTextEdit::textChanged, this, [this] {
        if (m_application && m_soundTag)
            m_application->soundTextChanged(boxText(m_txtSound));
    });
    m_txtProject->installEventFilter(this);
    m_txtSound->installEventFilter(this);

    m_tips = new QLabel(this);
    m_tips->setObjectName(kTipsTool);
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
            if (m_application)
                m_application->runCommand(name);
            // A dropped click on a view tool must not leave its check mark moved.
            restoreChecks();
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

void MainWindow::restoreChecks()
{
    for (auto checked = m_checked.constBegin(); checked != m_checked.constEnd(); ++checked)
        m_actions.value(checked.key())->setChecked(checked.value());
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    if (m_application && !m_application->requestClose()) {
        event->ignore();
        return;
    }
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
    if (m_application && (watched == m_txtProject || watched == m_txtSound)) {
        if (event->type() == QEvent::FocusIn)
            m_application->descriptionFocusChanged(true);
        else if (event->type() == QEvent::FocusOut)
            m_application->descriptionFocusChanged(false);
    }
    return QMainWindow::eventFilter(watched, event);
}

// BuilderView

void MainWindow::showProjectDescription(const QString& text)
{
    m_fillingProject = true;
    m_txtProject->setPlainText(toBox(text));
    m_fillingProject = false;
    m_projectShown = boxText(m_txtProject);
    m_txtProject->setEnabled(true);
}

QString MainWindow::shownProjectDescription() const { return m_projectShown; }

void MainWindow::showSoundText(const QString& text)
{
    m_soundTag = false;
    m_txtSound->setPlainText(toBox(text));
    m_soundShown = boxText(m_txtSound);
    m_soundTag = true;
}

QString MainWindow::shownSoundText() const { return m_soundShown; }

bool MainWindow::textBoxFocused() const
{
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
        if (action->isEnabled() != enabled)
            action->setEnabled(enabled);
    }
}

void MainWindow::setToolChecked(const QString& name, bool checked)
{
    if (QAction* action = m_actions.value(name)) {
        m_checked.insert(name, checked);
        action->setChecked(checked);
    }
}

void MainWindow::rebuildSoundList() { m_fileList->RebuildSoundList(); }

void MainWindow::refreshSoundRow(int index) { m_fileList->RefreshSoundRow(index); }

void MainWindow::refreshSoundRowIfShown(int index)
{
    QTreeWidgetItem* item = m_fileList->rowItem(index);
    if (!item || index < 1 || index > m_state.SoundList.upperBound())
        return;
    const SoundRowCells cells = SoundRowCellsOf(m_state.SoundList[index], m_fileList->sizeView());
    if (item->text(SoundListView::LabelColumn) == cells.label)
        m_fileList->RefreshSoundRow(index);
}

void MainWindow::showSizeColumn(SizeView view)
{
    static const QHash<SizeView, QString> headers = {
        {SizeView::Size, QStringLiteral("Encoded Size")},
        {SizeView::Rate, QStringLiteral("Bit Rate")},
        {SizeView::Duration, QStringLiteral("Duration")},
    };
    m_fileList->headerItem()->setText(SoundListView::SizeColumn, headers.value(view));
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
    if (QTreeWidgetItem* item = m_fileList->rowItem(row))
        m_fileList->scrollToItem(item);
}

void MainWindow::setBusyPointer(bool busy)
{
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
    raise();
    activateWindow();
}

void MainWindow::closeWindow() { close(); }
