#pragma once

#include "platform/UserInterface.h"

#include <mutex>
#include <vector>

// Passes every box and dialog on to the user interface it wraps and knows whether one is up. While one is
// up its event loop runs on the user-interface thread, and a module operation started from there could
// wait for a thread that waits for the box: the window asks here before it starts one.
class WatchedUserInterface : public platform::UserInterface {
public:
    explicit WatchedUserInterface(platform::UserInterface& shown) : m_shown(shown) {}

    // A box or dialog is up, or asked for by a thread and about to come up.
    bool anyOpen() const;

    // From now on a failure box (an OK box) that another thread asks for is kept instead of shown, and
    // answered at once, so the user-interface thread can wait for that thread without a box opening inside
    // the wait. False, and nothing held, while a box is up or asked for.
    bool holdOtherThreadsBoxes();
    // Ends the hold; returns the boxes kept, for the user-interface thread to show.
    std::vector<platform::MessageRequest> endHold();

    using UserInterface::message;
    platform::MessageAnswer message(const platform::MessageRequest& request) override;
    QStringList openFiles(const platform::FileDialogRequest& request) override;
    QString saveFile(const platform::FileDialogRequest& request, QString* chosenFilter = nullptr) override;
    QString chooseFolder(const QString& title, const QString& folder) override;
    std::optional<QString> inputText(const QString& title, const QString& label, const QString& text) override;
    bool openUrl(const QUrl& url) override { return m_shown.openUrl(url); }

private:
    class Shown;
    template <typename F> auto whileOpen(F&& show) -> decltype(show());

    platform::UserInterface& m_shown;
    // Guards the count and the hold together, so a hold never begins while a thread's box is on its way.
    mutable std::mutex m_mutex;
    int m_open = 0;
    bool m_held = false;
    std::vector<platform::MessageRequest> m_kept;
};
