#pragma once

#include "platform/UserInterface.h"

#include <QPointer>

class QWidget;

namespace platform {

// Shows the real dialogs. Calls made on another thread (the manager's reader threads) are handed to the
// user-interface thread and wait there for the answer, so a box never appears off the GUI thread.
class QtUserInterface : public UserInterface {
public:
    // `mainWindow` owns the dialogs when no other window is active.
    explicit QtUserInterface(QWidget* mainWindow = nullptr);
    // A window made from parts that hold this user interface is given here once it exists (the manager's).
    void setMainWindow(QWidget* window);
    // The window a dialog opens over: the active window, else the main window.
    QWidget* owner() const;

    using UserInterface::message;
    MessageAnswer message(const MessageRequest& request) override;
    QStringList openFiles(const FileDialogRequest& request) override;
    QString saveFile(const FileDialogRequest& request, QString* chosenFilter = nullptr) override;
    QString chooseFolder(const QString& title, const QString& folder) override;
    std::optional<QString> inputText(const QString& title, const QString& label, const QString& text) override;
    bool openUrl(const QUrl& url) override;

private:
    template <typename F> auto onGuiThread(F&& function) -> decltype(function());

    QPointer<QWidget> m_mainWindow;
};

}  // namespace platform
