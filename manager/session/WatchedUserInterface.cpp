/*
 * Forwards boxes and dialogs to the wrapped user interface and keeps a count of those under way.
 * The count rises under the lock before the wrapped call and falls when that call returns or
 * throws; the lock is free during the call, so other threads can still ask. While a hold lasts,
 * message() stores some requests instead, and endHold() hands them over.
 */
#include "manager/session/WatchedUserInterface.h"

#include "manager/session/UiThreadWait.h"

#include <utility>

// Counts one box as up from its construction (the count was raised by the caller, under the lock) to its
// end.
class WatchedUserInterface::Shown {
public:
    explicit Shown(WatchedUserInterface& ui) : m_ui(ui) {}
    ~Shown()
    {
        const std::lock_guard lock(m_ui.m_mutex);
        --m_ui.m_open;
    }
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;

private:
    WatchedUserInterface& m_ui;
};

template <typename F> auto WatchedUserInterface::whileOpen(F&& show) -> decltype(show())
{
    {
        const std::lock_guard lock(m_mutex);
        ++m_open;
    }
    // Its destructor lowers the count once show() has produced its result, or when show() throws.
    const Shown shown(*this);
    return show();
}

bool WatchedUserInterface::anyOpen() const
{
    const std::lock_guard lock(m_mutex);
    return m_open > 0;
}

bool WatchedUserInterface::holdOtherThreadsBoxes()
{
    const std::lock_guard lock(m_mutex);
    if (m_open > 0)
        return false;
    m_held = true;
    return true;
}

std::vector<platform::MessageRequest> WatchedUserInterface::endHold()
{
    const std::lock_guard lock(m_mutex);
    m_held = false;
    // Leaves m_kept empty, so a later hold starts without old requests.
    return std::exchange(m_kept, {});
}

platform::MessageAnswer WatchedUserInterface::message(const platform::MessageRequest& request)
{
    {
        // Kept or counted in one step: a hold that begins after this sees the box as up.
        const std::lock_guard lock(m_mutex);
        // An OK box has one answer, so it can be given before anyone sees the box; a question, or
        // a box from the user-interface thread itself, still goes up during a hold.
        if (m_held && request.buttons == platform::MessageButtons::Ok && !isUiThread()) {
            m_kept.push_back(request);
            return platform::MessageAnswer::Ok;
        }
        ++m_open;
    }
    const Shown shown(*this);
    return m_shown.message(request);
}

QStringList WatchedUserInterface::openFiles(const platform::FileDialogRequest& request)
{
    return whileOpen([&] { return m_shown.openFiles(request); });
}

QString WatchedUserInterface::saveFile(const platform::FileDialogRequest& request, QString* chosenFilter)
{
    return whileOpen([&] { return m_shown.saveFile(request, chosenFilter); });
}

QString WatchedUserInterface::chooseFolder(const QString& title, const QString& folder)
{
    return whileOpen([&] { return m_shown.chooseFolder(title, folder); });
}

std::optional<QString> WatchedUserInterface::inputText(const QString& title, const QString& label, const QString& text)
{
    return whileOpen([&] { return m_shown.inputText(title, label, text); });
}
