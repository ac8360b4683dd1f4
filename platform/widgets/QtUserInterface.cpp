/*
 * Puts questions to the user in Qt dialogs and hands back plain answers. Each request runs through
 * onGuiThread(), so a worker thread may ask too and is held until the user has answered. There a
 * dialog request lifts the hourglass with NormalPointer, takes its parent from owner() and runs
 * its dialog to the end; a cancelled one comes back as an empty list or string, as no value, or as
 * one of the message answers. OneNameFileDialog and firstChosen() work together so that a single
 * name with quotes in it is not split.
 */
#include "platform/widgets/QtUserInterface.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

namespace platform {

namespace {

struct ButtonChoice {
    QMessageBox::StandardButton button;
    MessageAnswer answer;
};

// The order matters to message(): defaultButton counts along this list from 1, and the last entry
// is the answer when no button matches the result.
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

// A box or dialog shows with the normal pointer even while the program shows the hourglass; the
// hourglass comes back when it closes.
class NormalPointer {
public:
    NormalPointer()
    {
        // Takes the override cursors off from the top, copying each before the restore call frees
        // it. prepend() turns the order round: an hourglass with an arrow set over it gives
        // hourglass, arrow, and the destructor sets them in that order, so the arrow is on top
        // again.
        while (const QCursor* cursor = QGuiApplication::overrideCursor()) {
            m_lifted.prepend(*cursor);
            QGuiApplication::restoreOverrideCursor();
        }
    }
    ~NormalPointer()
    {
        for (const QCursor& cursor : std::as_const(m_lifted))
            QGuiApplication::setOverrideCursor(cursor);
    }
    NormalPointer(const NormalPointer&) = delete;
    NormalPointer& operator=(const NormalPointer&) = delete;

private:
    QList<QCursor> m_lifted;
};

// Qt's own file dialog reads double quotes in the typed name as a list of names ("a" "b") and would
// hand back another name than the one typed. Where one name is asked for, the typed text is the name, so
// the caller can refuse a name it cannot store.
class OneNameFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    QString typedName() const { return m_typedName; }
    void setFilterSuffixes(const QStringList& suffixes) { m_filterSuffixes = suffixes; }

    void accept() override
    {
        // However the filter was chosen, the name is completed by the suffix of the one chosen last.
        if (!m_filterSuffixes.isEmpty())
            setDefaultSuffix(m_filterSuffixes.value(nameFilters().indexOf(selectedNameFilter())));
        // The object name is Qt's own for the name field; where no such field is found, the normal
        // accept() below runs.
        const auto* nameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (fileMode() != QFileDialog::ExistingFiles && nameEdit && nameEdit->text().contains(QLatin1Char('"'))) {
            // With the folder /p and a"b typed, the result is /p/a"b. QDialog::accept() is called
            // directly, past QFileDialog::accept(), which would read the quotes as a list.
            m_typedName = directory().absoluteFilePath(nameEdit->text());
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }

private:
    QString m_typedName;
    // Suffix n belongs to name filter n; a filter with no entry gets an empty suffix.
    QStringList m_filterSuffixes;
};

QString firstChosen(const OneNameFileDialog& dialog)
{
    if (!dialog.typedName().isEmpty())
        return dialog.typedName();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

}  // namespace

QtUserInterface::QtUserInterface(QWidget* mainWindow) : m_mainWindow(mainWindow) {}

void QtUserInterface::setMainWindow(QWidget* window) { m_mainWindow = window; }

QWidget* QtUserInterface::owner() const
{
    // A box opened while another dialog is active belongs over that dialog. With no active window
    // and the main window gone, the result is null and the box has no parent.
    if (QWidget* active = QApplication::activeWindow())
        return active->window();
    return m_mainWindow.data();
}

template <typename F> auto QtUserInterface::onGuiThread(F&& function) -> decltype(function())
{
    // A blocking queued call to the caller's own thread would deadlock, so the GUI thread calls
    // directly. Another thread stays blocked until the function is done, which keeps its captured
    // references valid; the GUI thread must be running its event loop for that.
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
        const NormalPointer pointer;
        QMessageBox box(iconOf(request.icon), request.title, request.text, QMessageBox::NoButton, owner());
        const QList<ButtonChoice> choices = buttonsOf(request.buttons);
        for (const ButtonChoice& choice : choices)
            box.addButton(choice.button);
        // Held to the buttons there are: with Yes, No and Cancel, 2 gives index 1 (No), 0 gives
        // index 0 (Yes) and 9 gives index 2 (Cancel).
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
        const NormalPointer pointer;
        OneNameFileDialog dialog(owner(), request.title, request.folder, request.filter);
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
        if (!request.multiple)
            return QStringList{firstChosen(dialog)};
        return dialog.selectedFiles();
    });
}

QString QtUserInterface::saveFile(const FileDialogRequest& request, QString* chosenFilter)
{
    return onGuiThread([&] {
        const NormalPointer pointer;
        OneNameFileDialog dialog(owner(), request.title, request.folder, request.filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // An existing file is written over only after the user said so.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
        // Counts only while filterSuffixes is empty; otherwise accept() replaces it with the
        // suffix of the chosen filter.
        dialog.setDefaultSuffix(request.defaultSuffix);
        dialog.setFilterSuffixes(request.filterSuffixes);
        if (!request.fileName.isEmpty())
            dialog.selectFile(request.fileName);
        if (dialog.exec() != QDialog::Accepted)
            return QString();
        // Written only on acceptance; a cancelled dialog leaves the caller's variable alone.
        if (chosenFilter)
            *chosenFilter = dialog.selectedNameFilter();
        return firstChosen(dialog);
    });
}

QString QtUserInterface::chooseFolder(const QString& title, const QString& folder)
{
    return onGuiThread([&] {
        const NormalPointer pointer;
        return QFileDialog::getExistingDirectory(owner(), title, folder);
    });
}

std::optional<QString> QtUserInterface::inputText(const QString& title, const QString& label, const QString& text)
{
    return onGuiThread([&]() -> std::optional<QString> {
        const NormalPointer pointer;
        bool ok = false;
        QString typed = QInputDialog::getText(owner(), title, label, QLineEdit::Normal, text, &ok);
        // An emptied field confirmed with OK is an empty string, which differs from the missing
        // value of a cancelled dialog.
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
