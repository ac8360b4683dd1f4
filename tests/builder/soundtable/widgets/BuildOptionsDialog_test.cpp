/*
 * Clicks and types through the build options dialog, its help window and the build log window as a
 * user would, and checks what they show and return. The options dialog takes its input when it is
 * built, gives its choices back through values() and reports a bad address through the scripted
 * user interface. The log window is reached through QtBuildDialogs: start() opens it, lines are
 * appended, waitForButton() blocks until OK, and dismiss() takes it away. Calls that block run
 * their own event loop, so the click that ends them is queued with a timer beforehand.
 */
#include "builder/soundtable/widgets/BuildOptionsDialog.h"
#include "builder/soundtable/widgets/QtBuildDialogs.h"
#include "support/ScriptedUserInterface.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using platform::MessageIcon;

namespace {

// Holds one shown dialog for each test. ui and input are declared before dialog, so they are
// destroyed after it and the reference to ui that the dialog was built with stays valid.
class BuildOptionsDialogTest : public ::testing::Test {
protected:
    BuildOptionsDialogTest()
    {
        // The values are filled in before the dialog is made, because the dialog gets input in its
        // constructor.
        input.values.addressBottom = QStringLiteral("0");
        input.values.addressTop = QStringLiteral("1ffffh");
        input.values.alignSize = QStringLiteral("1");
        input.binaryText = QStringLiteral("Build binary output file DEMO.BIN ...");
        dialog = std::make_unique<BuildOptionsDialog>(input, ui);
        dialog->show();
    }
    // Finds a child by type and object name. A missing name is recorded with EXPECT_NE, since the
    // ASSERT macros need a function that returns void.
    template <typename T> T* control(const char* name)
    {
        T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    bool enabled(const char* name) { return control<QWidget>(name)->isEnabled(); }
    void click(const char* name) { QTest::mouseClick(control<QAbstractButton>(name), Qt::LeftButton); }
    // Replaces the text by key presses, which go through the box's own key handling as a user's
    // typing does.
    void type(const char* name, const QString& text)
    {
        QLineEdit* box = control<QLineEdit>(name);
        box->clear();
        QTest::keyClicks(box, text);
    }

    platform::ScriptedUserInterface ui;
    BuildOptionsInput input;
    std::unique_ptr<BuildOptionsDialog> dialog;
};

TEST_F(BuildOptionsDialogTest, ClickingTheChoicesEnablesTheirControls)
{
    // Both are checked at once, so the output type and the choice under it are separate groups of
    // radio buttons.
    EXPECT_TRUE(control<QRadioButton>("optLinkable")->isChecked());
    EXPECT_TRUE(control<QRadioButton>("optConst")->isChecked());
    EXPECT_EQ(control<QComboBox>("cbxOther")->count(), 3);
    EXPECT_EQ(control<QLabel>("Label1")->text(), input.binaryText);
    EXPECT_TRUE(enabled("txtAddress1"));
    EXPECT_FALSE(enabled("cbxOther"));
    EXPECT_FALSE(enabled("chkDeleteOld"));

    click("optOther");
    EXPECT_FALSE(enabled("txtAddress1"));
    EXPECT_TRUE(enabled("cbxOther"));
    EXPECT_TRUE(enabled("txtAlign"));
    EXPECT_TRUE(enabled("Label4"));
    click("optRelocatable");
    EXPECT_FALSE(enabled("txtAlign"));

    // Binary output turns off the choices that belong to a linkable module, optConst among them,
    // and opens chkDeleteOld, which was disabled at the start.
    click("optBinary");
    EXPECT_TRUE(enabled("chkDeleteOld"));
    EXPECT_FALSE(enabled("optConst"));
    EXPECT_FALSE(enabled("cbxOther"));
    EXPECT_TRUE(enabled("chkSync"));
    EXPECT_TRUE(dialog->values().binary);
}

TEST_F(BuildOptionsDialogTest, OkRefusesAnInvalidAddressAndStoresValidOnesInTheirOwnForm)
{
    // The bottom address is still the valid "0", so this box alone causes the refusal: one
    // message, and the dialog stays open.
    type("txtAddress2", QStringLiteral("xyz"));
    click("cmdOK");
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Vexmoor Phonaset 4"));
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Error: address missing or invalid"));
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Exclamation);

