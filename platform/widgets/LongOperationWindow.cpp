/*
 * Builds a modeless dialog from a configuration and shows in it what a long operation reports, on
 * the GUI thread that the operation shares with it. start() clears the last run, then progress and
 * log calls update the widgets; the user's clicks are handled while yield() or a wait runs the
 * event loop, and leave flags that the operation reads back. m_text and m_errorLines hold the log,
 * so the box can be filled again from them. operationEnded() stops further aborts and, as
 * configured, lets the window be closed. QtLongOperation forwards the same calls to a window it
 * makes in start() and deletes in dismiss().
 */
#include "platform/widgets/LongOperationWindow.h"

#include "platform/widgets/WindowWait.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace platform {

LongOperationWindow::LongOperationWindow(QWidget* parent) : LongOperationWindow(LongOperationWindowConfig{}, parent) {}

LongOperationWindow::LongOperationWindow(LongOperationWindowConfig config, QWidget* parent)
    : QDialog(parent), m_config(std::move(config))
{
    if (!m_config.objectName.isEmpty())
        setObjectName(m_config.objectName);
    if (!m_config.caption.isEmpty())
        setWindowTitle(m_config.caption);
    if (!m_config.closeBox)
        setWindowFlags((m_config.toolWindow ? Qt::Tool : Qt::Dialog) | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(false);

    auto* layout = new QVBoxLayout(this);
    if (!m_config.introText.isEmpty()) {
        auto* intro = new QLabel(m_config.introText, this);
        intro->setWordWrap(true);
        layout->addWidget(intro);
    }
    if (m_config.logIsLabel) {
        m_logLabel = new QLabel(this);
        if (m_config.logFramed)
            m_logLabel->setFrameShape(QFrame::Box);
        m_logLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (m_config.logSelectable)
            m_logLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    } else {
        m_logEdit = new QPlainTextEdit(this);
        m_logEdit->setReadOnly(true);
        if (m_config.logScrollBarAlwaysOn)
            m_logEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    logBox()->setObjectName(m_config.logName);
    if (m_config.logMinimumSize.isValid())
        logBox()->setMinimumSize(m_config.logMinimumSize);
    layout->addWidget(logBox());

    if (!m_config.progressName.isEmpty()) {
        m_progress = new QProgressBar(this);
        m_progress->setObjectName(m_config.progressName);
        m_progress->setRange(0, m_config.progressMaximum);
        m_progress->setValue(0);
        layout->addWidget(m_progress);
    }

    if (!m_config.buttonText.isEmpty()) {
        m_button = new QPushButton(m_config.buttonText, this);
        m_button->setObjectName(m_config.buttonName);
        m_button->setDefault(true);
        showButtonAsAtStart();
        connect(m_button, &QPushButton::clicked, this, &LongOperationWindow::pressButton);
    }
    if (!m_config.abortText.isEmpty()) {
        m_abort = new QPushButton(m_config.abortText, this);
        m_abort->setObjectName(m_config.abortName);
        if (!m_config.abortTip.isEmpty())
            m_abort->setToolTip(m_config.abortTip);
        // A push button in a dialog is auto-default, so Enter could press it; without that, Enter
        // does not start an abort by accident.
        m_abort->setAutoDefault(false);
        connect(m_abort, &QPushButton::clicked, this, &LongOperationWindow::requestAbort);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        if (m_button)
            buttons->addWidget(m_button);
        buttons->addWidget(m_abort);
        layout->addLayout(buttons);
    } else if (m_button) {
        layout->addWidget(m_button, 0, Qt::AlignHCenter);
    }
    if (m_config.fixedSize)
        layout->setSizeConstraint(QLayout::SetFixedSize);
    setLogColour(m_config.runningColour);
}

QWidget* LongOperationWindow::logBox() const
{
    return m_logLabel ? static_cast<QWidget*>(m_logLabel) : static_cast<QWidget*>(m_logEdit);
}

void LongOperationWindow::start(const QString& caption)
{
    if (!caption.isEmpty())
        setWindowTitle(caption);
    m_text.clear();
    m_lineCount = 0;
    m_errorLines.clear();
    m_abortRequested = false;
    m_pressed = false;
    m_ended = false;
    // Restarts the interval as well: with 100 ms, a yield() 60 ms from now returns at once, and
    // one at 110 ms runs the event loop and sets the next time to 210 ms.
    m_refreshDue.setRemainingTime(m_config.refreshInterval);
    showLog();
    setLogColour(m_config.runningColour);
    if (m_progress) {
        m_progress->setValue(0);
        m_progress->show();
    }
    if (m_abort)
        m_abort->setEnabled(true);
    if (m_button) {
        m_button->setText(m_config.buttonText);
        showButtonAsAtStart();
    }
    if (m_config.centreOverOwner) {
        // The size must be settled first, since rect() is used to centre. An owner at (100, 100)
        // of 800 by 600 has its centre at (499, 399); a window of 400 by 200 has (199, 99), so it
        // moves to (300, 300).
        adjustSize();
        if (QWidget* owner = parentWidget())
            move(owner->geometry().center() - rect().center());
    }
    show();
    raise();
    if (m_button && m_config.buttonRule == LongOperationWindowConfig::ButtonRule::Always)
        m_button->setFocus();
}

void LongOperationWindow::setProgress(int value, int maximum)
{
    if (m_progress) {
        // std::clamp needs an upper bound that is not below the lower one. A value of 7 with a
        // maximum of 5 shows as 5, and a maximum of -1 becomes the range 0 to 0, which Qt draws as
        // a busy bar.
        maximum = std::max(maximum, 0);
        // A bar that refreshes on an interval is drawn by the event loop, not at once for each step.
        const bool drawLater = m_config.refreshInterval.count() > 0;
        if (drawLater)
            m_progress->setUpdatesEnabled(false);
        m_progress->setRange(0, maximum);
        m_progress->setValue(std::clamp(value, 0, maximum));
        if (drawLater)
            m_progress->setUpdatesEnabled(true);
        if (m_config.progressHiddenWhenUnknown)
            m_progress->setVisible(maximum > 0);
    }
    if (m_config.pruneLog) {
        const QString pruned = m_config.pruneLog(m_text);
        if (pruned != m_text) {
            // What is left is a mark line followed by the last lines of the log.
            const qsizetype lines = pruned.count(m_config.lineBreak) + (m_config.lineBreakEndsEachLine ? 0 : 1);
            // One flag is kept for each line after the mark, but no more than there are. With
            // breaks that only separate, a mark and two lines hold 2 breaks, so lines is 3 and
            // kept is 2; of five flags the first three go, and a false for the mark is put in
            // front, which makes 3 flags for 3 lines.
            const auto kept = std::min<qsizetype>(std::max<qsizetype>(lines - 1, 0), qsizetype(m_errorLines.size()));
            m_errorLines.erase(m_errorLines.begin(), m_errorLines.end() - kept);
            m_errorLines.insert(m_errorLines.begin(), false);
            m_text = pruned;
            showLog();
        }
    }
}

void LongOperationWindow::appendLogLine(const QString& line) { appendLine(line, false); }

void LongOperationWindow::appendErrorLine(const QString& line) { appendLine(line, true); }

void LongOperationWindow::appendLine(const QString& line, bool error)
{
    if (m_config.logShowsLastLineOnly) {
        m_text = line;
        m_errorLines.clear();
    } else if (m_config.lineBreakEndsEachLine) {
        m_text += line + m_config.lineBreak;
    } else {
        // The count decides, not whether m_text is empty: after an empty first line, the second
        // still gets its break.
        m_text += (m_lineCount > 0 ? m_config.lineBreak : QString()) + line;
    }
    m_errorLines.push_back(error);
    ++m_lineCount;
    // The short way fits only when the new text is the old text plus one separated line; a
    // replaced line or a closing break has the whole box filled again by showLog().
    if (m_logEdit && !m_config.lineBreakEndsEachLine && !m_config.logShowsLastLineOnly) {
        // A block per line: the box grows without laying out the whole log again.
        m_logEdit->appendPlainText(line);
        // A new line takes the format of the one before it, which may be an error line's.
        setLineFormat(m_logEdit->document()->blockCount() - 1, error);
        m_logEdit->moveCursor(QTextCursor::End);
        m_logEdit->ensureCursorVisible();
        return;
    }
    showLog();
}

bool LongOperationWindow::abortRequested() const { return m_abortRequested; }

void LongOperationWindow::operationEnded()
{
    using ButtonRule = LongOperationWindowConfig::ButtonRule;
    m_ended = true;
    setLogColour(m_config.endedColour);
    if (m_abort)
        m_abort->setEnabled(false);
    if (m_button && m_config.buttonRule == ButtonRule::AtEnd) {
        m_button->setEnabled(true);
        m_button->setFocus();
    }
}

void LongOperationWindow::yield()
{
    if (m_config.refreshInterval.count() > 0) {
        if (!m_refreshDue.hasExpired())
            return;
        m_refreshDue.setRemainingTime(m_config.refreshInterval);
    }
    // Clicks and Escape are handled inside this call, so abortRequested() and buttonPressed() may
    // change across it.
    QCoreApplication::processEvents();
}

void LongOperationWindow::setButton(const QString& caption)
{
    // An earlier press belonged to the old caption, so a later waitForButton() waits for a new
    // one.
    m_pressed = false;
    if (!m_button)
        return;
    m_button->setText(caption);
    m_button->setFocus();
}

void LongOperationWindow::waitForButton()
{
    if (!m_button)
        return;
    if (m_config.buttonRule == LongOperationWindowConfig::ButtonRule::WhileWaiting) {
        // Under this rule only a press made during the wait counts. Under the others, one made
        // since start() or setButton() lets the call return at once.
        m_pressed = false;
        m_button->show();
        m_button->setEnabled(true);
        m_button->setFocus();
    }
    // A user who asked for the abort is not kept waiting.
    if (!m_pressed && !m_abortRequested) {
        // The window may be deleted while the event loop runs, so after the wait no member is
        // touched unless this pointer is still set.
        const QPointer<LongOperationWindow> self(this);
        WindowWait wait(*this);
        connect(this, &LongOperationWindow::buttonWasPressed, &wait, &WindowWait::end);
        wait.run();
        if (!self)
            return;
    }
    if (m_config.buttonRule == LongOperationWindowConfig::ButtonRule::WhileWaiting)
        m_button->hide();
}

void LongOperationWindow::dismiss()
{
    hide();
    if (QWidget* owner = parentWidget())
        owner->activateWindow();
}

void LongOperationWindow::waitUntilClosed()
{
    WindowWait wait(*this);
    wait.run();
}

// QDialog sends both Escape and the close box here. A branch that reaches neither
// QDialog::reject() nor accept() leaves the window open.
void LongOperationWindow::reject()
{
    using EscapeRule = LongOperationWindowConfig::EscapeRule;
    switch (m_config.escapeRule) {
    case EscapeRule::AbortThenClose:
        // While the operation runs, the window stays: the operation ends itself at its next check.
        if (m_ended)
            QDialog::reject();
        else
            requestAbort();
        break;
    case EscapeRule::Abort:
        if (m_abort && m_abort->isEnabled())
            m_abort->click();
        break;
    case EscapeRule::PressButton:
        if (m_button && m_button->isVisible())
            pressButton();
        break;
    }
}

// A repeated request sends the signal again but adds no second line, because the flag is tested
// before it is set. It is set before the signal, so a listener already reads true from
// abortRequested().
void LongOperationWindow::requestAbort()
{
    if (m_ended)
        return;
    if (!m_abortRequested && !m_config.abortHeardLine.isEmpty())
        appendLogLine(m_config.abortHeardLine);
    m_abortRequested = true;
    Q_EMIT userAskedToAbort();
}

void LongOperationWindow::pressButton()
{
    m_pressed = true;
    Q_EMIT buttonWasPressed();
    if (m_config.buttonClosesWindow)
        accept();
}

void LongOperationWindow::showButtonAsAtStart()
{
    switch (m_config.buttonRule) {
    case LongOperationWindowConfig::ButtonRule::AtEnd:
        m_button->show();
        m_button->setEnabled(false);
        break;
    case LongOperationWindowConfig::ButtonRule::WhileWaiting:
        m_button->hide();
        break;
    case LongOperationWindowConfig::ButtonRule::Always:
        m_button->show();
        m_button->setEnabled(true);
        break;
    }
}

// Fills the whole log again, so the cost grows with its length. repaint() draws at once, for an
// operation that may not reach the event loop for a while.
void LongOperationWindow::showLog()
{
    if (m_logLabel) {
        m_logLabel->setText(m_text);
        m_logLabel->repaint();
        return;
    }
    // setPlainText() uses the current format, so an error colour left at the cursor would
    // otherwise spread over the whole log.
    m_logEdit->setCurrentCharFormat(QTextCharFormat());
    m_logEdit->setPlainText(m_text);
    for (std::size_t line = 0; line < m_errorLines.size(); ++line)
        if (m_errorLines[line])
            setLineFormat(int(line), true);
    m_logEdit->moveCursor(QTextCursor::End);
    m_logEdit->ensureCursorVisible();
    m_logEdit->repaint();
}

// An error line has a colour of its own, which stays when the log's colour changes at the end.
void LongOperationWindow::setLineFormat(int line, bool error)
{
    QTextCursor cursor(m_logEdit->document()->findBlockByNumber(line));
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    // An empty format replaces what the line inherited, and leaves its colour to the palette that
    // setLogColour() changes.
    QTextCharFormat format;
    if (error)
        format.setForeground(m_config.errorColour);
    cursor.setCharFormat(format);
}

void LongOperationWindow::setLogColour(const std::optional<QColor>& colour)
{
    if (!colour)
        return;
    QPalette palette = logBox()->palette();
    palette.setColor(QPalette::Text, *colour);
    logBox()->setPalette(palette);
}

QtLongOperation::QtLongOperation(LongOperationWindowConfig config, QWidget* owner)
    : m_config(std::move(config)), m_owner(owner)
{
}

// The owner may have destroyed its child window already; the QPointer is then null and delete does
// nothing.
QtLongOperation::~QtLongOperation() { delete m_window; }

void QtLongOperation::start(const QString& caption)
{
    // A second start() without dismiss() replaces the window, log and flags included. The new one
    // gets a copy of the configuration, so this can be repeated.
    delete m_window;
    m_window = new LongOperationWindow(m_config, m_owner);
    m_window->start(caption);
}

void QtLongOperation::setProgress(int value, int maximum)
{
    if (m_window)
        m_window->setProgress(value, maximum);
}

void QtLongOperation::appendLogLine(const QString& line)
{
    if (m_window)
        m_window->appendLogLine(line);
}

void QtLongOperation::appendErrorLine(const QString& line)
{
    if (m_window)
        m_window->appendErrorLine(line);
}

// Reads false when no window is open, so an abort must be read before dismiss().
bool QtLongOperation::abortRequested() const { return m_window && m_window->abortRequested(); }

void QtLongOperation::operationEnded()
{
    if (m_window)
        m_window->operationEnded();
}

void QtLongOperation::yield()
{
    if (m_window)
        m_window->yield();
    else
        QCoreApplication::processEvents();
}

void QtLongOperation::setButton(const QString& caption)
{
    if (m_window)
        m_window->setButton(caption);
}

bool QtLongOperation::buttonPressed() { return m_window && m_window->buttonPressed(); }

void QtLongOperation::waitForButton()
{
    if (m_window)
        m_window->waitForButton();
}

void QtLongOperation::dismiss()
{
    if (!m_window)
        return;
    delete m_window;
    if (m_owner)
        m_owner->activateWindow();
}

}  // namespace platform
