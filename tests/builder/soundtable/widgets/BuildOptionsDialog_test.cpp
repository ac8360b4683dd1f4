#include "builder/soundtable/widgets/BuildLogWindow.h"
#include "builder/soundtable/widgets/BuildOptionsDialog.h"
#include "builder/soundtable/widgets/QtBuildDialogs.h"
#include "support/ScriptedUserInterface.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using platform::MessageIcon;

namespace {

class BuildOptionsDialogTest : public ::testing::Test {
protected:
    BuildOptionsDialogTest()
    {
        input.values.addressBottom = QStringLiteral("0");
        input.values.addressTop = QStringLiteral("1ffffh");
        input.values.alignSize = QStringLiteral("1");
        input.binaryText = QStringLiteral("Build binary output file DEMO.BIN ...");
        dialog = std::make_unique<BuildOptionsDialog>(input, ui);
        dialog->show();
    }
    template <typename T> T* control(const char* name)
    {
        T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    bool enabled(const char* name) { return control<QWidget>(name)->isEnabled(); }
    void click(const char* name) { QTest::mouseClick(control<QAbstractButton>(name), Qt::LeftButton); }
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

    click("optBinary");
    EXPECT_TRUE(enabled("chkDeleteOld"));
    EXPECT_FALSE(enabled("optConst"));
    EXPECT_FALSE(enabled("cbxOther"));
    EXPECT_TRUE(enabled("chkSync"));
    EXPECT_TRUE(dialog->values().binary);
}

TEST_F(BuildOptionsDialogTest, OkRefusesAnInvalidAddressAndStoresValidOnesInTheirOwnForm)
{
    type("txtAddress2", QStringLiteral("xyz"));
    click("cmdOK");
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Vexmoor Phonaset 4"));
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Error: address missing or invalid"));
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Exclamation);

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
    QTimer::singleShot(0, [&] {
        QWidget* help = QApplication::activeModalWidget();
        ASSERT_NE(help, nullptr);
        title = help->windowTitle();
        text = help->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText();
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
    dialogs.openBuildLog(QStringLiteral("Building project DEMO..."));
    dialogs.appendBuildLog(QStringLiteral("    creating DEMO.MCA ..."));
    BuildLogWindow* window = dialogs.logWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Build Project"));
    EXPECT_EQ(window->log(), QStringLiteral("Building project DEMO...\r\n    creating DEMO.MCA ..."));
    auto* ok = window->findChild<QPushButton*>(QStringLiteral("cmdOK"));
    EXPECT_FALSE(ok->isVisible());

    // Escape does nothing while the build runs.
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());

    bool shownWhileWaiting = false;
    QTimer::singleShot(0, [&] {
        shownWhileWaiting = ok->isVisible();
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    dialogs.waitForBuildLogOk();
    EXPECT_TRUE(shownWhileWaiting);

    // Opening again starts a fresh log.
    dialogs.openBuildLog(QStringLiteral("Building project DEMO..."));
    EXPECT_EQ(window->log(), QStringLiteral("Building project DEMO..."));
    dialogs.closeBuildLog();
    EXPECT_EQ(dialogs.logWindow(), nullptr);
}

}  // namespace
