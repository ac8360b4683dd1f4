/*
 * Drives the housekeeping dialogs' progress monitor through one whole run, from start to
 * dismissal, and checks the window it puts up at each stage. The test writes through the
 * LongOperationMonitor interface and reads back through progressWindow(), so both must lead to the
 * same window. The label and the bar are looked up once by object name and the pointers reused, so
 * the window has to keep those child widgets until dismiss().
 */
#include "builder/document/widgets/QtHousekeepingDialogs.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>

namespace {

// The project check's "Progress" window: one status line over a bar, no buttons, the bar gone once the
// amount of work is not known.
TEST(HousekeepingProgressWindow, ShowsTheLatestStatusAndHidesTheBarWhenTheAmountIsUnknown)
{
    QMainWindow owner;
    QtHousekeepingDialogs dialogs(&owner);
    // No window exists before an operation starts, so a caller of progressWindow() must expect
    // null.
    EXPECT_EQ(dialogs.progressWindow(), nullptr);

    platform::LongOperationMonitor& progress = dialogs.checkProgress();
    progress.start(QStringLiteral("Checking Project Files"));
    progress.appendLogLine(QStringLiteral("Checking Source Wave Files"));
    progress.setProgress(0, 101);
    platform::LongOperationWindow* window = dialogs.progressWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // Modeless but owned: the window floats above the main window without blocking input to it.
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->parentWidget(), &owner);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Checking Project Files"));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(window->button(), nullptr);
    EXPECT_TRUE(window->findChildren<QPushButton*>().isEmpty());
    EXPECT_EQ(window->abortButton(), nullptr);

    auto* status = window->findChild<QLabel*>(QStringLiteral("Label1"));
    auto* bar = window->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    ASSERT_NE(status, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(status->text(), QStringLiteral("Checking Source Wave Files"));
    EXPECT_EQ(status->frameShape(), QFrame::NoFrame);
    EXPECT_GE(status->minimumWidth(), 320);
    EXPECT_EQ(bar->maximum(), 101);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(bar->isVisible());

    progress.setProgress(57, 101);
    // The moved value is read only after yield(), so setProgress() alone is not required to show
    // it. The label text below is expected straight after appendLogLine().
    progress.yield();
    EXPECT_EQ(bar->value(), 57);
    progress.appendLogLine(QStringLiteral("Checking Compressed and Simulation files"));
    EXPECT_EQ(status->text(), QStringLiteral("Checking Compressed and Simulation files"));
    progress.appendLogLine(QStringLiteral("Cleaning up unused files. Please wait..."));
    // A maximum of 0 is how the caller says the amount is unknown. The bar alone goes; the window
    // and its last status line stay.
    progress.setProgress(0, 0);
    EXPECT_EQ(status->text(), QStringLiteral("Cleaning up unused files. Please wait..."));
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(window->isVisible());

    progress.dismiss();
    EXPECT_EQ(dialogs.progressWindow(), nullptr);
}

}  // namespace
