/*
 * Stands in for the user at message boxes, file and folder choosers and text prompts, with answers
 * queued beforehand. The dialog methods describe the request as a Call and hand it to take(),
 * which logs it and pops the front answer if its type fits. Otherwise the dialog falls back to its
 * default button or an empty result, and the miss is counted. Since one queue serves all these
 * dialogs, answers must be queued in the order the dialogs will appear. The queue, log, counter
 * and desktop flag share one mutex.
 */
#include "support/ScriptedUserInterface.h"

namespace platform {

namespace {

ScriptedUserInterface::Call makeCall(ScriptedUserInterface::Kind kind, const QString& title, const QString& text)
{
    ScriptedUserInterface::Call call;
    call.kind = kind;
    call.title = title;
    call.text = text;
    return call;
}

// A file dialog's call: its initial folder as text, the rest of the request as fields.
ScriptedUserInterface::Call fileDialogCall(ScriptedUserInterface::Kind kind, const FileDialogRequest& request)
{
    ScriptedUserInterface::Call call = makeCall(kind, request.title, request.folder);
    call.fields.insert(QStringLiteral("filter"), request.filter);
    call.fields.insert(QStringLiteral("fileName"), request.fileName);
    call.fields.insert(QStringLiteral("multiple"), request.multiple);
    call.fields.insert(QStringLiteral("defaultSuffix"), request.defaultSuffix);
    call.fields.insert(QStringLiteral("filterSuffixes"), request.filterSuffixes);
    return call;
}

}  // namespace

void ScriptedUserInterface::answerMessage(MessageAnswer answer)
{
    std::lock_guard lock(m_mutex);
    m_answers.push_back(answer);
}

void ScriptedUserInterface::answerOpenFiles(const QStringList& files)
{
    std::lock_guard lock(m_mutex);
    m_answers.push_back(FilesAnswer{files});
}

void ScriptedUserInterface::answerSaveFile(const QString& file, const QString& filter)
{
    std::lock_guard lock(m_mutex);
    m_answers.push_back(FileAnswer{file, filter});
}

void ScriptedUserInterface::answerFolder(const QString& folder)
{
    std::lock_guard lock(m_mutex);
    // The wrapper type is what take() matches on, so a folder cannot be mistaken for a save file
    // answer although both carry a string.
    m_answers.push_back(FolderAnswer{folder});
}

void ScriptedUserInterface::answerText(std::optional<QString> text)
{
    std::lock_guard lock(m_mutex);
    // A nullopt here is still a scripted answer: inputText() then returns nullopt as it does
    // without a script, but the unanswered count does not rise.
    m_answers.push_back(TextAnswer{std::move(text)});
}

std::vector<ScriptedUserInterface::Call> ScriptedUserInterface::calls() const
{
    std::lock_guard lock(m_mutex);
    // Returns a copy made under the lock, so the caller can walk through it while further calls
    // are being logged.
    return m_calls;
}

std::vector<ScriptedUserInterface::Call> ScriptedUserInterface::messages() const
{
    std::lock_guard lock(m_mutex);
    std::vector<Call> result;
    for (const Call& call : m_calls)
        if (call.kind == Kind::Message)
            result.push_back(call);
    return result;
}

int ScriptedUserInterface::unansweredCount() const
{
    std::lock_guard lock(m_mutex);
    return m_unanswered;
}

void ScriptedUserInterface::clear()
{
    // Resets the script and the log, but the setDesktopOpens() choice stays in force.
    std::lock_guard lock(m_mutex);
    m_answers.clear();
    m_calls.clear();
    m_unanswered = 0;
}

// Records the call and takes the next scripted answer when it is of the kind asked for; an answer of
// another kind stays queued, so a test that expected a different dialog fails on its own assertions.
template <typename T> std::optional<T> ScriptedUserInterface::take(Call call)
{
    std::lock_guard lock(m_mutex);
    // Logged before the queue is looked at, so unanswered dialogs appear in calls() too.
    m_calls.push_back(std::move(call));
    // Only the front is examined. With a folder answer queued before a message answer, message()
    // gets its default and keeps doing so until chooseFolder() takes the folder answer.
    if (!m_answers.empty() && std::holds_alternative<T>(m_answers.front())) {
        // Copied out first, because pop_front() destroys the element that std::get refers to.
        T answer = std::get<T>(m_answers.front());
        m_answers.pop_front();
        return answer;
    }
    ++m_unanswered;
    return std::nullopt;
}

MessageAnswer ScriptedUserInterface::defaultAnswer(MessageButtons buttons, int defaultButton)
{
    auto pick = [defaultButton](std::initializer_list<MessageAnswer> answers) {
        // defaultButton counts from 1, and a value out of range means the first button. For
        // YesNoCancel, 2 gives index 1, No, while 0 or 4 gives index 0, Yes.
        int index = (defaultButton >= 1 && defaultButton <= int(answers.size())) ? defaultButton - 1 : 0;
        return *(answers.begin() + index);
    };
    switch (buttons) {
    case MessageButtons::Ok:
        return MessageAnswer::Ok;
    case MessageButtons::OkCancel:
        return pick({MessageAnswer::Ok, MessageAnswer::Cancel});
    case MessageButtons::AbortRetryIgnore:
        return pick({MessageAnswer::Abort, MessageAnswer::Retry, MessageAnswer::Ignore});
    case MessageButtons::YesNoCancel:
        return pick({MessageAnswer::Yes, MessageAnswer::No, MessageAnswer::Cancel});
    case MessageButtons::YesNo:
        return pick({MessageAnswer::Yes, MessageAnswer::No});
    case MessageButtons::RetryCancel:
        return pick({MessageAnswer::Retry, MessageAnswer::Cancel});
    }
    // Reached only if buttons holds a value outside the cases above.
    return MessageAnswer::Ok;
}

MessageAnswer ScriptedUserInterface::message(const MessageRequest& request)
{
    Call call = makeCall(Kind::Message, request.title, request.text);
    call.icon = request.icon;
    call.buttons = request.buttons;
    call.defaultButton = request.defaultButton;
    if (auto answer = take<MessageAnswer>(std::move(call)))
        return *answer;
    // Reads from request, since call has been moved from by now.
    return defaultAnswer(request.buttons, request.defaultButton);
}

QStringList ScriptedUserInterface::openFiles(const FileDialogRequest& request)
{
    if (auto answer = take<FilesAnswer>(fileDialogCall(Kind::OpenFiles, request)))
        return answer->files;
    // Looks the same to the caller as a scripted empty list; only unansweredCount() tells them
    // apart.
    return {};
}

QString ScriptedUserInterface::saveFile(const FileDialogRequest& request, QString* chosenFilter)
{
    auto answer = take<FileAnswer>(fileDialogCall(Kind::SaveFile, request));
    // Without an answer, chosenFilter is left untouched.
    if (!answer)
        return {};
    // With no filter scripted, "Waves (*.wav);;All (*)" yields "Waves (*.wav)", the part before
    // the first separator.
    if (chosenFilter) {
        // A file dialog always has a filter chosen: the first one unless the user picked another.
        *chosenFilter = answer->filter.isEmpty() ? request.filter.section(QStringLiteral(";;"), 0, 0) : answer->filter;
    }
    return answer->file;
}

QString ScriptedUserInterface::chooseFolder(const QString& title, const QString& folder)
{
    if (auto answer = take<FolderAnswer>(makeCall(Kind::ChooseFolder, title, folder)))
        return answer->folder;
    return {};
}

std::optional<QString> ScriptedUserInterface::inputText(const QString& title, const QString& label, const QString& text)
{
    // The label is logged as the call's text, so the prompt's initial text goes into a field.
    Call call = makeCall(Kind::InputText, title, label);
    call.fields.insert(QStringLiteral("text"), text);
    if (auto answer = take<TextAnswer>(std::move(call)))
        return answer->text;
    return std::nullopt;
}

bool ScriptedUserInterface::openUrl(const QUrl& url)
{
    // Bypasses take(): opening a link uses up no scripted answer and never counts as unanswered.
    std::lock_guard lock(m_mutex);
    m_calls.push_back(makeCall(Kind::OpenUrl, QString(), url.toString()));
    return m_desktopOpens;
}

void ScriptedUserInterface::setDesktopOpens(bool opens)
{
    std::lock_guard lock(m_mutex);
    m_desktopOpens = opens;
}

}  // namespace platform
