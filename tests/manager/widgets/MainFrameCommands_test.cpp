// The main window's commands on the module's commands, driven as a user would against the simulator.

#include "manager/LinkTestTiming.h"
#include "manager/app/CAppSettings.h"
#include "manager/app/CommandEnabling.h"
#include "manager/app/ProgramSettings.h"
#include "manager/session/SessionFixture.h"
#include "manager/widgets/MainFrame.h"
#include "manager/widgets/VoiceCommandView.h"
#include "manager/widgets/VoiceGroupsView.h"
#include "support/EnablingFields.h"
#include "support/ScriptedManagerDialogs.h"
#include "support/TestMainFrame.h"
#include "support/TypeText.h"

#include <ModuleSimulator.h>
#include <algorithm>
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

namespace {

using modulesim::Fault;
using platform::MessageAnswer;
using Press = ScriptedManagerDialogs::Press;

class MainFrameCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(simulator.start()) << simulator.errorText();
        ASSERT_TRUE(testSettings.settings.SetComPort(QString::fromStdString(simulator.portPath())));
        window = std::make_unique<TestMainFrame>(testSettings.settings,
                                                 sessiontest::keptUpBy(simulator, linktest::fastTiming()), ui, dialogs);
        frame = &window->frame();
        frame->show();
        frame->OnConnect();
        ASSERT_TRUE(frame->isConnected());
        ASSERT_TRUE(QTest::qWaitFor([&] {
            CVoiceData& image = frame->programData().voiceData();
            return image.AreAllGroupsFullyRead() && image.groups[kSoundTableGroup].read;
        }));
    }

    void TearDown() override
    {
        frame = nullptr;
        window.reset();
        simulator.stop();
    }

    void selectGroup(int g) { frame->groupView()->setCurrentItem(frame->groupView()->topLevelItem(g)); }
    void selectCommand(int row) { frame->commandView()->setCurrentItem(frame->commandView()->topLevelItem(row)); }
    bool enabled(const char* name) { return frame->command(QString::fromLatin1(name))->isEnabled(); }
    std::vector<modulesim::Command> moduleGroup(int g) { return simulator.image().groups[g]; }

    // Adds a command to group `g` as the user does; the label editor that opens on it, or null when none did.
    QLineEdit* addCommandAndEdit(int g)
    {
        selectGroup(g);
        if (!QTest::qWaitFor([&] { return enabled("addCommand"); }))
            return nullptr;
        frame->command("addCommand")->trigger();
        QLineEdit* editor = nullptr;
        // No editor within the wait is the caller's failure to tell.
        (void)QTest::qWaitFor([&] { return (editor = frame->commandView()->findChild<QLineEdit*>("labelEdit")); });
        return editor;
    }

    // Every action shows what the one enabling computation says for the window as it stands. The window
    // applies the enabling on its idle pass, and a reader may have moved the state since the last one: the
    // check waits for the pass that follows.
    void expectActionsFollowTheRules()
    {
        const auto mismatches = [&] {
            const CommandEnabling e = ComputeEnabling(frame->windowState(), frame->programData().voiceData());
            std::vector<std::string> wrong;
            for (const auto& [name, on] : EnablingFields(e)) {
                const std::string field(name);
                if (field != "port" && field != "language" && enabled(name) != on)
                    wrong.push_back(field);
            }
            if (frame->portBox()->isEnabled() != e.port)
                wrong.push_back("port box");
            if (frame->portMenu()->menuAction()->isEnabled() != e.port)
                wrong.push_back("port menu");
            if (frame->languageMenu()->menuAction()->isEnabled() != e.language)
                wrong.push_back("language menu");
            return wrong;
        };
        (void)QTest::qWaitFor([&] { return mismatches().empty(); }, 30000);
        EXPECT_EQ(mismatches(), std::vector<std::string>{});
    }

    modulesim::ModuleSimulator simulator;
    apptest::ProgramSettings testSettings;
    platform::ScriptedUserInterface ui;
    ScriptedManagerDialogs dialogs;
    std::unique_ptr<TestMainFrame> window;
    CMainFrame* frame = nullptr;
};

