/*
 * Operates the encoding dialogs as a user would, finding their controls by object name and sending
 * them clicks and keys. A dialog is filled with load, shown, changed through its controls, and
 * then asked for its answer and values, which stay readable after it has hidden itself. The same
 * dialog object can be loaded again for the next sound. The last test runs a dialog modally
 * through QtEncodingDialogs, so its input has to be queued before the call that blocks.
 */
#include "builder/encoding/widgets/CompressionInfoDialog.h"
#include "builder/encoding/widgets/QtEncodingDialogs.h"
#include "builder/encoding/widgets/VoiceOverEncodingDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

// Looks the control up by type and object name together, so a control of another class counts as
// missing. EXPECT is used because ASSERT cannot leave a function that returns a value; after the
// failure is noted, null is returned.
template <typename T> T* child(QWidget& dialog, const char* name)
{
    T* widget = dialog.findChild<T*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Sends a press and a release to the middle of the button, so the dialog reacts through its normal
// click handling.
void click(QWidget& dialog, const char* button)
{
    QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
}

class CompressionInfoDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The flag after the title decides whether the OK for All button is offered.
        m_dialog.load({QStringLiteral("Compression Info - a.wav"), true, CompressionSettings{}});
        m_dialog.show();
    }

    // Takes the pre-emphasis box as the measure and requires the other box and both titles to
    // agree, so one result speaks for all four controls.
    bool emphasisEnabled()
    {
        const bool enabled = child<QComboBox>(m_dialog, "cbxPreemphasis")->isEnabled();
        EXPECT_EQ(child<QComboBox>(m_dialog, "cbxDeemphasis")->isEnabled(), enabled);
        EXPECT_EQ(child<QLabel>(m_dialog, "lblPreemphasisTitle")->isEnabled(), enabled);
        EXPECT_EQ(child<QLabel>(m_dialog, "lblDeemphasisTitle")->isEnabled(), enabled);
        return enabled;
    }

    CompressionInfoDialog m_dialog;
};

TEST_F(CompressionInfoDialogTest, ShowsTheMethodsAndTheirBitRates)
{
    EXPECT_EQ(m_dialog.windowTitle(), QStringLiteral("Compression Info - a.wav"));
    auto* list = child<QListWidget>(m_dialog, "lstCompressionMethod");
    ASSERT_EQ(list->count(), kCompressionMethodCount);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("KZL   8K"));
    EXPECT_EQ(list->item(14)->text(), QStringLiteral("8-BIT PCM  9.3K"));
    // The default settings select row 6, the method that the Defaults button also returns to.
    EXPECT_EQ(list->currentRow(), 6);
    const QStringList bitRates = child<QLabel>(m_dialog, "Label2")->text().split(QLatin1Char('\n'));
    // All bit rates sit in one label, one per line, and splitting it gives one entry more than
    // there are methods.
    ASSERT_EQ(bitRates.size(), kCompressionMethodCount + 1);
    EXPECT_EQ(bitRates[0], QStringLiteral("2400 bps "));
    EXPECT_EQ(bitRates[19], QStringLiteral("10800 bps"));
    auto* levels = child<QComboBox>(m_dialog, "cbxDynRange");
    ASSERT_EQ(levels->count(), 3);
    EXPECT_EQ(levels->itemText(2), QStringLiteral("Max"));
    EXPECT_EQ(child<QCheckBox>(m_dialog, "chkSilence")->text(), QStringLiteral("    Silence Detection Enabled"));
    EXPECT_EQ(child<QPushButton>(m_dialog, "cmdDefaults")->text(), QStringLiteral(" &Defaults"));
    EXPECT_TRUE(child<QPushButton>(m_dialog, "cmdOK")->isDefault());
}

TEST_F(CompressionInfoDialogTest, EmphasisFollowsTheSelectedMethod)
{
    auto* list = child<QListWidget>(m_dialog, "lstCompressionMethod");
    EXPECT_FALSE(emphasisEnabled());
    for (int index = 0; index < kCompressionMethodCount; ++index) {
        // The list paints its rows on the viewport, so the click goes there, in the viewport's own
        // coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(index)).center());
        ASSERT_EQ(list->currentRow(), index);
        // Only rows 7, 8 and 14 offer emphasis. Going through all rows in order also checks that
        // it is switched off again, as from 8 to 9.
        EXPECT_EQ(emphasisEnabled(), index == 7 || index == 8 || index == 14) << index;
    }
    auto* ltp = child<QCheckBox>(m_dialog, "chkLTP");
    // Both parts have to be false: the box is neither shown nor usable.
    EXPECT_FALSE(ltp->isVisible() || ltp->isEnabled());
    EXPECT_TRUE(child<QComboBox>(m_dialog, "cbxDynRange")->isEnabled());
    EXPECT_TRUE(child<QCheckBox>(m_dialog, "chkSilence")->isEnabled());
}

