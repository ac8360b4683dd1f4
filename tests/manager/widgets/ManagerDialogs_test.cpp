// The training dialog, the About box and the listening prompt as the user sees them.

#include "manager/app/ModuleFixture.h"
#include "manager/app/VersionInfo.h"
#include "manager/session/VoiceValues.h"
#include "manager/widgets/ManagerDialogs.h"
#include "manager/widgets/QtPromptWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace apptest;

namespace {

class ManagerDialogsTest : public ModuleTest {};

TEST_F(ManagerDialogsTest, TheTrainingDialogShowsThePhaseAndHandsItsButtonsOn)
{
    // Group 1 and entry 2 come back in the heading and in group(1).entries[2] at the end. The
    // phase stands outside the block because the later dialogs are built on the same object.
    TrainingPhase phase(data(), ui(), "STOP", 1, 2);
    {
        CTrainingDlg dialog(phase);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Command Training");
        auto* heading = dialog.findChild<QLabel*>("heading");
        ASSERT_NE(heading, nullptr);
        EXPECT_EQ(heading->text(), "Command 2 of Group 1");
        EXPECT_TRUE(heading->font().bold());
        EXPECT_EQ(dialog.findChild<QLabel*>("phaseLine")->text(), "\"STOP\" - Phase 1/2");
        EXPECT_EQ(dialog.phaseButton()->text(), "Phase 1");
        EXPECT_TRUE(dialog.phaseButton()->isDefault());
        QTest::mouseClick(dialog.phaseButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // Accepted only says that the button ended the dialog; how the training went is kept in
        // the phase. The letters below also fix the order, e before t.
        EXPECT_EQ(phase.result(), VALUE_NONE);
        EXPECT_EQ(letters(), "et");
    }

    // Esc in phase 2 undoes the first phase; in phase 1 it sends nothing.
    for (const int number : {2, 1}) {
        SCOPED_TRACE(number);
        // Empties the log, so that letters() holds only what this pass sends.
        sim().clearLog();
        phase.setPhase(number);
        CTrainingDlg dialog(phase);
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(letters(), number == 2 ? "e" : "");
    }
    // One training ran above, and the Esc in phase 2 has to leave the count at 0 again.
    EXPECT_EQ(group(1).entries[2].trainings, 0);
}

TEST_F(ManagerDialogsTest, TheAboutBoxShowsTheVersionAndOpensItsLinks)
{
    CAboutDlg dialog(MakeAboutInfo(), ui());
    EXPECT_EQ(dialog.windowTitle(), "About Parlex GUI");
    // The parts are numbered from the end: index 3 is the first number shown and index 0 the one
    // in parentheses.
    EXPECT_EQ(dialog.findChild<QLabel*>("version")->text(), QString("Parlex GUI - v%1.%2.%3 (%4)")
                                                                .arg(GetFileVersion(3))
                                                                .arg(GetFileVersion(2))
                                                                .arg(GetFileVersion(1))
                                                                .arg(GetFileVersion(0)));
    // An index past the four parts gives 0.
    EXPECT_EQ(GetFileVersion(4), 0);
    EXPECT_EQ(WindowTitle(),
              QString("Parlex GUI - v%1.%2.%3").arg(GetFileVersion(3)).arg(GetFileVersion(2)).arg(GetFileVersion(1)));

    auto* address = dialog.findChild<QLabel*>("addressLink");
    ASSERT_NE(address, nullptr);
    // The signal is emitted directly, which spares the test from finding the link's position
    // inside the label. The scripted interface records the request, so the address can be
    // compared.
    Q_EMIT address->linkActivated(MakeAboutInfo().moduleMakerSite.toString());
    const auto calls = ui().calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, platform::ScriptedUserInterface::Kind::OpenUrl);
    EXPECT_EQ(calls[0].text, MakeAboutInfo().moduleMakerSite.toString());
}

TEST_F(ManagerDialogsTest, ThePromptCannotBeClosedByTheUserAndGoesWithTheWait)
{
    // The prompt is given this window and keeps it disabled for as long as it is shown.
    QWidget window;
    window.show();
    QtPromptWindow prompt(&window);
    prompt.showPrompt("Speak now...");
    QWidget* shown = prompt.promptWidget();
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(window.isEnabled());
    // These are the keys that accept or reject an ordinary QDialog; here they may have no effect.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
        QTest::keyClick(shown, key);
    EXPECT_TRUE(shown->isVisible());
    prompt.hidePrompt();
    // Hiding gives up the widget, so the pointer taken above is not used after this point.
    EXPECT_EQ(prompt.promptWidget(), nullptr);
    EXPECT_TRUE(window.isEnabled());
}

}  // namespace