TEST_F(MainFrameCommandsTest, ALabelEditTellsWhichTypedCharactersALabelCannotHold)
{
    QLineEdit* editor = addCommandAndEdit(2);
    ASSERT_NE(editor, nullptr);
    // The add's editor may still be there after its edit, waiting to be deleted: the rename's is another one.
    const QPointer<QLineEdit> added = editor;
    const QString rule =
        ": it takes the letters A to Z, the digits 0 to 9 and \"_\" (a blank or hyphen becomes \"_\").";

    EXPECT_FALSE(frame->labelRefusal()->isVisible());
    typeText(editor, QString::fromUtf8("Vorwärts"));
    EXPECT_EQ(editor->text(), "VORWRTS");
    EXPECT_EQ(frame->labelRefusal()->text(), QString::fromUtf8("A label cannot hold \"ä\"") + rule);
    QGuiApplication::clipboard()->setText(QStringLiteral(" los!?"));
    editor->paste();
    EXPECT_EQ(frame->labelRefusal()->text(), "A label cannot hold \"!\", \"?\"" + rule);
    typeText(editor, QStringLiteral(" los!"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return moduleGroup(2)[0].label == "VORWRTS_LOS"; }));
    // It stays after the edit, until the next one begins.
    EXPECT_TRUE(frame->labelRefusal()->isVisible());
    frame->command("renameCommand")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QList<QLineEdit*> editors = frame->commandView()->findChildren<QLineEdit*>("labelEdit");
        return std::any_of(editors.begin(), editors.end(), [&](QLineEdit* shown) { return shown != added; });
    }));
    EXPECT_FALSE(frame->labelRefusal()->isVisible());
}

// The refusal is read whole, in English and in the longer German, in the window as it first opens and at
// the sizes the window allows down to its smallest: every line of it lies inside the window and above the
// status bar, at once where it first opens, else as its scroll bar brings it into sight; and the row being
// edited, at the end of a list longer than the window, stays in sight.
class LabelRefusalTest : public MainFrameCommandsTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        // 24 more commands: the module holds 32 in all, and one is added.
        modulesim::ModuleImage image = modulesim::ModuleImage::sample();
        for (char first = 'A'; first < 'C'; ++first)
            for (char second = 'A'; second < 'M'; ++second)
                image.groups[2].push_back({std::string{'C', first, second}});
        simulator.setImage(image);
        CAppSettings& settings = testSettings.settings;
        ASSERT_TRUE(QFile::copy(QStringLiteral(PHON_MANAGER_DIR "/parlex-gui-1031.qm"),
                                QFileInfo(settings.ProgramFilePath()).dir().filePath("parlex-gui-1031.qm")));
        settings.LoadUILanguages();
        ASSERT_TRUE(settings.SetUILanguage(GetParam()));
        MainFrameCommandsTest::SetUp();
    }

    // The lines of `text`, as the refusal lays it out, that the user cannot bring into sight: what shows as
    // the window stands, and where `mayScroll`, what each position of a scroll bar around it shows.
    QList<int> linesOutOfSight(const QString& text, bool mayScroll)
    {
        QLabel* refusal = frame->labelRefusal();
        const int margin = refusal->margin();
        const QRect inside = refusal->contentsRect().adjusted(margin, margin, -margin, -margin);
        QRect needed = refusal->fontMetrics().boundingRect(QRect(inside.topLeft(), QSize(inside.width(), 100000)),
                                                           Qt::TextWordWrap, text);
        // Where the label puts it: a text taller than the label is cut at its top as well as at its bottom.
        if (refusal->alignment() & Qt::AlignVCenter)
            needed.translate(0, (inside.height() - needed.height()) / 2);
        else if (refusal->alignment() & Qt::AlignBottom)
            needed.translate(0, inside.height() - needed.height());
        const int lineHeight = refusal->fontMetrics().lineSpacing();
        const int lines = (needed.height() + lineHeight - 1) / lineHeight;
        QScrollBar* bar = nullptr;
        for (QWidget* outer = refusal->parentWidget(); outer && !bar; outer = outer->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(outer))
                bar = area->verticalScrollBar();
        const QRect aboveStatusBar(0, 0, frame->width(), frame->statusBar()->mapTo(frame, QPoint(0, 0)).y());
        QSet<int> seen;
        const int first = bar && mayScroll ? bar->minimum() : 0;
        const int last = bar && mayScroll ? bar->maximum() : 0;
        for (int value = first; value <= last; ++value) {
            if (bar && mayScroll)
                bar->setValue(value);
            const QRect shown = refusal->visibleRegion().boundingRect() & inside;
            if (!aboveStatusBar.contains(QRect(refusal->mapTo(frame, shown.topLeft()), shown.size()))
                || needed.width() > shown.width())
                continue;
            for (int line = 0; line < lines; ++line) {
                const int top = needed.top() + line * lineHeight;
                const int bottom = std::min(top + lineHeight, needed.bottom() + 1) - 1;
                if (shown.top() <= top && bottom <= shown.bottom())
                    seen.insert(line);
            }
        }
        QList<int> missing;
        for (int line = 0; line < lines; ++line)
            if (!seen.contains(line))
                missing.append(line);
        return missing;
    }
};

