/*
 * Checks QtDownloadWindow, which shows a download's log, progress and single button in a dialog
 * that is not modal. open() shows the dialog with a first line, appendLine() and setProgress()
 * update it, and buttonPressed() remembers a click or Escape until setButton() gives a new
 * caption.
 */
#include "builder/soundtable/widgets/QtDownloadWindow.h"

#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class QtDownloadWindowTest : public ::testing::Test {
protected:
    // Still usable after window.close(): the first test reads the dialog's visibility then.
    QDialog& dialog() { return *window.dialog(); }
    QPushButton& button() { return *dialog().findChild<QPushButton*>(QStringLiteral("cmdOK")); }
    QString log() { return dialog().findChild<QLabel*>(QStringLiteral("Label1"))->text(); }

    QMainWindow owner;
    QtDownloadWindow window{&owner};
};

TEST_F(QtDownloadWindowTest, ShowsTheLogAndReportsAPressOfItsButton)
{
    window.open(QStringLiteral("Linking project A.HEX ..."));
    window.appendLine(QStringLiteral("Target located, Version 1.0"));
    window.setProgress(40);
    EXPECT_TRUE(dialog().isVisible());
    EXPECT_FALSE(dialog().isModal());
    EXPECT_EQ(dialog().windowTitle(), QStringLiteral("Download"));
    EXPECT_EQ(log(), QStringLiteral("Linking project A.HEX ...\nTarget located, Version 1.0"));
    // setProgress() takes one number here, and the bar shows it as its value.
    EXPECT_EQ(dialog().findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->value(), 40);
    EXPECT_EQ(button().text(), QStringLiteral("Cancel"));

    EXPECT_FALSE(window.buttonPressed());
    QTest::mouseClick(&button(), Qt::LeftButton);
    EXPECT_TRUE(window.buttonPressed());
    // A new caption asks afresh.
    window.setButton(QStringLiteral("Skip"));
    EXPECT_FALSE(window.buttonPressed());
    window.close();
    // close() hides the dialog and leaves the object in place.
    EXPECT_FALSE(dialog().isVisible());
}

TEST_F(QtDownloadWindowTest, EscapePressesTheButtonAndKeepsTheWindow)
{
    window.open(QStringLiteral("Linking project A.HEX ..."));
    QTest::keyClick(&dialog(), Qt::Key_Escape);
    EXPECT_TRUE(window.buttonPressed());
    // Escape would normally close a QDialog; here it only presses the button.
    EXPECT_TRUE(dialog().isVisible());
}

TEST_F(QtDownloadWindowTest, WaitingForTheButtonEndsWhenItIsPressed)
{
    window.open(QStringLiteral("Linking project A.HEX ..."));
    window.setButton(QStringLiteral("&OK"));
    // Has to be queued first, as waitForButton() blocks until the click arrives.
    QTimer::singleShot(0, &button(), [this] { QTest::mouseClick(&button(), Qt::LeftButton); });
    window.waitForButton();
    EXPECT_TRUE(window.buttonPressed());
}

}  // namespace