    // The stored form drops leading zeros, uses lower case and ends in h except for zero: "00000h"
    // becomes "0" and "1FFFF" becomes "1ffffh".
    type("txtAddress1", QStringLiteral("00000h"));
    type("txtAddress2", QStringLiteral("1FFFF"));
    click("cmdOK");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->values().addressBottom, QStringLiteral("0"));
    EXPECT_EQ(dialog->values().addressTop, QStringLiteral("1ffffh"));
}

TEST_F(BuildOptionsDialogTest, HelpShowsItsTextUntilOk)
{
    QString title;
    QString text;
    // The click on cmdHelp does not return until the help window closes, so this has to be queued
    // first and runs inside that window's event loop. The texts are copied out to be checked after
    // the window is gone.
    QTimer::singleShot(0, [&] {
        QWidget* help = QApplication::activeModalWidget();
        ASSERT_NE(help, nullptr);
        title = help->windowTitle();
        text = help->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText();
        // Looked up below help, because the options dialog has a cmdOK of its own.
        help->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    click("cmdHelp");
    EXPECT_EQ(title, QStringLiteral("Select Output Type Help"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("For most projects, you want to create a .MCO module")));
    EXPECT_EQ(text.count(QStringLiteral("\n\n")), 10);
    EXPECT_TRUE(text.contains(QStringLiteral("extension \".KZB\". All")));
    EXPECT_TRUE(dialog->isVisible());
}

TEST(BuildLogWindowTest, TheLogGrowsAndOkEndsTheWait)
{
    platform::ScriptedUserInterface ui;
    QtBuildDialogs dialogs(ui);
    platform::LongOperationMonitor& log = dialogs.buildLog();
    log.start(QStringLiteral("Build Project"));
    log.appendLogLine(QStringLiteral("Building project DEMO..."));
    log.appendLogLine(QStringLiteral("    creating DEMO.MCA ..."));
    platform::LongOperationWindow* window = dialogs.logWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), QStringLiteral("frmBuild"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Build Project"));
    EXPECT_FALSE(window->isModal());
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    auto* label = window->findChild<QLabel*>(QStringLiteral("Label1"));
    ASSERT_NE(label, nullptr);
    // Lines are joined with CR LF and the last one has no line end.
    EXPECT_EQ(window->logText(), QStringLiteral("Building project DEMO...\r\n    creating DEMO.MCA ..."));
    EXPECT_EQ(label->text(), window->logText());
    EXPECT_EQ(label->frameShape(), QFrame::Box);
    EXPECT_EQ(window->findChild<QProgressBar*>(), nullptr);
    EXPECT_EQ(window->abortButton(), nullptr);
    auto* ok = window->findChild<QPushButton*>(QStringLiteral("cmdOK"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("&OK"));
    // OK stays hidden until the build waits for it, so there is nothing to press while lines still
    // arrive.
    EXPECT_FALSE(ok->isVisible());

    // Escape does nothing while the build runs.
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(log.buttonPressed());

    bool shownWhileWaiting = false;
    // Runs inside waitForButton(). Visibility is noted before the click, because OK is hidden
    // again once the wait is over.
    QTimer::singleShot(0, [&] {
        shownWhileWaiting = ok->isVisible();
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    log.operationEnded();
    log.waitForButton();
    EXPECT_TRUE(shownWhileWaiting);
    EXPECT_FALSE(ok->isVisible());
    EXPECT_TRUE(window->isVisible());

    // Opening again starts a fresh log.
    log.start(QStringLiteral("Build Project"));
    log.appendLogLine(QStringLiteral("Building project DEMO..."));
    EXPECT_EQ(dialogs.logWindow()->logText(), QStringLiteral("Building project DEMO..."));
    log.dismiss();
    EXPECT_EQ(dialogs.logWindow(), nullptr);
}

// Escape presses OK while the build waits for it.
TEST(BuildLogWindowTest, EscapePressesOkWhileTheBuildWaits)
{
    platform::ScriptedUserInterface ui;
    QtBuildDialogs dialogs(ui);
    platform::LongOperationMonitor& log = dialogs.buildLog();
    log.start(QStringLiteral("Build Project"));
    platform::LongOperationWindow* window = dialogs.logWindow();
    // With window as its context object, the timer is cancelled if the window is destroyed before
    // it fires.
    QTimer::singleShot(0, window, [window] { QTest::keyClick(window, Qt::Key_Escape); });
    log.waitForButton();
    EXPECT_TRUE(log.buttonPressed());
    EXPECT_TRUE(window->isVisible());
    log.dismiss();
}

}  // namespace