TEST_P(LabelRefusalTest, TheWholeRefusalCanBeReadAtEverySizeOfTheWindow)
{
    QLineEdit* editor = addCommandAndEdit(2);
    ASSERT_NE(editor, nullptr);
    const QSize firstSize = frame->size();
    typeText(editor, QString::fromUtf8("ä"));

    const QLabel* refusal = frame->labelRefusal();
    const QString refused = QCoreApplication::translate("CMainFrame", "\"%1\"").arg(QString::fromUtf8("ä"));
    const QString text =
        QCoreApplication::translate(
            "CMainFrame",
            "A label cannot hold %1: it takes the letters A to Z, the digits 0 to 9 and \"_\" (a blank or "
            "hyphen becomes \"_\").")
            .arg(refused);
    // The refused character in the quotes of the rule's language.
    if (GetParam() == 1) {
        ASSERT_TRUE(text.endsWith(QString::fromUtf8("(ein Leerzeichen oder Bindestrich wird zu „_“).")))
            << text.toStdString();
        EXPECT_TRUE(text.startsWith(QString::fromUtf8("Eine Bezeichnung kann „ä“ nicht enthalten")))
            << text.toStdString();
    } else {
        EXPECT_TRUE(text.startsWith(QString::fromUtf8("A label cannot hold \"ä\": "))) << text.toStdString();
    }
    EXPECT_EQ(refusal->text(), text);

    const struct {
        const char* name;
        QSize size;  // empty: the smallest the window allows
        bool mayScroll;
    } sizes[] = {
        {"first", firstSize, false},
        {"smallest", QSize(0, 0), true},
        {"300 x 250", QSize(300, 250), true},
    };
    for (const auto& [name, size, mayScroll] : sizes) {
        SCOPED_TRACE(name);
        frame->resize(size);
        const QSize expected = size.expandedTo(frame->minimumSize());
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame->size() == expected; }))
            << frame->width() << " x " << frame->height();
        QList<int> missing;
        bool rowInSight = false;
        const auto readable = [&] {
            missing = refusal->isVisible() ? linesOutOfSight(text, mayScroll) : QList<int>{-1};
            // The row's height: a narrow pane scrolls the columns sideways.
            const QRect row = frame->commandView()->visualItemRect(frame->commandView()->currentItem());
            const QRect shown = frame->commandView()->viewport()->rect();
            rowInSight = shown.top() <= row.top() && row.bottom() <= shown.bottom();
            return missing.isEmpty() && rowInSight;
        };
        // Once the layouts the resize asked for are done, and still after anything they asked for in turn.
        EXPECT_TRUE(QTest::qWaitFor(readable) && (QCoreApplication::sendPostedEvents(), readable()))
            << missing.size() << " lines out of sight, the first " << missing.value(0) << ", the row "
            << (rowInSight ? "in" : "out of") << " sight, in a window " << frame->width() << " x " << frame->height();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LabelRefusalTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) { return info.param ? "German" : "English"; });

