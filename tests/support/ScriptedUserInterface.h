#pragma once

#include "platform/UserInterface.h"

#include <QVariantMap>

#include <deque>
#include <mutex>
#include <variant>
#include <vector>

namespace platform {

// Answers the user-interface calls of logic under test from a script and records every call with its
// exact title, text, icon and buttons. A call with no scripted answer gets the dialog's default answer
// (the default button of a message box, a cancelled dialog) and is counted in unansweredCount().
// Safe to call from several threads.
class ScriptedUserInterface : public UserInterface {
public:
    enum class Kind {
        Message,
        OpenFiles,
        SaveFile,
        ChooseFolder,
        InputText,
        OpenUrl
    };

    struct Call {
        Kind kind = Kind::Message;
        QString title;
        QString text;  // message text, input label, or the initial folder of a file dialog
        MessageIcon icon = MessageIcon::None;
        MessageButtons buttons = MessageButtons::Ok;
        int defaultButton = 1;
        QVariantMap fields;  // further values as given (the initial text of an input prompt, a file filter)
    };

    void answerMessage(MessageAnswer answer);
    void answerOpenFiles(const QStringList& files);
    // `filter` is the filter the user chose; none leaves the dialog's first one.
    void answerSaveFile(const QString& file, const QString& filter = {});
    void answerFolder(const QString& folder);
    void answerText(std::optional<QString> text);

    std::vector<Call> calls() const;
    std::vector<Call> messages() const;  // only the message boxes, in order
    int unansweredCount() const;
    void clear();

    using UserInterface::message;
    MessageAnswer message(const MessageRequest& request) override;
    QStringList openFiles(const FileDialogRequest& request) override;
    QString saveFile(const FileDialogRequest& request, QString* chosenFilter = nullptr) override;
    QString chooseFolder(const QString& title, const QString& folder) override;
    std::optional<QString> inputText(const QString& title, const QString& label, const QString& text) override;
    // Recorded with the address as text; the desktop is taken to have opened it unless told otherwise.
    bool openUrl(const QUrl& url) override;
    // Whether the desktop has a handler for what openUrl() is given.
    void setDesktopOpens(bool opens);

    // The answer a message box gives when its default button is pressed.
    static MessageAnswer defaultAnswer(MessageButtons buttons, int defaultButton);

private:
    struct FilesAnswer {
        QStringList files;
    };
    struct FileAnswer {
        QString file;
        QString filter;
    };
    struct FolderAnswer {
        QString folder;
    };
    struct TextAnswer {
        std::optional<QString> text;
    };
    using Answer = std::variant<MessageAnswer, FilesAnswer, FileAnswer, FolderAnswer, TextAnswer>;

    template <typename T> std::optional<T> take(Call call);

    mutable std::mutex m_mutex;
    std::deque<Answer> m_answers;
    std::vector<Call> m_calls;
    int m_unanswered = 0;
    bool m_desktopOpens = true;
};

}  // namespace platform
