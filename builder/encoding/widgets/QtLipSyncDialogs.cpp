/*
 * Asks the lip-sync questions in two ways. The demo window is modeless: it is started once, gets
 * new text for each step, and blocks its caller only inside waitForAnswer until a button is
 * pressed or the window goes. The overwrite question is an ordinary modal dialog that lives for
 * one call.
 */
#include "builder/encoding/widgets/QtLipSyncDialogs.h"

#include "builder/encoding/widgets/QtCompressDialogs.h"
#include "platform/widgets/LongOperationWindow.h"
#include "platform/widgets/WindowWait.h"

#include <QDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A fixed-size window without close box: it goes only through its buttons.
void withoutCloseBox(QDialog& dialog)
{
    // The customize hint lets single title bar buttons be switched off. Changing the flags hides a
    // visible window, so this is called before the dialog is shown, and after its layout is set,
    // because the next step uses that layout.
    dialog.setWindowFlags((dialog.windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
                          & ~(Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint));
    dialog.layout()->setSizeConstraint(QLayout::SetFixedSize);
}

QPushButton* demoButton(QPushButton* button, const char* name)
{
    button->setObjectName(QLatin1String(name));
    return button;
}

}  // namespace

// The owner is also the window's parent and may have destroyed it already. The QPointer is then
// null and the delete does nothing.
QtLipSyncDemoWindow::~QtLipSyncDemoWindow() { delete m_window; }

void QtLipSyncDemoWindow::start(const QString& caption)
{
    // A second start replaces the earlier window, so there is at most one.
    delete m_window;
    m_window = new QDialog(m_owner);
    m_window->setObjectName(QStringLiteral("frmLipSync"));
    m_window->setWindowTitle(caption);
    auto* layout = new QVBoxLayout(m_window);
    m_text = new QLabel(m_window);
    m_text->setObjectName(QStringLiteral("lblLipSync"));
    m_text->setMinimumWidth(320);
    layout->addWidget(m_text);
    auto* buttons = new QHBoxLayout;
    m_next = demoButton(new QPushButton(QStringLiteral("Next"), m_window), "cmdNext");
    m_cancel = demoButton(new QPushButton(QStringLiteral("Cancel"), m_window), "cmdCancel");
    m_next->setDefault(true);
    // Both buttons stay disabled except during waitForAnswer, so a press between two steps cannot
    // be lost or counted for the next one.
    m_next->setEnabled(false);
    m_cancel->setEnabled(false);
    buttons->addStretch();
    buttons->addWidget(m_next);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    withoutCloseBox(*m_window);
    m_window->show();
}

void QtLipSyncDemoWindow::setText(const QString& text)
{
    // Without a started window, or after dismiss, the text is dropped.
    if (m_text)
        m_text->setText(text);
}

LipSyncDemoWindow::Answer QtLipSyncDemoWindow::waitForAnswer()
{
    if (!m_window)
        return Answer::Cancel;
    // However the window goes (Escape, the close box, its owner closing), the answer is Cancel.
    Answer answer = Answer::Cancel;
    platform::WindowWait wait(*m_window);
    const auto answerWith = [&](Answer given) {
        answer = given;
        wait.end();
    };
    // The wait object is the context of both connections, so they end with this call. Otherwise
    // each step would add another handler, holding references to locals that are gone.
    QObject::connect(m_next, &QPushButton::clicked, &wait, [&] { answerWith(Answer::Next); });
    QObject::connect(m_cancel, &QPushButton::clicked, &wait, [&] { answerWith(Answer::Cancel); });
    m_next->setEnabled(true);
    m_cancel->setEnabled(true);
    m_window->activateWindow();
    m_next->setFocus();
    wait.run();
    // The window can be destroyed while the wait runs, and its buttons go with it, so it is
    // checked again before they are touched.
    if (m_window) {
        m_next->setEnabled(false);
        m_cancel->setEnabled(false);
    }
    return answer;
}

// The QPointer clears itself when the window is deleted, but the raw child pointers do not. They
// are reset here because setText relies on m_text being null.
void QtLipSyncDemoWindow::dismiss()
{
    delete m_window;
    m_text = nullptr;
    m_next = nullptr;
    m_cancel = nullptr;
}

OverwriteAnswer QtLipSyncDialogs::overwrite(const QString& text)
{
    QWidget* owner = m_compress.compressLogWindow();
    QDialog dialog(owner ? owner : m_owner.data());
    dialog.setObjectName(QStringLiteral("frmLipSyncWarning"));
    dialog.setWindowTitle(kLipSyncTitle);
    auto* layout = new QVBoxLayout(&dialog);
    auto* warning = new QLabel(text, &dialog);
    warning->setObjectName(QStringLiteral("lblWarning"));
    warning->setWordWrap(true);
    QFont font = warning->font();
    font.setPointSizeF(9.75);
    warning->setFont(font);
    layout->addWidget(warning);
    auto* buttons = new QHBoxLayout;
    OverwriteAnswer answer = OverwriteAnswer::No;
    const auto add = [&](const char* name, const QString& caption, OverwriteAnswer given) {
        QPushButton* button = demoButton(new QPushButton(caption, &dialog), name);
        // No button becomes the default one that Enter presses, so files are not overwritten by a
        // stray key.
        button->setAutoDefault(false);
        // The given answer is copied because it is a parameter of add, which has returned by the
        // time of the click. The dialog and the answer outlive exec and can be held by reference.
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &answer, given] {
            answer = given;
            dialog.accept();
        });
        buttons->addWidget(button);
    };
    add("cmdYes", QStringLiteral("Yes"), OverwriteAnswer::Yes);
    add("cmdYesForAll", QStringLiteral("Yes For All"), OverwriteAnswer::YesForAll);
    add("cmdNo", QStringLiteral("No"), OverwriteAnswer::No);
    layout->addLayout(buttons);
    withoutCloseBox(dialog);
    // Escape (the cancel key) rejects the dialog, which answers No.
    dialog.exec();
    return answer;
}
