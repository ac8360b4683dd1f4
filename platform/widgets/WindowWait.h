#pragma once

#include <QEventLoop>
#include <QObject>
#include <QPointer>

class QWidget;

namespace platform {

// Lets the event loop run while a window that is not modal waits for the user, until the wait is ended or
// the window goes, however it goes: hidden (a button, Escape, the close box), destroyed, or its owner asked
// to close. A wait that only listened to its buttons would never end once the window had gone another way.
class WindowWait : public QObject {
public:
    explicit WindowWait(QWidget& window);
    ~WindowWait() override;
    WindowWait(const WindowWait&) = delete;
    WindowWait& operator=(const WindowWait&) = delete;

    // Ends the wait, from a handler of the window's events.
    void end();
    // Returns at once when the window is not shown.
    void run();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void quit();

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_owner;
    QEventLoop m_loop;
    bool m_over = false;
    bool m_quitting = false;
};

}  // namespace platform
