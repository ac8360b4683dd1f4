/*
 * Checks the windows shown during long encoding work and the dialog that sets a sound's volume.
 * The batch side talks to a LongOperationMonitor, while the tests reach through QtCompressDialogs
 * to the real window and act as the user on it. A window is there from start until dismiss, and in
 * between operationEnded turns it from abortable to waiting for OK. Calls that block, such as
 * waitForButton, need their click queued beforehand unless an abort was already requested. The
 * volume dialog is tested by itself, with attention to when typed text becomes the volume.
 */
#include "builder/encoding/widgets/QtCompressDialogs.h"
#include "builder/encoding/widgets/VolumeDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The window's state, as the batch's window names it: "Active" while the batch runs, "Cancel" after the
// abort button, "OK" after OK.
QString state(platform::LongOperationWindow* window)
{
    // OK is asked about first, so it would win over an abort requested earlier.
    if (window->buttonPressed())
        return QStringLiteral("OK");
    return window->abortRequested() ? QStringLiteral("Cancel") : QStringLiteral("Active");
}

// The box is found by its object name, and the result is null if the window has none.
QPlainTextEdit* logBox(platform::LongOperationWindow* window)
{
    return window->findChild<QPlainTextEdit*>(QStringLiteral("txtCompress"));
}

TEST(CompressWindow, AbortIsRequestedByItsButtonOrEscapeUntilTheBatchEnds)
{
    QtCompressDialogs dialogs;
    platform::LongOperationMonitor& log = dialogs.compressWindow();
    log.start(QStringLiteral("Compressing"));
    // Fetched after start, which brings the window up. The pointer must not be used after dismiss,
    // when the dialogs report no window any more.
    platform::LongOperationWindow* window = dialogs.compressLogWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), QStringLiteral("frmCompress"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Compressing"));
    EXPECT_EQ(state(window), QStringLiteral("Active"));
    // OK stays disabled while the batch runs, which leaves aborting as the one choice.
    EXPECT_FALSE(window->button()->isEnabled());
    EXPECT_EQ(window->button()->objectName(), QStringLiteral("cmdOK"));
    EXPECT_EQ(window->button()->text(), QStringLiteral("&OK"));
    EXPECT_EQ(window->abortButton()->objectName(), QStringLiteral("cmdCancel"));
    EXPECT_EQ(window->abortButton()->text(), QStringLiteral("&Abort Request"));
    EXPECT_EQ(window->abortButton()->toolTip(), QStringLiteral("Interrupt compression at next possible opportunity"));
    EXPECT_EQ(window->findChild<QProgressBar*>(), nullptr);
    ASSERT_NE(logBox(window), nullptr);
    // Red text marks a running batch; it turns green when the batch ends.
    EXPECT_EQ(logBox(window)->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(logBox(window)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_GE(logBox(window)->width(), 520);

    log.appendLogLine(QStringLiteral("one"));
    log.appendLogLine(QStringLiteral("two"));
    // The window's own log text ends its lines with CR LF, while the text box gives the same lines
    // back with a plain LF.
    EXPECT_EQ(window->logText(), QStringLiteral("one\r\ntwo\r\n"));
    EXPECT_EQ(logBox(window)->toPlainText(), QStringLiteral("one\ntwo\n"));
    EXPECT_FALSE(log.abortRequested());
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(log.abortRequested());
    EXPECT_EQ(state(window), QStringLiteral("Cancel"));
    // Escape only asks for the abort. The window stays up, since the batch is still running and
    // goes on logging to it.
    EXPECT_TRUE(window->isVisible());
    // An abort that came too late to stop the batch still spares the user the OK.
    log.operationEnded();
    // Returns without a click because the abort was already requested; otherwise this call would
    // wait for OK.
    log.waitForButton();
    EXPECT_EQ(state(window), QStringLiteral("Cancel"));
    log.dismiss();
    EXPECT_EQ(dialogs.compressLogWindow(), nullptr);
}

TEST(CompressWindow, AnAbortIsAnsweredInTheLogAtOnceWhileTheStepRuns)
{
    // Each way of aborting gets a new window, since a request already made would hide whether the
    // second way works.
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Escape" : "button");
        QtCompressDialogs dialogs;
        platform::LongOperationMonitor& log = dialogs.compressWindow();
        log.start(QStringLiteral("Compressing"));
        platform::LongOperationWindow* window = dialogs.compressLogWindow();
        ASSERT_NE(window, nullptr);
        log.appendLogLine(QStringLiteral("   ...compressing "));
        // The batch is still inside the encoder's run: the window answers before the step ends.
        if (byEscape)
            QTest::keyClick(window, Qt::Key_Escape);
        else
            QTest::mouseClick(window->abortButton(), Qt::LeftButton);
        // The answer is a log line of its own below the step still running, and it must reach both
        // the kept text and the box.
        EXPECT_EQ(window->logText(), QStringLiteral("   ...compressing \r\nStopping after this sound…\r\n"));
        EXPECT_EQ(logBox(window)->toPlainText(), QStringLiteral("   ...compressing \nStopping after this sound…\n"));
        // Asking again tells nothing more.
        QTest::mouseClick(window->abortButton(), Qt::LeftButton);
        EXPECT_EQ(window->logText().count(QStringLiteral("Stopping")), 1);
        log.dismiss();
    }
}

TEST(CompressWindow, TheEndOfTheBatchWaitsForOk)
{
    QtCompressDialogs dialogs;
    platform::LongOperationMonitor& log = dialogs.compressWindow();
    log.start(QStringLiteral("Compressing"));
    platform::LongOperationWindow* window = dialogs.compressLogWindow();
    // Ending without an abort swaps the buttons: OK becomes usable and the abort button is
    // switched off.
    log.operationEnded();
    EXPECT_EQ(logBox(window)->palette().color(QPalette::Text), QColor(0, 128, 0));
    EXPECT_TRUE(window->button()->isEnabled());
    EXPECT_FALSE(window->abortButton()->isEnabled());
    QTest::keyClick(window, Qt::Key_Escape);  // no abort once the batch has ended
    EXPECT_FALSE(log.abortRequested());
    EXPECT_TRUE(window->isVisible());

    // Queued before the wait, which blocks until OK is pressed. With the button as context, the
    // click is dropped if the button no longer exists when the timer fires.
    QTimer::singleShot(0, window->button(), [window] { QTest::mouseClick(window->button(), Qt::LeftButton); });
    log.waitForButton();
    EXPECT_EQ(state(window), QStringLiteral("OK"));
    EXPECT_TRUE(window->isVisible());  // OK ends the wait; the batch closes the window
    log.dismiss();
}

// A long log is cut at each progress step, the batch's report after each sound, and not between.
TEST(CompressWindow, TheLogIsPrunedAtEachStep)
{
    QtCompressDialogs dialogs;
    platform::LongOperationMonitor& log = dialogs.compressWindow();
    log.start(QStringLiteral("Compressing"));
    platform::LongOperationWindow* window = dialogs.compressLogWindow();
    // 99 characters and the CR LF make 101 per line, so 90 lines give 9090 characters, past the
    // 8192 checked below.
    const QString line(99, QLatin1Char('x'));
    for (int i = 0; i < 90; ++i)
        log.appendLogLine(line);
    const QString whole = window->logText();
    // The full length also proves that adding lines alone cut nothing.
    ASSERT_GT(whole.size(), 8192);
    // This call is the progress step that triggers the cut; the numbers passed do not appear in
    // the log.
    log.setProgress(1, 2);
    EXPECT_EQ(window->logText(), PrunedLog(whole));
    EXPECT_TRUE(window->logText().startsWith(kPrunedMark + QStringLiteral("\r\n")));
    // The box must be cut along with the kept text, so both are compared after bringing the line
    // ends to the same form.
    EXPECT_EQ(logBox(window)->toPlainText(),
              QString(window->logText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    log.dismiss();
}

// `frmReSim`: a fixed explanation above the line of the sound being made, no buttons, no close box.
TEST(ResimulationWindow, ShowsOnlyTheLatestSoundBelowItsExplanation)
{
    QtCompressDialogs dialogs;
    platform::LongOperationMonitor& window = dialogs.resimulationWindow();
    window.start(QStringLiteral("Re-creating Simulation Files"));
    // Two lines are sent so that the check below can tell replacing from appending: only sound B
    // may be left.
    window.appendLogLine(QStringLiteral("Creating simulation file for sound 'A'"));
    window.appendLogLine(QStringLiteral("Creating simulation file for sound 'B'"));
    platform::LongOperationWindow* shown = dialogs.resimulationShown();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->objectName(), QStringLiteral("frmReSim"));
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("Re-creating Simulation Files"));
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(shown->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(shown->findChildren<QPushButton*>().isEmpty());
    const auto* line = shown->findChild<QLabel*>(QStringLiteral("Label2"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QStringLiteral("Creating simulation file for sound 'B'"));
    bool explained = false;
    // The explanation is looked for among the texts of all labels, so the test does not depend on
    // that label's object name.
    for (const QLabel* label : shown->findChildren<QLabel*>())
        explained = explained
                    || label->text()
                           == QStringLiteral("One or more sounds had their volumes changed.  New simulation "
                                             "files are being created.  ");
    EXPECT_TRUE(explained);
    window.dismiss();
    EXPECT_EQ(dialogs.resimulationShown(), nullptr);
}

class VolumeDialogTest : public ::testing::Test {
protected:
    // The dialog opens at a volume of 120, without the OK for All button.
    VolumeDialogTest() : dialog({QStringLiteral("Set Playback Volume - A"), 120, false})
    {
        dialog.show();
        // Waits until the window is really on screen, because focus and key events are not
        // dependable before that.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    // Selects the old text first, so that the keys replace it and are not added to it. Nothing is
    // confirmed here: the text is only typed until the field is left.
    void type(const QString& text)
    {
        dialog.volumeText()->setFocus();
        dialog.volumeText()->selectAll();
        QTest::keyClicks(dialog.volumeText(), text);
    }

    VolumeDialog dialog;
};

TEST_F(VolumeDialogTest, ShowsTheVolumeAndFollowsTheScrollBar)
{
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Set Playback Volume - A"));
    EXPECT_EQ(dialog.volumeText()->text(), QStringLiteral("120"));
    EXPECT_EQ(dialog.volumeBar()->value(), 120);
    EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("cmdOKForAll"))->isVisible());
    // One page step is worth 10, taking the bar from 120 to 130, and the text has to follow it.
    dialog.volumeBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(dialog.volumeText()->text(), QStringLiteral("130"));
}

TEST_F(VolumeDialogTest, ATypedValueIsTakenOnLeavingTheField)
{
    // 250 is held to the upper limit of 200, text that is no number counts as 0, and 45.5 is
    // rounded to 46 where cutting it off would give 45.
    const std::pair<const char*, int> cases[] = {{"250", 200}, {"abc", 0}, {"45.5", 46}};
    for (const auto& [text, volume] : cases) {
        SCOPED_TRACE(text);
        type(QLatin1String(text));
        // Enter in the field moves on to OK instead of pressing it.
        QTest::keyClick(dialog.volumeText(), Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.volumeBar()->value(), volume);
        // The field is rewritten with the value taken, so a typed 250 reads 200 afterwards.
        EXPECT_EQ(dialog.volumeText()->text(), QString::number(volume));
    }
}

TEST_F(VolumeDialogTest, EachButtonGivesItsAnswer)
{
    type(QStringLiteral("80"));
    // No Enter was sent, so the 80 is still only typed text when OK is clicked and has to be taken
    // by then.
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    EXPECT_EQ(dialog.answer(), VolumeAnswer::True);
    EXPECT_EQ(dialog.volume(), 80);

    // The other two answers get a dialog each, as a dialog gives one answer. They are clicked
    // without being shown.
    VolumeDialog forAll({QString(), 100, true});
    QTest::mouseClick(forAll.findChild<QPushButton*>(QStringLiteral("cmdOKForAll")), Qt::LeftButton);
    EXPECT_EQ(forAll.answer(), VolumeAnswer::TrueForAll);
    VolumeDialog cancelled({QString(), 100, true});
    QTest::mouseClick(cancelled.findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    EXPECT_EQ(cancelled.answer(), VolumeAnswer::False);
}

}  // namespace
