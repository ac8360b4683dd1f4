/*
 * Shows a download's log, progress and button in a modeless dialog. A click and Escape both set
 * one flag, which the caller polls with buttonPressed() or waits for in waitForButton().
 * setButton() clears that flag, so a new caption starts with no press pending. close() only hides
 * the dialog, so open() can show it again.
 */
#include "builder/soundtable/widgets/QtDownloadWindow.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace {

// Escape presses the window's one button (its cancel role) instead of closing the window under the download.
class DownloadDialog : public QDialog {
public:
    DownloadDialog(QWidget* owner, std::function<void()> escape)
        : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_escape(std::move(escape))
    {
    }
    // The base version is not called, so the dialog stays visible; QDialog sends a close request
    // through here too and then ignores it.
    void reject() override { m_escape(); }

private:
    std::function<void()> m_escape;
};

}  // namespace

QtDownloadWindow::QtDownloadWindow(QWidget* owner)
    : m_dialog(new DownloadDialog(owner, [this] { m_pressed = true; })), m_log(new QLabel(m_dialog)),
      m_progress(new QProgressBar(m_dialog)), m_button(new QPushButton(m_dialog))
{
    m_dialog->setObjectName(QStringLiteral("frmDownload"));
    m_dialog->setWindowTitle(QStringLiteral("Download Project"));
    m_dialog->setModal(false);
    m_log->setObjectName(QStringLiteral("Label1"));
    m_log->setFrameShape(QFrame::Box);
    m_log->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_log->setMinimumSize(420, 260);
    m_log->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 100);
    m_progress->hide();
    m_button->setObjectName(QStringLiteral("cmdOK"));
    m_button->setDefault(true);
    m_button->hide();
    QObject::connect(m_button, &QPushButton::clicked, m_dialog, [this] { m_pressed = true; });

    auto* layout = new QVBoxLayout(m_dialog);
    layout->addWidget(m_log);
    layout->addWidget(m_progress);
    layout->addWidget(m_button, 0, Qt::AlignHCenter);
    // The dialog follows its layout's size, growing with the log, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QtDownloadWindow::~QtDownloadWindow()
{
    // A parent deletes the dialog itself; without one it must be deleted here.
    if (m_dialog && !m_dialog->parent())
        delete m_dialog;
}

// Passing the flags again keeps the dialog a separate window instead of embedding it in the owner.
void QtDownloadWindow::setOwner(QWidget* owner) { m_dialog->setParent(owner, m_dialog->windowFlags()); }

void QtDownloadWindow::open(const QString& firstLine)
{
    m_dialog->setWindowTitle(QStringLiteral("Download"));
    m_log->setText(firstLine);
    m_progress->setValue(0);
    m_progress->show();
    setButton(QStringLiteral("Cancel"));
    m_button->show();
    m_button->setEnabled(true);
    m_dialog->adjustSize();
    // Needs the size settled by adjustSize(): an owner centre of (500, 400) less a dialog half of
    // (220, 170) puts the corner at (280, 230).
    if (QWidget* owner = m_dialog->parentWidget())
        m_dialog->move(owner->geometry().center() - m_dialog->rect().center());
    m_dialog->show();
    m_dialog->raise();
    m_button->setFocus();
}

void QtDownloadWindow::appendLine(const QString& line) { m_log->setText(m_log->text() + QLatin1Char('\n') + line); }

void QtDownloadWindow::setProgress(int percent) { m_progress->setValue(percent); }

void QtDownloadWindow::setButton(const QString& caption)
{
    m_button->setText(caption);
    m_pressed = false;
    m_button->setFocus();
}

void QtDownloadWindow::waitForButton()
{
    // Sleeps between events, and also ends when the dialog is hidden or destroyed, so returning
    // does not prove a press.
    while (!m_pressed && m_dialog && m_dialog->isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void QtDownloadWindow::close()
{
    m_dialog->hide();
    if (QWidget* owner = m_dialog->parentWidget())
        owner->activateWindow();
}
