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
    connect(&window, &QObject::destroyed, this, [this] {
        m_gone = true;
        quit();
    });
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
    m_ended = true;
    quit();
}

void WindowWait::quit()
{
    m_quitting = true;
    m_loop.quit();
}

bool WindowWait::run()
{
    while (!m_ended && !m_gone) {
        // A minimised window is still shown; one hidden by any road has gone.
        if (!m_window || !m_window->isVisible()) {
            m_gone = true;
            break;
        }
        m_quitting = false;
        m_loop.exec();
        // The application is ending every event loop: so this wait too.
        if (!m_quitting)
            m_gone = true;
    }
    return !m_gone;
}

bool WindowWait::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Hide) {
        quit();  // the loop looks again whether the window is still shown
    } else if (watched == m_owner
               && (event->type() == QEvent::Close || (event->type() == QEvent::Hide && !event->spontaneous()))) {
        // The window goes with its owner, even where the owner then stays because a command still runs.
        m_gone = true;
        quit();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace platform
