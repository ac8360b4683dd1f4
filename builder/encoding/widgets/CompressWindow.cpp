/*
 * Shows the log of an encoding batch and turns button presses into state the batch can look at.
 * While the batch runs, the text is red and only the abort button is enabled; batchEnded switches
 * the colour and the buttons, after which waitForOk can hold the caller until OK is pressed.
 * Neither button closes the window by itself.
 */
#include "builder/encoding/widgets/CompressWindow.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

const QColor kActiveColour(255, 0, 0);
const QColor kDoneColour(0, 128, 0);
constexpr int kLogWidth = 520;
constexpr int kLogHeight = 300;

}  // namespace

CompressWindow::CompressWindow(QWidget* parent)
    : QDialog(parent), m_log(new QPlainTextEdit(this)), m_ok(new QPushButton(QStringLiteral("&OK"), this)),
      m_abort(new QPushButton(QStringLiteral("&Abort Request"), this))
{
    setObjectName(QStringLiteral("frmCompress"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_log->setObjectName(QStringLiteral("txtCompress"));
    m_log->setReadOnly(true);
    m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_log->setMinimumSize(kLogWidth, kLogHeight);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    m_ok->setEnabled(false);
    m_abort->setObjectName(QStringLiteral("cmdCancel"));
    m_abort->setToolTip(QStringLiteral("Interrupt compression at next possible opportunity"));
    // Keeps Enter from pressing the abort button when it has the focus.
    m_abort->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_abort);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_log);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTextColour(kActiveColour);

    // Only records the request; the running step is not interrupted.
    connect(m_abort, &QPushButton::clicked, this, [this] {
        m_state = QStringLiteral("Cancel");
        m_abortRequested = true;
    });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        m_state = QStringLiteral("OK");
        Q_EMIT okPressed();
    });
}

void CompressWindow::showLog(const QString& text)
{
    // The whole text is replaced, which puts the cursor back at the start, so it is moved to the
    // end to keep the newest line in view. repaint draws at once, without waiting for the event
    // loop that a busy batch may not be serving.
    m_log->setPlainText(text);
    m_log->moveCursor(QTextCursor::End);
    m_log->ensureCursorVisible();
    m_log->repaint();
}

void CompressWindow::batchEnded()
{
    setTextColour(kDoneColour);
    m_ok->setEnabled(true);
    m_abort->setEnabled(false);
    m_ok->setFocus();
}

void CompressWindow::waitForOk()
{
    // A batch whose abort button was pressed has the state "Cancel" and does not wait. Call
    // batchEnded first: OK is disabled until then, and the loop waits for okPressed.
    if (m_state != QLatin1String("Active"))
        return;
    QEventLoop loop;
    connect(this, &CompressWindow::okPressed, &loop, &QEventLoop::quit);
    loop.exec();
}

void CompressWindow::reject()
{
    // Does not call QDialog::reject, so Escape never closes the window. During the batch it acts
    // as a press of the abort button, and after batchEnded, with that button disabled, it does
    // nothing.
    if (m_abort->isEnabled())
        m_abort->click();
}

void CompressWindow::setTextColour(const QColor& colour)
{
    QPalette palette = m_log->palette();
    palette.setColor(QPalette::Text, colour);
    m_log->setPalette(palette);
}