TEST_F(CompressionInfoDialogTest, DefaultsPutBackTheRecommendedSettings)
{
    CompressionSettings odd;
    // Row 8 is one of those with emphasis, so going back to the defaults must also disable the
    // emphasis controls.
    odd.methodIndex = 8;
    odd.dynRange = 2;
    odd.preemphasis = 1;
    odd.deemphasis = 2;
    odd.silence = false;
    odd.ltp = false;
    m_dialog.load({QStringLiteral("Compression Info - b.wav"), false, odd});
    EXPECT_EQ(m_dialog.values(), odd);
    EXPECT_TRUE(emphasisEnabled());
    EXPECT_FALSE(child<QPushButton>(m_dialog, "cmdOKForAll")->isVisible());

    click(m_dialog, "cmdDefaults");
    EXPECT_EQ(m_dialog.values(), CompressionSettings{});
    EXPECT_FALSE(emphasisEnabled());
    // Defaults only refills the controls; it gives no answer and leaves the dialog open.
    EXPECT_TRUE(m_dialog.isVisible());
}

TEST_F(CompressionInfoDialogTest, EachButtonGivesItsAnswerAndHides)
{
    const struct {
        const char* button;
        EncodingAnswer answer;
    } rows[] = {{"cmdOK", EncodingAnswer::Ok},
                {"cmdOKForAll", EncodingAnswer::OkForAll},
                {"cmdCancel", EncodingAnswer::Cancel}};
    for (const auto& row : rows) {
        // Loaded and shown again in each round, because the button of the round before has hidden
        // the dialog.
        m_dialog.load({QStringLiteral("Compression Info - c.wav"), true, CompressionSettings{}});
        m_dialog.show();
        child<QComboBox>(m_dialog, "cbxDynRange")->setCurrentIndex(1);
        click(m_dialog, row.button);
        EXPECT_EQ(m_dialog.answer(), row.answer) << row.button;
        EXPECT_FALSE(m_dialog.isVisible()) << row.button;
        // The changed value is reported after Cancel too, so a caller has to look at the answer
        // before using the values.
        EXPECT_EQ(m_dialog.values().dynRange, 1) << row.button;
    }
    m_dialog.load({QStringLiteral("Compression Info - c.wav"), true, CompressionSettings{}});
    m_dialog.show();
    // Escape counts as the Cancel button.
    QTest::keyClick(&m_dialog, Qt::Key_Escape);
    EXPECT_EQ(m_dialog.answer(), EncodingAnswer::Cancel);
}

TEST(VoiceOverEncodingDialog, ShowsAndReturnsTheChoices)
{
    VoiceOverEncodingDialog dialog;
    dialog.load(
        {QStringLiteral("Voice-Over Encoding - t.wav"), false, VoiceOverSettings{false, VoiceOverLoop::NotLooped}});
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Voice-Over Encoding - t.wav"));
    // The first setting is false for 8-bit and true for 4-bit, which is why choosing opt4Bit below
    // gives true.
    EXPECT_TRUE(child<QRadioButton>(dialog, "opt8Bit")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(dialog, "optNoLoop")->isChecked());
    EXPECT_FALSE(child<QPushButton>(dialog, "cmdOKForAll")->isVisible());
    EXPECT_EQ(child<QRadioButton>(dialog, "optAttackLoop")->text(),
              QStringLiteral("Loop Segment After Attack Segment (LA)"));

    child<QRadioButton>(dialog, "opt4Bit")->click();
    // The sample size and the loop are separate choices: picking a loop must not undo the 4-bit
    // choice just made.
    child<QRadioButton>(dialog, "optLoopEntire")->click();
    click(dialog, "cmdOK");
    EXPECT_EQ(dialog.answer(), EncodingAnswer::Ok);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(dialog.values(), (VoiceOverSettings{true, VoiceOverLoop::LoopEntire}));
    EXPECT_FALSE(dialog.isVisible());

    // Loading the same dialog again must bring back the OK for All button that the first load hid.
    dialog.load(
        {QStringLiteral("Voice-Over Encoding - u.wav"), true, VoiceOverSettings{true, VoiceOverLoop::LoopOnly}});
    dialog.show();
    EXPECT_TRUE(child<QPushButton>(dialog, "cmdOKForAll")->isVisible());
    click(dialog, "cmdOKForAll");
    EXPECT_EQ(dialog.answer(), EncodingAnswer::OkForAll);
    // The text joins both choices: 4-bit and LoopOnly become "4-BIT LO".
    EXPECT_EQ(VoiceOverMethodText(dialog.values()), QStringLiteral("4-BIT LO"));
}

// The Qt dialogs run modally and hand back what the user left in them.
TEST(QtEncodingDialogs, ModalRunReturnsTheAnswerAndValues)
{
    QtEncodingDialogs dialogs;
    // Queued first, because compressionInfo does not return until the dialog closes. The timer
    // fires inside the dialog's own event loop, where the dialog is the active modal widget.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CompressionInfoDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        child<QComboBox>(*dialog, "cbxDeemphasis")->setCurrentIndex(2);
        click(*dialog, "cmdOKForAll");
    });
    const CompressionDialogResult result =
        dialogs.compressionInfo({QStringLiteral("Compression Info - m.wav"), true, CompressionSettings{}});
    EXPECT_EQ(result.answer, EncodingAnswer::OkForAll);
    EXPECT_EQ(result.values.deemphasis, 2);
}

}  // namespace
