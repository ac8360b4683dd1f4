#include "platform/widgets/LongOperationWindow.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace platform {

namespace {

const QString kAbortText = QStringLiteral("&Abort");
const QString kCloseText = QStringLiteral("&Close");

}  // namespace

LongOperationWindow::LongOperationWindow(QWidget* parent)
    : QDialog(parent), m_log(new QPlainTextEdit(this)), m_progress(new QProgressBar(this)),
      m_abort(new QPushButton(kAbortText, this)), m_close(new QPushButton(kCloseText, this))
{
    m_log->setObjectName(QStringLiteral("log"));
    m_log->setReadOnly(true);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_abort->setObjectName(QStringLiteral("abort"));
    m_abort->setAutoDefault(false);
    m_close->setObjectName(QStringLiteral("close"));
    m_close->setDefault(true);
    m_close->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    buttons->addWidget(m_abort);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_log);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);

    connect(m_abort, &QPushButton::clicked, this, &LongOperationWindow::requestAbort);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

void LongOperationWindow::setProgress(int value, int maximum)
{
    maximum = std::max(maximum, 0);
    m_progress->setRange(0, maximum);
    m_progress->setValue(std::clamp(value, 0, maximum));
}

void LongOperationWindow::appendLogLine(const QString& line)
{
    m_log->appendPlainText(line);
    m_log->moveCursor(QTextCursor::End);
    m_log->ensureCursorVisible();
}

bool LongOperationWindow::abortRequested() const { return m_abortRequested; }

void LongOperationWindow::operationEnded()
{
    m_ended = true;
    m_abort->setEnabled(false);
    m_close->setEnabled(true);
    m_close->setFocus();
}

bool LongOperationWindow::hasEnded() const { return m_ended; }

QString LongOperationWindow::logText() const { return m_log->toPlainText(); }

QPushButton* LongOperationWindow::abortButton() const { return m_abort; }

QPushButton* LongOperationWindow::closeButton() const { return m_close; }

void LongOperationWindow::waitUntilClosed()
{
    if (!isVisible())
        return;
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    loop.exec();
}

void LongOperationWindow::reject()
{
    // While the operation runs, the window stays: the operation ends itself at its next check.
    if (m_ended)
        QDialog::reject();
    else
        requestAbort();
}

void LongOperationWindow::requestAbort()
{
    if (m_ended)
        return;
    m_abortRequested = true;
    Q_EMIT userAskedToAbort();
}

}  // namespace platform
