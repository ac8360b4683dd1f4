#include "platform/widgets/WindowWait.h"

#include <QEvent>
#include <QWidget>

namespace platform {

WindowWait::WindowWait(QWidget& window) : m_window(&window)
{
    if (QWidget* parent = window.parentWidget())
        m_owner = parent->window();
    window.installEventFilter(this);
    if (m_owner)
        m_owner->installEventFilter(this);
    connect(&window, &QObject::destroyed, this, &WindowWait::end);
}

WindowWait::~WindowWait()
{
    if (m_window)
        m_window->removeEventFilter(this);
    if (m_owner)
        m_owner->removeEventFilter(this);
}

void WindowWait::end()
{
    m_over = true;
    quit();
}

void WindowWait::quit()
{
    m_quitting = true;
    m_loop.quit();
}

void WindowWait::run()
{
    // A minimised window is still shown; one hidden by any road has gone.
    while (!m_over && m_window && m_window->isVisible()) {
        m_quitting = false;
        m_loop.exec();
        // The application is ending every event loop: so this wait too.
        if (!m_quitting)
            return;
    }
}

bool WindowWait::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Hide) {
        quit();  // the loop looks again whether the window is still shown
    } else if (watched == m_owner
               && (event->type() == QEvent::Close || (event->type() == QEvent::Hide && !event->spontaneous()))) {
        // The window goes with its owner, even where the owner then stays because a command still runs.
        end();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace platform
