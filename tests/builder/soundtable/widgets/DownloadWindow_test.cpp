/*
 * Checks platform::QtLongOperation as DownloadWindowConfig() sets it up: a window that is not
 * modal, with a log, a progress bar and one button. A download starts it, appends lines, moves the
 * progress and asks buttonPressed() between steps; the press is remembered until a new caption or
 * a new start clears it. The dialog exists from start() until dismiss(), and the helpers look up
 * its parts by object name.
 */
#include "builder/soundtable/widgets/DownloadWindow.h"

#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class DownloadWindowTest : public ::testing::Test {
protected:
    // The download opens its window this way.
    void open(const QString& firstLine)
    {
        window.start(QStringLiteral("Download"));
        window.appendLogLine(firstLine);
    }
    // Dereferences the current dialog, so it may be called only between open() and dismiss(),
    // after which window.window() is null.
    QDialog& dialog() { return *window.window(); }
    QPushButton& button() { return *dialog().findChild<QPushButton*>(QStringLiteral("cmdOK")); }
    QString log() { return dialog().findChild<QLabel*>(QStringLiteral("Label1"))->text(); }

    QMainWindow owner;
    // Takes the address of owner, which is therefore declared first and destroyed last.
    platform::QtLongOperation window{DownloadWindowConfig(), &owner};
};

TEST_F(DownloadWindowTest, ShowsTheLogAndReportsAPressOfItsButton)
{
    open(QStringLiteral("Linking project A.HEX ..."));
    window.appendLogLine(QStringLiteral("Target located, Version 1.0"));
    window.setProgress(40, 100);
    EXPECT_TRUE(dialog().isVisible());
    EXPECT_FALSE(dialog().isModal());
    EXPECT_EQ(dialog().objectName(), QStringLiteral("frmDownload"));
    EXPECT_EQ(dialog().windowTitle(), QStringLiteral("Download"));
    // This log joins its lines with a plain line feed.
    EXPECT_EQ(log(), QStringLiteral("Linking project A.HEX ...\nTarget located, Version 1.0"));
    auto* progress = dialog().findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->value(), 40);
    EXPECT_EQ(progress->maximum(), 100);
    EXPECT_EQ(button().text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog().findChildren<QPushButton*>().size(), 1);

    EXPECT_FALSE(window.buttonPressed());
    QTest::mouseClick(&button(), Qt::LeftButton);
    EXPECT_TRUE(window.buttonPressed());
    // A press is only noted; closing the window is left to the code that asked for it.
    EXPECT_TRUE(dialog().isVisible());
    // A new caption asks afresh.
    window.setButton(QStringLiteral("Skip"));
    EXPECT_EQ(button().text(), QStringLiteral("Skip"));
    EXPECT_FALSE(window.buttonPressed());
    window.dismiss();
    EXPECT_EQ(window.window(), nullptr);
}

TEST_F(DownloadWindowTest, EscapePressesTheButtonAndKeepsTheWindow)
{
    open(QStringLiteral("Linking project A.HEX ..."));
    QTest::keyClick(&dialog(), Qt::Key_Escape);
    EXPECT_TRUE(window.buttonPressed());
    EXPECT_TRUE(dialog().isVisible());
    // Escape counts as a press of the window's one button and not as a request to abort.
    EXPECT_FALSE(window.abortRequested());
}

TEST_F(DownloadWindowTest, WaitingForTheButtonEndsWhenItIsPressed)
{
    open(QStringLiteral("Linking project A.HEX ..."));
    window.setButton(QStringLiteral("&OK"));
    // Queued before the wait, which blocks and delivers the click from its own event loop.
    QTimer::singleShot(0, &button(), [this] { QTest::mouseClick(&button(), Qt::LeftButton); });
    window.waitForButton();
    EXPECT_TRUE(window.buttonPressed());
}

// Each download starts afresh: an empty log, the progress at 0 and the button "Cancel" not yet pressed.
TEST_F(DownloadWindowTest, ASecondDownloadStartsAfresh)
{
    open(QStringLiteral("Linking project A.HEX ..."));
    // Leaves the progress full, the caption changed and the button pressed, so that each of the
    // checks below fails if start() carries anything over.
    window.setProgress(100, 100);
    window.setButton(QStringLiteral("&OK"));
    QTest::mouseClick(&button(), Qt::LeftButton);
    window.dismiss();

    open(QStringLiteral("Linking project B.HEX ..."));
    EXPECT_EQ(log(), QStringLiteral("Linking project B.HEX ..."));
    EXPECT_EQ(dialog().findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->value(), 0);
    EXPECT_EQ(button().text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(window.buttonPressed());
}

}  // namespace