TEST_F(MainFrameCommandsTest, AUserAddsRenamesTrainsTestsErasesRemovesAndResets)
{
    selectGroup(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return enabled("addCommand"); }));
    expectActionsFollowTheRules();
    EXPECT_FALSE(enabled("testGroup"));

    // Add: the new row's label edit opens once a reader pass has gone over it.
    frame->command("addCommand")->trigger();
    ASSERT_EQ(moduleGroup(2).size(), 1u);
    QLineEdit* editor = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (editor = frame->commandView()->findChild<QLineEdit*>("labelEdit")); }));
    EXPECT_EQ(frame->pendingRow(), -1);
    editor->selectAll();
    QTest::keyClicks(editor, "lamp 1");
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return moduleGroup(2)[0].label == "LAMP_^B"; }));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return frame->commandView()->topLevelItem(0)->text(CVoiceCommandView::LabelColumn) == "LAMP_1"; }));
    EXPECT_EQ(frame->commandView()->GetSelectedCommandRow(), 0);
    EXPECT_TRUE(enabled("trainCommand"));
    EXPECT_FALSE(enabled("eraseTraining"));
    expectActionsFollowTheRules();

    // Train in two phases.
    dialogs.press(Press::Phase);
    dialogs.press(Press::Phase);
    frame->command("trainCommand")->trigger();
    ASSERT_EQ(dialogs.trainingRuns.size(), 2u);
    EXPECT_EQ(dialogs.trainingRuns[0].texts.phaseLine, "\"LAMP_1\" - Phase 1/2");
    EXPECT_EQ(moduleGroup(2)[0].trainings, 2);
    EXPECT_FALSE(enabled("trainCommand"));
    EXPECT_TRUE(enabled("eraseTraining"));
    EXPECT_TRUE(enabled("testGroup"));
    expectActionsFollowTheRules();

    // Test the group: the recognised command blinks.
    frame->command("testGroup")->trigger();
    EXPECT_EQ(frame->commandView()->flashRow(), 0);
    // The blink takes the selection away for its length; the user picks the row again.
    selectCommand(0);

    // Erase its training, then remove it.
    ui.answerMessage(MessageAnswer::Yes);
    frame->command("eraseTraining")->trigger();
    EXPECT_EQ(moduleGroup(2)[0].trainings, 0);
    EXPECT_TRUE(enabled("trainCommand"));
    ui.answerMessage(MessageAnswer::Yes);
    frame->command("removeCommand")->trigger();
    EXPECT_TRUE(moduleGroup(2).empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->commandView()->topLevelItemCount() == 0; }));
    expectActionsFollowTheRules();

    // Reset the module.
    ui.answerMessage(MessageAnswer::Yes);
    ui.answerMessage(MessageAnswer::Ok);
    frame->command("resetAll")->trigger();
    for (const auto& group : simulator.image().groups)
        EXPECT_TRUE(group.empty());
    const auto boxes = ui.messages();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "Reset completed successfully.");
    EXPECT_EQ(ui.unansweredCount(), 0);
    selectGroup(1);
    expectActionsFollowTheRules();
    EXPECT_TRUE(enabled("addCommand"));
}

TEST_F(MainFrameCommandsTest, TheLabelEditOpensOnlyWhereRenamingIsAllowed)
{
    // A word set is read-only, and the built-in trigger word at the end of group 0 is no command.
    for (const auto& [group, row] : {std::pair{17, 0}, std::pair{0, 1}}) {
        selectGroup(group);
        selectCommand(row);
        EXPECT_FALSE(enabled("renameCommand"));
        frame->command("renameCommand")->trigger();
        frame->commandView()->EditLabel(row);
        EXPECT_EQ(frame->commandView()->findChild<QLineEdit*>("labelEdit"), nullptr);
    }
}

