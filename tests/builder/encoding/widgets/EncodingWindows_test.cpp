#include "builder/encoding/widgets/CompressWindow.h"
#include "builder/encoding/widgets/QtCompressDialogs.h"
#include "builder/encoding/widgets/VolumeDialog.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(CompressWindow, AbortIsRequestedByItsButtonOrEscapeUntilTheBatchEnds)
{
    QtCompressLogWindow log;
    log.open(QStringLiteral("Compressing"));
    CompressWindow* window = log.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Compressing"));
    EXPECT_EQ(window->state(), QStringLiteral("Active"));
    EXPECT_FALSE(window->okButton()->isEnabled());
    EXPECT_EQ(window->logBox()->palette().color(QPalette::Text), QColor(255, 0, 0));

    log.showLog(QStringLiteral("one\r\ntwo\r\n"));
    EXPECT_EQ(window->logBox()->toPlainText(), QStringLiteral("one\ntwo\n"));
    EXPECT_FALSE(log.abortRequested());
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(log.abortRequested());
    EXPECT_EQ(window->state(), QStringLiteral("Cancel"));
    EXPECT_TRUE(window->isVisible());
    log.close();
    EXPECT_EQ(log.window(), nullptr);
}

TEST(CompressWindow, TheEndOfTheBatchWaitsForOk)
{
    QtCompressLogWindow log;
    log.open(QStringLiteral("Compressing"));
    CompressWindow* window = log.window();
    log.batchEnded();
    EXPECT_EQ(window->logBox()->palette().color(QPalette::Text), QColor(0, 128, 0));
    EXPECT_TRUE(window->okButton()->isEnabled());
    EXPECT_FALSE(window->abortButton()->isEnabled());
    QTest::keyClick(window, Qt::Key_Escape);  // no abort once the batch has ended
    EXPECT_FALSE(log.abortRequested());

    QTimer::singleShot(0, window->okButton(), [window] { QTest::mouseClick(window->okButton(), Qt::LeftButton); });
    log.waitForOk();
    EXPECT_EQ(window->state(), QStringLiteral("OK"));
    log.close();
}

class VolumeDialogTest : public ::testing::Test {
protected:
    VolumeDialogTest() : dialog({QStringLiteral("Set Playback Volume - A"), 120, false})
    {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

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
    dialog.volumeBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(dialog.volumeText()->text(), QStringLiteral("130"));
}

TEST_F(VolumeDialogTest, ATypedValueIsTakenOnLeavingTheField)
{
    const std::pair<const char*, int> cases[] = {{"250", 200}, {"abc", 0}, {"45.5", 46}};
    for (const auto& [text, volume] : cases) {
        SCOPED_TRACE(text);
        type(QLatin1String(text));
        // Enter in the field moves on to OK instead of pressing it.
        QTest::keyClick(dialog.volumeText(), Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.volumeBar()->value(), volume);
        EXPECT_EQ(dialog.volumeText()->text(), QString::number(volume));
    }
}

TEST_F(VolumeDialogTest, EachButtonGivesItsAnswer)
{
    type(QStringLiteral("80"));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    EXPECT_EQ(dialog.answer(), VolumeAnswer::True);
    EXPECT_EQ(dialog.volume(), 80);

    VolumeDialog forAll({QString(), 100, true});
    QTest::mouseClick(forAll.findChild<QPushButton*>(QStringLiteral("cmdOKForAll")), Qt::LeftButton);
    EXPECT_EQ(forAll.answer(), VolumeAnswer::TrueForAll);
    VolumeDialog cancelled({QString(), 100, true});
    QTest::mouseClick(cancelled.findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    EXPECT_EQ(cancelled.answer(), VolumeAnswer::False);
}

}  // namespace
