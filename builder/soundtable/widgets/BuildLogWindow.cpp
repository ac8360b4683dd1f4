/*
 * Shows a growing log text and can hold its caller in a local event loop until OK is clicked. The
 * click handler and waitForOk() share m_okPressed, and reject() goes through the same button.
 */
#include "builder/soundtable/widgets/BuildLogWindow.h"

#include "builder/soundtable/BuildDialogs.h"
#include "platform/LineEnd.h"

#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

BuildLogWindow::BuildLogWindow(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmBuild"));
    setWindowTitle(kBuildLogTitle);
    // No close box: the window goes when the build is over.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    m_log = new QLabel;
    m_log->setObjectName(QStringLiteral("Label1"));
    m_log->setFrameShape(QFrame::Box);
    m_log->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_log->setMinimumSize(420, 240);
    m_ok = new QPushButton(QStringLiteral("&OK"));
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    m_ok->hide();
    connect(m_ok, &QPushButton::clicked, this, [this] { m_okPressed = true; });
    layout->addWidget(m_log);
    layout->addWidget(m_ok, 0, Qt::AlignHCenter);
}

void BuildLogWindow::setLog(const QString& text)
{
    m_log->setText(text);
    // Paints at once, so the text shows even when the caller does not return to the event loop.
    m_log->repaint();
}

void BuildLogWindow::appendLine(const QString& line) { setLog(m_log->text() + kCrLf + line); }

QString BuildLogWindow::log() const { return m_log->text(); }

void BuildLogWindow::waitForOk()
{
    m_okPressed = false;
    m_ok->show();
    m_ok->setEnabled(true);
    m_ok->setFocus();
    QEventLoop loop;
    connect(m_ok, &QPushButton::clicked, &loop, &QEventLoop::quit);
    // A click already noted must not start the loop, which would then wait for a second one.
    if (!m_okPressed)
        loop.exec();
    m_ok->hide();
}

void BuildLogWindow::reject()
{
    // Esc counts as OK while the button shows; otherwise it does nothing and the window stays.
    if (m_ok->isVisible())
        m_ok->click();
}