TEST_F(MainFrameCommandsTest, ARefusedLanguageKeepsTheOldOneAndItsMark)
{
    const int before = frame->builtinLanguage();
    simulator.addFault(Fault::errorCode('l', 0x09));
    ui.answerMessage(MessageAnswer::Ok);
    frame->setLanguageMenu()->actions()[3]->trigger();
    EXPECT_EQ(frame->builtinLanguage(), before);
    EXPECT_TRUE(frame->setLanguageMenu()->actions()[before]->isChecked());
    EXPECT_EQ(simulator.image().language, before);

    frame->setLanguageMenu()->actions()[3]->trigger();
    EXPECT_EQ(frame->builtinLanguage(), 3);
    EXPECT_TRUE(frame->setLanguageMenu()->actions()[3]->isChecked());
    EXPECT_EQ(simulator.image().language, 3);
    EXPECT_EQ(frame->programData().voiceData().groups[17].entries[0].label, "Aktion");
}

TEST_F(MainFrameCommandsTest, PlaySoundPlaysTheSelectedSentence)
{
    selectGroup(1);
    EXPECT_FALSE(enabled("playSound"));
    selectGroup(20);
    selectCommand(2);
    ASSERT_TRUE(enabled("playSound"));
    simulator.clearLog();
    frame->command("playSound")->trigger();
    const auto commands = simulator.commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(), sessiontest::bytes({'w', sessiontest::v(0), sessiontest::v(2), sessiontest::v(15)}));
}

TEST_F(MainFrameCommandsTest, GenerateCodeWritesTheHostProgramOfTheChosenDevice)
{
    // The program's data folder holds the device file and the templates the program ships.
    const QString shipped = QStringLiteral(PHON_MANAGER_DIR "/data");
    const QDir data(QFileInfo(testSettings.settings.DeviceFilePath()).absolutePath());
    ASSERT_TRUE(data.mkpath(QStringLiteral(".")));
    for (const QString& name : QDir(shipped).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(shipped + QLatin1Char('/') + name, data.filePath(name)));

    ASSERT_TRUE(QTest::qWaitFor([&] { return enabled("generateCode"); }));
    const QString output = testSettings.folder.filePath(QStringLiteral("robot.bs2"));
    ui.answerSaveFile(output, QStringLiteral("BASIC Stamp 2 Program (*.bs2)"));
    frame->command("generateCode")->trigger();
    const auto told = ui.messages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, "The code was written to \"" + output + "\".");
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray code = file.readAll();
    EXPECT_TRUE(code.startsWith("' {$STAMP BS2}\r\n"));
    for (const char* command : {"G0_HELLO_ROBOT", "G1_FORWARD", "G1_STOP", "G3_LIGHT_OFF", "G16_OPEN_SESAME"})
        EXPECT_TRUE(code.contains(QByteArray("    CASE ") + command + "\r\n")) << command;

    frame->OnDisconnect();
    EXPECT_FALSE(enabled("generateCode"));
}

TEST_F(MainFrameCommandsTest, TheListeningPromptIsUpForTheWaitAndGoesWhenTheModuleNeverAnswers)
{
    selectGroup(1);
    ASSERT_TRUE(enabled("testGroup"));
    // With the module's own time-out at 0 s the window waits only the session's margin.
    ASSERT_TRUE(frame->programData().voiceModule().SetTimeout(0));
    simulator.addFault(Fault::silence('d'));
    QString shown;
    bool windowDisabled = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (auto* prompt = frame->findChild<QLabel*>("prompt"); prompt && prompt->isVisible()) {
            shown = prompt->text();
            windowDisabled = !frame->isEnabled();
        }
    });
    probe.start(5);
    frame->command("testGroup")->trigger();
    probe.stop();
    EXPECT_EQ(shown, "Speak now...");
    EXPECT_TRUE(windowDisabled);
    auto* prompt = frame->findChild<QLabel*>("prompt");
    EXPECT_TRUE(!prompt || !prompt->isVisible());
    EXPECT_TRUE(frame->isEnabled());
    const auto boxes = ui.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith("Could not recognize commands in group 1.\n"));
    EXPECT_EQ(frame->commandView()->flashRow(), -1);
}

}  // namespace
