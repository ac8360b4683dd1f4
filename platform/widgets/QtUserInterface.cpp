#include "platform/widgets/QtUserInterface.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

namespace platform {

namespace {

struct ButtonChoice {
    QMessageBox::StandardButton button;
    MessageAnswer answer;
};

QList<ButtonChoice> buttonsOf(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok:
        return {{QMessageBox::Ok, MessageAnswer::Ok}};
    case MessageButtons::OkCancel:
        return {{QMessageBox::Ok, MessageAnswer::Ok}, {QMessageBox::Cancel, MessageAnswer::Cancel}};
    case MessageButtons::AbortRetryIgnore:
        return {{QMessageBox::Abort, MessageAnswer::Abort},
                {QMessageBox::Retry, MessageAnswer::Retry},
                {QMessageBox::Ignore, MessageAnswer::Ignore}};
    case MessageButtons::YesNoCancel:
        return {{QMessageBox::Yes, MessageAnswer::Yes},
                {QMessageBox::No, MessageAnswer::No},
                {QMessageBox::Cancel, MessageAnswer::Cancel}};
    case MessageButtons::YesNo:
        return {{QMessageBox::Yes, MessageAnswer::Yes}, {QMessageBox::No, MessageAnswer::No}};
    case MessageButtons::RetryCancel:
        return {{QMessageBox::Retry, MessageAnswer::Retry}, {QMessageBox::Cancel, MessageAnswer::Cancel}};
    }
    return {{QMessageBox::Ok, MessageAnswer::Ok}};
}

QMessageBox::Icon iconOf(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::None:
        return QMessageBox::NoIcon;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

void QtUserInterface::setMainWindow(QWidget* window) { m_mainWindow = window; }

QWidget* QtUserInterface::owner() const
{
    if (QWidget* active = QApplication::activeWindow())
        return active->window();
    return m_mainWindow.data();
}

template <typename F> auto QtUserInterface::onGuiThread(F&& function) -> decltype(function())
{
    if (QThread::currentThread() == qApp->thread())
        return function();
    decltype(function()) result{};
    QMetaObject::invokeMethod(
        qApp, [&] { result = function(); }, Qt::BlockingQueuedConnection);
    return result;
}

MessageAnswer QtUserInterface::message(const MessageRequest& request)
{
    return onGuiThread([&] {
        QMessageBox box(iconOf(request.icon), request.title, request.text, QMessageBox::NoButton, owner());
        const QList<ButtonChoice> choices = buttonsOf(request.buttons);
        for (const ButtonChoice& choice : choices)
            box.addButton(choice.button);
        int defaultIndex = qBound(1, request.defaultButton, int(choices.size())) - 1;
        box.setDefaultButton(choices[defaultIndex].button);
        int clicked = box.exec();
        for (const ButtonChoice& choice : choices)
            if (choice.button == clicked)
                return choice.answer;
        // Closed with Escape or the close box: the box's escape answer.
        return choices.size() == 1 ? choices.front().answer : choices.back().answer;
    });
}

QStringList QtUserInterface::openFiles(const FileDialogRequest& request)
{
    return onGuiThread([&] {
        QFileDialog dialog(owner(), request.title, request.folder, request.filter);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // An open form whose file need not exist yet (a new project): only its folder must.
        dialog.setFileMode(request.multiple    ? QFileDialog::ExistingFiles
                           : request.mustExist ? QFileDialog::ExistingFile
                                               : QFileDialog::AnyFile);
        dialog.setDefaultSuffix(request.defaultSuffix);
        if (!request.fileName.isEmpty())
            dialog.selectFile(request.fileName);
        if (dialog.exec() != QDialog::Accepted)
            return QStringList();
        return dialog.selectedFiles();
    });
}

QString QtUserInterface::saveFile(const FileDialogRequest& request)
{
    return onGuiThread([&] {
        QFileDialog dialog(owner(), request.title, request.folder, request.filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(request.defaultSuffix);
        if (!request.fileName.isEmpty())
            dialog.selectFile(request.fileName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    });
}

QString QtUserInterface::chooseFolder(const QString& title, const QString& folder)
{
    return onGuiThread([&] { return QFileDialog::getExistingDirectory(owner(), title, folder); });
}

std::optional<QString> QtUserInterface::inputText(const QString& title, const QString& label, const QString& text)
{
    return onGuiThread([&]() -> std::optional<QString> {
        bool ok = false;
        QString typed = QInputDialog::getText(owner(), title, label, QLineEdit::Normal, text, &ok);
        if (!ok)
            return std::nullopt;
        return typed;
    });
}

bool QtUserInterface::openUrl(const QUrl& url)
{
    return onGuiThread([&] { return QDesktopServices::openUrl(url); });
}

}  // namespace platform
