#pragma once

#include "platform/Result.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace platform {

// Every message box, question, file dialog and modal prompt of both programs goes through this one
// interface, so logic never touches a widget and tests can answer from a script.

enum class MessageIcon {
    None,
    Critical,
    Question,
    Exclamation,
    Information
};

enum class MessageButtons {
    Ok,
    OkCancel,
    AbortRetryIgnore,
    YesNoCancel,
    YesNo,
    RetryCancel
};

enum class MessageAnswer {
    Ok,
    Cancel,
    Abort,
    Retry,
    Ignore,
    Yes,
    No
};

struct MessageRequest {
    QString title;
    QString text;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    int defaultButton = 1;  // 1 = first button, 2 = second, 3 = third
};

struct FileDialogRequest {
    QString title;
    QString folder;         // initial folder
    QString fileName;       // initial file name
    QString filter;         // Qt form: "Projects (*.vtp);;All files (*)"
    bool multiple = false;  // open: several files may be chosen
    bool mustExist = true;  // open: only existing files
    QString defaultSuffix;  // save: added when the user types none
    // save, when given: the suffix added when the user types none follows the filter chosen, one per filter
    // of `filter` in order (an empty one adds none); it takes the place of `defaultSuffix`.
    QStringList filterSuffixes;
};

class UserInterface {
public:
    virtual ~UserInterface() = default;

    virtual MessageAnswer message(const MessageRequest& request) = 0;

    // The chosen files; empty when the dialog was cancelled.
    virtual QStringList openFiles(const FileDialogRequest& request) = 0;
    // The chosen file; empty when the dialog was cancelled. `chosenFilter`, when given, gets the filter of
    // `request.filter` that was chosen when the dialog closed.
    virtual QString saveFile(const FileDialogRequest& request, QString* chosenFilter = nullptr) = 0;
    // The chosen folder; empty when the dialog was cancelled.
    virtual QString chooseFolder(const QString& title, const QString& folder) = 0;
    // The typed text; nothing when the prompt was cancelled.
    virtual std::optional<QString> inputText(const QString& title, const QString& label, const QString& text) = 0;

    // Opens a web page, a help file or another document with the desktop's handler; false when none took
    // it.
    virtual bool openUrl(const QUrl& url) = 0;

    // Shorthand for the common message box.
    MessageAnswer message(const QString& title, const QString& text, MessageIcon icon = MessageIcon::None,
                          MessageButtons buttons = MessageButtons::Ok, int defaultButton = 1)
    {
        return message(MessageRequest{title, text, icon, buttons, defaultButton});
    }

    // A step's error in a box, under the title the step gave it or else `title`; nothing for an error
    // without a text (the step had nothing to tell, such as a file that is simply not there).
    void showError(const Error& error, const QString& title, MessageIcon icon = MessageIcon::Critical,
                   MessageButtons buttons = MessageButtons::Ok)
    {
        if (!error.message.isEmpty())
            message(error.title.isEmpty() ? title : error.title, error.message, icon, buttons);
    }
};

}  // namespace platform
