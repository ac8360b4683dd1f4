/*
 * Shows the prompt, disables the window under it and sets the wait cursor, with every change made
 * on the user-interface thread. The members therefore need no lock, but a call from another thread
 * returns before its effect is seen. The count of cursors set here is kept so that each is taken
 * back once, the rest by the destructor.
 */
#include "QtPromptWindow.h"

#include <QApplication>
#include <QLabel>
#include <QThread>

QtPromptWindow::QtPromptWindow(QWidget* mainWindow) : m_mainWindow(mainWindow) {}

QtPromptWindow::~QtPromptWindow()
{
    while (m_cursors-- > 0)
        QApplication::restoreOverrideCursor();
    delete m_prompt;
}

void QtPromptWindow::onUiThread(const std::function<void()>& call)
{
    // The session calls with its lock held: it hands the call over and goes on, never waiting for this
    // thread, which may be waiting for that lock. Calls keep their order.
    if (QThread::currentThread() == qApp->thread())
        call();
    else
        QMetaObject::invokeMethod(m_mainWindow ? static_cast<QObject*>(m_mainWindow) : qApp, call,
                                  Qt::QueuedConnection);
}

void QtPromptWindow::showPrompt(const QString& text)
{
    onUiThread([this, text] {
        QWidget* owner = QApplication::activeWindow() ? QApplication::activeWindow()->window() : m_mainWindow;
        // Made once and reused, but owned by the window it first opened over: when that goes, the
        // pointer turns null and the next call makes another.
        if (!m_prompt) {
            m_prompt = new QLabel(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
            m_prompt->setObjectName(QStringLiteral("prompt"));
            m_prompt->setFrameStyle(QFrame::Box | QFrame::Raised);
            m_prompt->setAlignment(Qt::AlignCenter);
            m_prompt->setMargin(16);
        }
        m_prompt->setText(text.trimmed());
        m_prompt->adjustSize();
        if (owner) {
            // Centres it: an owner at x 100, 401 wide, has its centre at 300; a prompt 101 wide
            // moves to 300 - 50 = 250.
            m_prompt->move(owner->geometry().center() - m_prompt->rect().center());
            // A second prompt before the hide keeps the first window remembered, so that one is
            // enabled again.
            if (!m_disabled) {
                owner->setEnabled(false);
                m_disabled = owner;
            }
        }
        // Disabling the owner disables its children too, the prompt among them.
        m_prompt->setEnabled(true);
        m_prompt->show();
        m_prompt->repaint();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++m_cursors;
    });
}

void QtPromptWindow::hidePrompt()
{
    onUiThread([this] {
        if (m_prompt)
            m_prompt->hide();
        if (m_disabled)
            m_disabled->setEnabled(true);
        m_disabled = nullptr;
        // Takes back one cursor per call, and none when none is left.
        if (m_cursors > 0) {
            QApplication::restoreOverrideCursor();
            --m_cursors;
        }
    });
}

void QtPromptWindow::setWaitCursor(bool on)
{
    onUiThread([this, on] {
        if (on) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            ++m_cursors;
        } else if (m_cursors > 0) {
            QApplication::restoreOverrideCursor();
            --m_cursors;
        }
    });
}

QWidget* QtPromptWindow::promptWidget() const { return m_prompt && m_prompt->isVisible() ? m_prompt : nullptr; }
