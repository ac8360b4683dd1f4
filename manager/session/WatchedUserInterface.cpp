#include "manager/session/WatchedUserInterface.h"

template <typename F> auto WatchedUserInterface::whileOpen(F&& show) -> decltype(show())
{
    struct Open {
        explicit Open(std::atomic<int>& count) : m_count(count) { ++m_count; }
        ~Open() { --m_count; }
        Open(const Open&) = delete;
        Open& operator=(const Open&) = delete;
        std::atomic<int>& m_count;
    } open(m_open);
    return show();
}

platform::MessageAnswer WatchedUserInterface::message(const platform::MessageRequest& request)
{
    return whileOpen([&] { return m_shown.message(request); });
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
