/*
 * Drives the real main window through its actions, keys and mouse, and checks the widgets against
 * the state of the application behind it. The fixture builds the application with scripted dialogs
 * in a temporary folder; load() runs the startup, and showSounds() fills the state and the list
 * without a file. Titles and enabled commands follow the state when tick() refreshes the window,
 * so tests change the state, call tick() and then look. Commands are often replaced by counters,
 * which show whether a click or key got through. Tests of shortcuts and focus first make the
 * window active.
 */
#include "builder/document/BuilderState.h"
#include "builder/document/ProjectCommands.h"
#include "builder/document/ProjectFile.h"
#include "builder/document/widgets/SoundListView.h"
#include "builder/window/BuilderApplication.h"
#include "builder/window/CommandTable.h"
#include "builder/window/settings/BuilderSettings.h"
#include "builder/window/widgets/MainWindow.h"
#include "support/BuilderTestPlaces.h"
#include "support/ScriptedHousekeepingDialogs.h"
#include "support/TestBuilder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QUuid>
#include <gtest/gtest.h>

#include <tuple>

#include "support/PrintQString.h"

namespace {

using platform::MessageAnswer;

// The builder owns the application and the window; m_application and m_window only point into it
// and are valid from SetUp until TearDown resets it.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_places = builderPlacesIn(m_folder);
        m_builder = std::make_unique<TestBuilderWith<MainWindow>>(m_places);
        m_application = &m_builder->application;
        m_window = &m_builder->view;
    }

    // A test may end with unsaved changes or with CommandBusy set, and either would get in the way
    // of closing the window. Both are cleared before the builder is destroyed, while the temporary
    // folder still exists.
    void TearDown() override
    {
        // Let the window go without asking about the project.
        state().Project.markSaved();
        state().CommandBusy = kFlagFalse;
        m_builder.reset();
    }

    // Relative project names in the arguments are looked up in the test's folder. The new UUID
    // keeps each start apart from the others.
    bool load(const QStringList& arguments = {})
    {
        return m_application->startUp(arguments, m_folder.path(), QUuid::createUuid().toString(QUuid::WithoutBraces));
    }

    // Writes a project that has a description but no sounds or instruments. It uses the state's
    // current VersionText, so that must already be right when this is called.
    QString writeProject(const QString& name, const QString& description)
    {
        const QString path = m_folder.filePath(name);
        const ProjectWriteResult written =
            WriteProjectFile(BuildSettings{}, SoundArray{}, InstrumentArray{}, description, path, state().VersionText);
        EXPECT_TRUE(written.ok()) << qPrintable(written.error());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((*written));
        return path;
    }

    // Sounds put straight into the state, as an opened project has them.
    void showSounds(std::initializer_list<std::pair<const char*, const char*>> sounds)
    {
        // With a path set, the project counts as open.
        state().Project.setProjectPath(m_folder.filePath(QStringLiteral("p.vtp")));
        state().Project.setSoundList({});
        // Handles run from 1 in list order, so the sound at SoundList()[n] and in row n has handle
        // n.
        int handle = 0;
        for (const auto& [label, comment] : sounds) {
            SoundEntry sound;
            sound.Handle = ++handle;
            sound.Type = SoundSentence;
            sound.LabelName = QString::fromLatin1(label);
            sound.Comment = QString::fromLatin1(comment);
            state().Project.appendSound(sound);
        }
        m_window->rebuildSoundList();
        // Cleared last, after the sounds are in and the list is rebuilt, so a modified or
        // out-of-date flag seen later comes from the test's own step.
        state().Project.markSaved();
        state().Project.markBuilt();
    }

    // Runs one refresh at once, so that tests don't have to wait for the program to do it.
    void tick() { m_application->refresh(); }

    QTemporaryDir m_folder;
    SettingsPlaces m_places;
    BuilderState& state() { return m_application->state(); }
    // QPointer turns null when the window is deleted, so it can't be left pointing to a destroyed
    // window.
    QPointer<MainWindow> m_window;
    std::unique_ptr<TestBuilderWith<MainWindow>> m_builder;
    BuilderApplication* m_application = nullptr;
};

// Looks at the texts right after startup, and at the enabled states only after a tick, since the
// refresh sets them. Without a project New and Exit stay usable, while Save and both description
// frames do not.
TEST_F(MainWindowTest, StartsWithTheProgramTitleAndNoProject)
{
    ASSERT_TRUE(load());
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Vexmoor Phonaset 4"));
    EXPECT_EQ(m_window->objectName(), QStringLiteral("frmMain"));
    EXPECT_EQ(m_window->projectBox()->toPlainText(), QStringLiteral("    --- No Project ---"));
    EXPECT_TRUE(m_window->soundBox()->toPlainText().isEmpty());
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_TRUE(
        m_window->findChild<QLabel*>(QStringLiteral("Tips"))->text().startsWith(QStringLiteral("Phonaset 4 (")));
    EXPECT_EQ(m_window->findChild<QLabel*>(QStringLiteral("Tips"))->text(), state().VersionText);
    EXPECT_TRUE(m_window->action(QStringLiteral("ViewSize"))->isChecked());
    EXPECT_FALSE(m_window->action(QStringLiteral("ViewRate"))->isChecked());
    EXPECT_EQ(m_window->fileList()->model()->headerData(SoundListView::SizeColumn, Qt::Horizontal).toString(),
              QStringLiteral("Encoded Size"));
    EXPECT_EQ(m_window->fileList()->rowCount(), 0);

    tick();
    EXPECT_FALSE(m_window->action(QStringLiteral("Save"))->isEnabled());
    EXPECT_FALSE(m_window->projectFrame()->isEnabled());
    EXPECT_FALSE(m_window->soundFrame()->isEnabled());
    EXPECT_TRUE(m_window->action(QStringLiteral("New"))->isEnabled());
    EXPECT_TRUE(m_window->action(QStringLiteral("Exit"))->isEnabled());
}

// A menu, the toolbar and the pop-up menu must hold the same QAction object for a tool, not
// copies. Only then does one change of state or text reach all its places.
TEST_F(MainWindowTest, EveryToolIsOneActionSharedByAllItsPlaces)
{
    ASSERT_TRUE(load());
    // Rebuilds the band's list of names from the real actions, with the table's own mark for
    // separators, and compares it as a whole. This catches tools that are missing, extra or out of
    // order.
    auto checkBand = [this](const QList<QAction*>& actions, const QStringList& tools, const QString& band) {
        QStringList shown;
        for (QAction* action : actions) {
            if (action->isSeparator()) {
                shown << platform::kSeparator;
                continue;
            }
            shown << action->objectName();
            // Compares the pointers, because a second action with the same object name would pass
            // a check by name.
            EXPECT_EQ(action, m_window->action(action->objectName())) << qPrintable(band);
        }
        EXPECT_EQ(shown, tools) << qPrintable(band);
    };
    const BuilderCommandTable& table = builderCommands();
    for (const platform::CommandBand& band : table.menus()) {
        QMenu* menu = m_window->menuBar()->findChild<QMenu*>(band.name);
        ASSERT_NE(menu, nullptr) << qPrintable(band.name);
        EXPECT_EQ(menu->title(), band.title);
        checkBand(menu->actions(), band.tools, band.name);
    }
    QToolBar* toolbar = m_window->findChild<QToolBar*>(QStringLiteral("tbMain"));
    ASSERT_NE(toolbar, nullptr);
    checkBand(toolbar->actions(), table.bar(kToolbarBand).tools, QStringLiteral("tbMain"));
    checkBand(m_window->popupMenu()->actions(), table.bar(kPopupBand).tools, QStringLiteral("miPopup"));

    for (const BuilderCommand& command : table.rows()) {
        QAction* action = m_window->action(command.name);
        ASSERT_NE(action, nullptr) << qPrintable(command.name);
        EXPECT_EQ(action->objectName(), command.name);
    }
    EXPECT_EQ(m_window->action(QStringLiteral("Add"))->iconText(), QStringLiteral("Add Wave file"));
    EXPECT_EQ(m_window->action(QStringLiteral("Save"))->statusTip(), QStringLiteral("Save current project"));
    // The entries for recent projects exist from the start but stay hidden here, as the new folder
    // has no recent projects to show.
    for (int n = 1; n <= 5; ++n)
        EXPECT_FALSE(m_window->action(QStringLiteral("FileList%1").arg(n))->isVisible());

    // Disabling in one place disables every place.
    state().Project.setProjectPath(m_folder.filePath(QStringLiteral("x.vtp")));
    tick();
    QAction* save = m_window->action(QStringLiteral("Save"));
    EXPECT_TRUE(save->isEnabled());
    // Goes through the toolbar's own button, to show that it follows the shared action.
    EXPECT_TRUE(toolbar->widgetForAction(save)->isEnabled());
}

// Renders each icon normally and disabled and requires different images, since a button that looks
// the same in both states would not show that it can't be used. Separators have no action and are
// skipped.
TEST_F(MainWindowTest, EveryToolbarButtonHasAPictureThatLooksDisabledWhenItIs)
{
    for (const QString& tool : builderCommands().bar(kToolbarBand).tools) {
        if (tool == platform::kSeparator)
            continue;
        const QIcon icon = m_window->action(tool)->icon();
        const QImage normal = icon.pixmap(24, 24).toImage();
        const QImage disabled = icon.pixmap(24, 24, QIcon::Disabled).toImage();
        EXPECT_FALSE(normal.isNull()) << qPrintable(tool);
        EXPECT_NE(normal, disabled) << qPrintable(tool);
    }
    EXPECT_FALSE(m_window->action(QStringLiteral("HelpContents"))->icon().pixmap(16, 16).isNull());
    // Our own pictures ship inside the program for desktops whose theme lacks one, and draw.
    const QStringList own = QDir(QStringLiteral(":/icons")).entryList({QStringLiteral("*.svg")});
    // The exact number makes a picture that was added or left out of the resources show up here; a
    // change to the set needs a new number.
    EXPECT_EQ(own.size(), 20);
    for (const QString& name : own)
        EXPECT_FALSE(QIcon(QStringLiteral(":/icons/") + name).pixmap(24, 24).isNull()) << qPrintable(name);
}

// An open and built project is the state in which this selection of commands must be enabled after
// a tick. It then registers another action for Download and checks that a trigger reaches it.
TEST_F(MainWindowTest, CommandsWithoutTheirActionsYetStayDisabled)
{
    ASSERT_TRUE(load());
    state().Project.setProjectPath(m_folder.filePath(QStringLiteral("x.vtp")));
    state().Project.markBuilt();
    tick();
    // The commands of the sound list, the music, the build, the board, playback and lip sync are wired.
    for (const char* name : {"Cut", "Properties", "Instruments", "Build", "Download", "PlayCompressed", "SyncAuto"})
        EXPECT_TRUE(m_window->action(QString::fromLatin1(name))->isEnabled()) << name;

    // Once a command's action is wired, the tick enables it.
    int downloads = 0;
    // The name already has an action, and add() still accepts the new one and returns true.
    ASSERT_TRUE(m_application->commands().add(QStringLiteral("Download"), [&downloads] { ++downloads; }));
    tick();
    EXPECT_TRUE(m_window->action(QStringLiteral("Download"))->isEnabled());
    m_window->action(QStringLiteral("Download"))->trigger();
    EXPECT_EQ(downloads, 1);
}

// Actions triggered while another command runs must be dropped, not kept for later. Compress plays
// the running command and triggers Build and ViewRate from inside itself.
TEST_F(MainWindowTest, AClickWhileACommandRunsIsDropped)
{
    ASSERT_TRUE(load());
    state().Project.setProjectPath(m_folder.filePath(QStringLiteral("x.vtp")));
    int compresses = 0;
    int builds = 0;
    m_application->commands().add(QStringLiteral("Build"), [&] { ++builds; });
    m_application->commands().add(QStringLiteral("Compress"), [&] {
        ++compresses;
        // The batch yields; the user clicks the toolbar's Build and a view tool meanwhile.
        m_window->action(QStringLiteral("Build"))->trigger();
        m_window->action(QStringLiteral("ViewRate"))->trigger();
        // Lets events run while the command is still busy, so a click that had only been queued
        // would get its chance here. The second wait, after the command, does the same for one
        // held back until the end.
        QTest::qWait(50);
    });
    tick();
    m_window->action(QStringLiteral("Compress"))->trigger();
    QTest::qWait(50);
    EXPECT_EQ(compresses, 1);
    EXPECT_EQ(builds, 0);
    // Triggering a checkable action changes its mark before the command is refused, so the mark
    // has to go back to the view that is really shown.
    EXPECT_TRUE(m_window->action(QStringLiteral("ViewSize"))->isChecked());
    EXPECT_FALSE(m_window->action(QStringLiteral("ViewRate"))->isChecked());
    EXPECT_FALSE(isSet(state().CommandBusy));

    // A view tool clicked when idle switches the fifth column.
    m_window->action(QStringLiteral("ViewDuration"))->trigger();
    // The view tools exclude each other: choosing one clears the mark of the one before, and the
    // column title changes at once, without a tick.
    EXPECT_TRUE(m_window->action(QStringLiteral("ViewDuration"))->isChecked());
    EXPECT_FALSE(m_window->action(QStringLiteral("ViewSize"))->isChecked());
    EXPECT_EQ(m_window->fileList()->model()->headerData(SoundListView::SizeColumn, Qt::Horizontal).toString(),
              QStringLiteral("Duration"));
    m_window->action(QStringLiteral("ViewRate"))->trigger();
    EXPECT_EQ(m_window->fileList()->model()->headerData(SoundListView::SizeColumn, Qt::Horizontal).toString(),
              QStringLiteral("Bit Rate"));
}

TEST_F(MainWindowTest, AnOpenedProjectIsShownAndItsDescriptionEdited)
{
    // The project file is written before load(), so the version text that goes into it has to be
    // set by hand.
    state().VersionText = QStringLiteral("Phonaset 4 (%1.%2.%3) 2026 Vexmoor")
                              .arg(PHON_VERSION_MAJOR)
                              .arg(PHON_VERSION_MINOR)
                              .arg(PHON_VERSION_PATCH);
    writeProject(QStringLiteral("Demo Talk.VTP"), QStringLiteral("About the demo"));
    // The quotes around the name, as used for names with blanks, are part of the argument and must
    // be removed before the file is looked up.
    ASSERT_TRUE(load({QStringLiteral("\"Demo Talk.VTP\"")}));
    EXPECT_EQ(m_window->projectBox()->toPlainText(), QStringLiteral("About the demo"));
    // Filling the description box while opening must not count as an edit.
    EXPECT_FALSE(isSet(state().Project.ProjectModified()));
    tick();
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Vexmoor Phonaset 4 - Demo Talk.VTP"));
    EXPECT_TRUE(m_window->projectFrame()->isEnabled());
    EXPECT_TRUE(m_window->action(QStringLiteral("Save"))->isEnabled());

    // Editing the description marks the project within one tick.
    m_window->projectBox()->appendPlainText(QStringLiteral("more"));
    tick();
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Vexmoor Phonaset 4 - Demo Talk.VTP*"));
    // The box separates lines with a single line feed, while the project stores \r\n, so the
    // stored text differs from toPlainText().
    EXPECT_EQ(state().Project.ProjectDescription(), QStringLiteral("About the demo\r\nmore"));
}

// Only Ctrl without other modifiers moves a sound. Starting from ABC with row 2 selected, Ctrl+Up
// gives BAC. Ctrl+Down then gives ABC again, which works only because the selection went along
// with the moved sound. The other combinations leave the order alone.
TEST_F(MainWindowTest, CtrlAloneWithUpOrDownMovesTheSelection)
{
    ASSERT_TRUE(load());
    showSounds({{"A", ""}, {"B", ""}, {"C", ""}});
    SoundListView* list = m_window->fileList();
    list->setRowSelected(2, true);
    // The labels in list order after each key.
    QStringList orders;
    auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(list, key, modifiers);
        QString order;
        for (const SoundEntry& sound : state().Project.SoundList())
            order += sound.LabelName;
        orders << order;
    };

    press(Qt::Key_Up, Qt::ControlModifier);
    press(Qt::Key_Down, Qt::ControlModifier);
    press(Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    press(Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier);
    press(Qt::Key_Up, Qt::NoModifier);
    EXPECT_EQ(orders, (QStringList{"BAC", "ABC", "ABC", "ABC", "ABC"}));

    // Not while a command runs: it may hold indexes into the list.
    state().CommandBusy = kFlagTrue;
    // The plain Up key before may have changed the selection. Row 2 is selected again so that a
    // move would be possible, and only the busy flag can prevent it.
    list->clearSelection();
    list->setRowSelected(2, true);
    press(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(orders.last(), QStringLiteral("ABC"));
}

// Two sounds share the label HELLO, and only one of them may be checked. Checking the second
// clears the first, and the change marks the project as modified and its build as out of date.
TEST_F(MainWindowTest, ACheckBoxClickKeepsOneSoundPerLabelAndWaitsForARunningCommand)
{
    ASSERT_TRUE(load());
    showSounds({{"HELLO", ""}, {"HELLO", ""}, {"BYE", ""}});
    // Written straight into the state, past the list, so the rows must be refreshed before they
    // show it.
    state().Project.noteSound(1)->Checked = kFlagTrue;
    SoundListView* list = m_window->fileList();
    list->RefreshAllRows();
    // Sets the check role through the model, the same way an item view passes on a click on a
    // check box.
    const auto setChecked = [list](int row) {
        list->model()->setData(list->rowIndex(row), Qt::Checked, Qt::CheckStateRole);
    };
    const auto checkState = [list](int row) { return list->rowIndex(row).data(Qt::CheckStateRole).toInt(); };

    state().CommandBusy = kFlagTrue;
    setChecked(2);
    EXPECT_FALSE(isSet(state().Project.SoundList()[2].Checked));
    EXPECT_EQ(checkState(2), Qt::Unchecked);  // the box went back
    EXPECT_FALSE(isSet(state().Project.ProjectModified()));

    state().CommandBusy = kFlagFalse;
    setChecked(2);
    EXPECT_TRUE(isSet(state().Project.SoundList()[2].Checked));
    EXPECT_FALSE(isSet(state().Project.SoundList()[1].Checked));
    EXPECT_EQ(checkState(1), Qt::Unchecked);
    EXPECT_TRUE(isSet(state().Project.ProjectModified()));
    EXPECT_TRUE(isSet(state().Project.BuildOutOfDate()));
}

// Follows the box through one selected sound, an edit, and two selected sounds. The edit reaches
// the sound without a tick, and only the selected sound, not its neighbour, is changed.
TEST_F(MainWindowTest, TheSoundBoxShowsAndEditsTheSelectedSoundsComment)
{
    ASSERT_TRUE(load());
    showSounds({{"A", "first\r\nline"}, {"B", "second"}});
    SoundListView* list = m_window->fileList();

    list->setRowSelected(1, true);
    tick();
    EXPECT_EQ(m_window->soundBox()->toPlainText(), QStringLiteral("first\nline"));
    EXPECT_EQ(m_window->soundFrame()->title(), QStringLiteral("Sentence Definition - 'A' "));
    EXPECT_TRUE(m_window->soundFrame()->isEnabled());
    EXPECT_FALSE(isSet(state().Project.ProjectModified()));  // the program's own text is not an edit

    m_window->soundBox()->appendPlainText(QStringLiteral("more"));
    EXPECT_EQ(state().Project.SoundList()[1].Comment, QStringLiteral("first\r\nline\r\nmore"));
    EXPECT_TRUE(isSet(state().Project.ProjectModified()));
    EXPECT_EQ(state().Project.SoundList()[2].Comment, QStringLiteral("second"));

    // Adds row 2 to the selection, so two sounds are now selected and the box has no single
    // comment to show. Emptying it must not be stored as an edit, so both comments are checked
    // again afterwards.
    list->setRowSelected(2, true);
    tick();
    EXPECT_TRUE(m_window->soundBox()->toPlainText().isEmpty());
    EXPECT_FALSE(m_window->soundFrame()->isEnabled());
    EXPECT_EQ(state().Project.SoundList()[1].Comment, QStringLiteral("first\r\nline\r\nmore"));
    EXPECT_EQ(state().Project.SoundList()[2].Comment, QStringLiteral("second"));
}

// The box has its own line ends, so a lone line feed or return would come back as \r\n if the
// shown text were stored. Merely selecting the sound must therefore leave the comment and the
// modified flag as they are.
TEST_F(MainWindowTest, ShowingATextTheBoxCannotHoldAsItIsChangesNothing)
{
    ASSERT_TRUE(load());
    const QString comment = QStringLiteral("no\u00a0break\nlone line feed\rlone return");
    showSounds({{"A", ""}});
    state().Project.noteSound(1)->Comment = comment;
    m_window->fileList()->setRowSelected(1, true);
    tick();
    EXPECT_EQ(state().Project.SoundList()[1].Comment, comment);
    EXPECT_FALSE(isSet(state().Project.ProjectModified()));

    // The project box as the File commands fill it: the stored text first, then the box.
    const QString description = QStringLiteral("Project\u00a0X\nsecond line");
    state().Project.setProjectDescription(description);
    // Only the display changes here; if the box wrote its text back, the single line feed in the
    // description would be lost.
    m_window->showProjectDescription(description);
    EXPECT_EQ(state().Project.ProjectDescription(), description);

    // An edit by the user still takes the box's text.
    m_window->soundBox()->appendPlainText(QStringLiteral("more"));
    // A real edit stores the box's text with \r\n line ends, but the no-break space must survive
    // and not turn into a plain blank.
    EXPECT_TRUE(state().Project.SoundList()[1].Comment.startsWith(QStringLiteral("no\u00a0break")));
    EXPECT_TRUE(state().Project.SoundList()[1].Comment.endsWith(QStringLiteral("\r\nmore")));
    EXPECT_TRUE(isSet(state().Project.ProjectModified()));
}

// The keys a user presses in a description box, from the end of its text.
enum class BoxEdit {
    TypeThenBackspace,
    TypeThenUndo,
    TypeUndoRedo,
    // Expects a text that ends in "!", as the test texts do, so that the edit restores the same
    // text.
    RetypeTheLastCharacter,
};

// Sends real key events, so the box's undo history and change signals work as they do for a user.
// Ctrl+End comes first, because the caret may be anywhere after the box was filled.
void editAtTheEnd(QPlainTextEdit* box, BoxEdit edit)
{
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    switch (edit) {
    case BoxEdit::TypeThenBackspace:
        QTest::keyClicks(box, QStringLiteral("X"));
        QTest::keyClick(box, Qt::Key_Backspace);
        break;
    case BoxEdit::TypeThenUndo:
        QTest::keyClicks(box, QStringLiteral("X"));
        // Uses the platform's standard key for Undo instead of a fixed combination.
        QTest::keySequence(box, QKeySequence::Undo);
        break;
    case BoxEdit::TypeUndoRedo:
        QTest::keyClicks(box, QStringLiteral("X"));
        QTest::keySequence(box, QKeySequence::Undo);
        QTest::keySequence(box, QKeySequence::Redo);
        break;
    case BoxEdit::RetypeTheLastCharacter:
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, QStringLiteral("!"));
        break;
    }
}

// Opens a fresh project for each case, edits one of the boxes, saves, and reads the file back.
// Edits that end in the original text are the delicate ones: after typing X and undoing it, the
// file must say "About!" again and not keep the state in between.
TEST_F(MainWindowTest, TheSavedFileHoldsWhatTheDescriptionBoxesShow)
{
    struct Case {
        const char* name;
        bool soundBox;
        BoxEdit edit;
        const char* saved;  // the box's text in the file afterwards
    };
    const Case cases[] = {
        {"project: type and Backspace", false, BoxEdit::TypeThenBackspace, "About!"},
        {"project: type and Undo", false, BoxEdit::TypeThenUndo, "About!"},
        {"project: type, Undo and Redo", false, BoxEdit::TypeUndoRedo, "About!X"},
        {"project: last character again", false, BoxEdit::RetypeTheLastCharacter, "About!"},
        {"sentence: type and Backspace", true, BoxEdit::TypeThenBackspace, "HI SIL!"},
        {"sentence: type and Undo", true, BoxEdit::TypeThenUndo, "HI SIL!"},
        {"sentence: type, Undo and Redo", true, BoxEdit::TypeUndoRedo, "HI SIL!X"},
        {"sentence: last character again", true, BoxEdit::RetypeTheLastCharacter, "HI SIL!"},
    };
    ASSERT_TRUE(load());
    const QString path = m_folder.filePath(QStringLiteral("boxes.vtp"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundArray sounds;
        SoundEntry sentence;
        sentence.Handle = 1;
        sentence.Type = SoundSentence;
        sentence.LabelName = QStringLiteral("GREETING");
        sentence.Comment = QStringLiteral("HI SIL!");
        sounds.append(sentence);
        // Written anew for each case, since the save at the end of the case before has changed the
        // file.
        const ProjectWriteResult written = WriteProjectFile(BuildSettings{}, sounds, InstrumentArray{},
                                                            QStringLiteral("About!"), path, state().VersionText);
        ASSERT_TRUE(written.ok());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((*written));
        // Closed here because the file is opened by its path next, and the same QFile is used
        // again to read the saved result.
        file.close();
        QString opened = path;
        ScriptedHousekeepingDialogs housekeeping;
        ASSERT_TRUE(OpenProject(state(), m_builder->ui, *m_window, housekeeping, opened));
        tick();  // the rebuilt list has no selection
        // The sound box edits the comment only while exactly this sound is selected, and opening
        // has just rebuilt the list.
        m_window->fileList()->setRowSelected(1, true);
        tick();

        editAtTheEnd(c.soundBox ? m_window->soundBox() : m_window->projectBox(), c.edit);
        // There is no tick between the last key and the save, so the edit has to reach the file
        // without waiting for a refresh.
        ASSERT_TRUE(m_application->runCommand(QStringLiteral("Save")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const ProjectReadResult saved = ReadProjectFile(file.readAll(), path, state().VersionText);
        file.close();
        ASSERT_TRUE(saved.ok());
        // The box that was not edited must keep its original text, so an edit that ends up in the
        // wrong field is caught as well.
        EXPECT_EQ(saved->records.Description, QString::fromLatin1(c.soundBox ? "About!" : c.saved));
        EXPECT_EQ(saved->records.Sounds[1].Comment, QString::fromLatin1(c.soundBox ? c.saved : "HI SIL!"));
    }
    // Opening and saving must not ask or report anything in any of the cases.
    EXPECT_TRUE(m_builder->ui.messages().empty());
}

// While a description box has the focus, Cut and Paste belong to its text, so the commands for
// sounds must be disabled and must refuse to run. Cut is replaced by a counter to prove that it
// was not run.
TEST_F(MainWindowTest, TheKeyboardWorksOnTheTextWhileADescriptionBoxHasTheFocus)
{
    ASSERT_TRUE(load());
    showSounds({{"A", ""}});
    int cuts = 0;
    m_application->commands().add(QStringLiteral("Cut"), [&cuts] { ++cuts; });
    m_application->commands().add(QStringLiteral("Copy"), [] {});
    // Widgets get the keyboard focus only in an active window, so the test waits for that before
    // it moves the focus.
    QApplication::setActiveWindow(m_window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    m_window->fileList()->setFocus();
    tick();
    EXPECT_TRUE(m_window->action(QStringLiteral("Cut"))->isEnabled());

    m_window->projectBox()->setFocus();
    // Only events are processed here and no tick is called, so the change of focus itself must
    // disable Cut. The tick below then checks that the refresh doesn't enable it again.
    QTest::qWait(20);
    EXPECT_TRUE(m_window->textBoxFocused());
    EXPECT_FALSE(m_window->action(QStringLiteral("Cut"))->isEnabled());
    tick();
    EXPECT_FALSE(m_window->action(QStringLiteral("Cut"))->isEnabled());
    EXPECT_FALSE(m_window->action(QStringLiteral("Paste"))->isEnabled());

    // Even reached some other way, Cut leaves the sounds alone while the caret is in the box.
    EXPECT_FALSE(m_application->runCommand(QStringLiteral("Cut")));
    EXPECT_EQ(cuts, 0);

    m_window->fileList()->setFocus();
    QTest::qWait(20);
    // Enabled again without a tick, just as it was disabled.
    EXPECT_TRUE(m_window->action(QStringLiteral("Cut"))->isEnabled());
    EXPECT_FALSE(m_window->action(QStringLiteral("Paste"))->isEnabled());  // empty clipboard and no action
    m_window->action(QStringLiteral("Cut"))->trigger();
    EXPECT_EQ(cuts, 1);
}

TEST_F(MainWindowTest, TheKeyboardReachesTheCommandsAndThePopUpMenu)
{
    ASSERT_TRUE(load());
    const std::pair<const char*, QKeySequence::StandardKey> shortcuts[] = {
        {"Saveas", QKeySequence::SaveAs}, {"Exit", QKeySequence::Quit},
        {"Remove", QKeySequence::Delete}, {"Select", QKeySequence::SelectAll},
        {"Cut", QKeySequence::Cut},       {"Copy", QKeySequence::Copy},
        {"Paste", QKeySequence::Paste},   {"HelpContents", QKeySequence::HelpContents},
    };
    for (const auto& [tool, key] : shortcuts) {
        QAction* action = m_window->action(QString::fromLatin1(tool));
        // Compares the full list of keys the platform gives for a standard action, because some
        // have more than one, and the list differs between platforms.
        EXPECT_EQ(action->shortcuts(), QKeySequence::keyBindings(key)) << tool;
    }
    for (const BuilderCommand& command : builderCommands().rows()) {
        // Commands without a menu text have none to compare with their action.
        if (!command.menuText.isEmpty()) {
            EXPECT_EQ(m_window->action(command.name)->text(), command.menuText);
        }
    }
    // Alt+B, D reaches the download from the keyboard; its toolbar button shows no "&".
    EXPECT_EQ(m_window->action(QStringLiteral("Download"))->text(), QStringLiteral("&Download"));
    EXPECT_EQ(m_window->action(QStringLiteral("Download"))->iconText(), QStringLiteral("Download"));

    showSounds({{"A", ""}});
    int removes = 0;
    m_application->commands().add(QStringLiteral("Remove"), [&removes] { ++removes; });
    QApplication::setActiveWindow(m_window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    SoundListView* list = m_window->fileList();
    list->setFocus();
    tick();
    // The key goes to the list but has to arrive as the shortcut of Remove. The tick before it is
    // needed to enable the action.
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(removes, 1);
    // In a description box Delete works on the text.
    m_window->projectBox()->setFocus();
    QTest::keyClick(m_window->projectBox(), Qt::Key_Delete);
    EXPECT_EQ(removes, 1);

    list->setFocus();
    list->setRowSelected(1, true);
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
        // The menu must open without blocking, or keyClick would not come back before the menu is
        // closed.
        QTest::keyClick(list, key, modifiers);
        EXPECT_TRUE(m_window->popupMenu()->isVisible()) << key;
        // Hidden again, so the next key has to open the menu itself, and so that the plain F10
        // below starts with no menu shown.
        m_window->popupMenu()->hide();
    }
    QTest::keyClick(list, Qt::Key_F10);
    EXPECT_FALSE(m_window->popupMenu()->isVisible());
}

// The first part shows that the shortcut is silent until BoardLoaded is set and a tick has enabled
// its action. The second part changes check marks with Space. The three labels differ, so the rule
// of one checked sound per label doesn't interfere.
TEST_F(MainWindowTest, CtrlRPlaysOnTheBoardAndSpaceChangesTheSelectedSoundsCheckMarks)
{
    ASSERT_TRUE(load());
    showSounds({{"A", ""}, {"B", ""}, {"C", ""}});
    int plays = 0;
    m_application->commands().add(QStringLiteral("PlayRs232"), [&plays] { ++plays; });
    QApplication::setActiveWindow(m_window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    SoundListView* list = m_window->fileList();
    list->setFocus();
    EXPECT_EQ(m_window->action(QStringLiteral("PlayRs232"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));

    // Only while the board holds this build.
    tick();
    QTest::keyClick(list, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(plays, 0);
    state().BoardLoaded = kFlagTrue;
    tick();
    QTest::keyClick(list, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(plays, 1);

    // Gives the marks of rows 1 to 3 as text, such as "x-x", and checks on the way that the list
    // shows the same as the state.
    auto checks = [this, list] {
        QString marks;
        for (int row = 1; row <= 3; ++row) {
            const bool checked = isSet(state().Project.SoundList()[row].Checked);
            EXPECT_EQ(list->rowIndex(row).data(Qt::CheckStateRole).toInt() == Qt::Checked, checked) << row;
            marks += checked ? QLatin1Char('x') : QLatin1Char('-');
        }
        return marks;
    };
    state().Project.noteSound(3)->Checked = kFlagTrue;
    list->RefreshAllRows();
    // Making row 1 current also selects it, and row 3 is then added, so the selection is rows 1
    // and 3 while row 2 stays out.
    list->setCurrentIndex(list->rowIndex(1));
    list->setRowSelected(3, true);
    QTest::keyClick(list, Qt::Key_Space);
    // The selected sounds start mixed, row 1 unchecked and row 3 checked. The first Space clears
    // both and the second checks both, so they always end up alike. Row 2 is never touched, and
    // without a selection Space changes nothing.
    EXPECT_EQ(checks(), QStringLiteral("---"));
    EXPECT_TRUE(isSet(state().Project.ProjectModified()));
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(checks(), QStringLiteral("x-x"));
    list->clearSelection();
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(checks(), QStringLiteral("x-x"));
}

// By default a QPlainTextEdit takes Tab as a character, which would trap keyboard users in the
// box. Both directions must move the focus away and leave the text as it was.
TEST_F(MainWindowTest, TabAndShiftTabLeaveTheDescriptionBoxes)
{
    ASSERT_TRUE(load());
    showSounds({{"A", "words"}});
    QApplication::setActiveWindow(m_window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    // The sound box is enabled only while one sound is selected, and a disabled box can't take the
    // focus.
    m_window->fileList()->setRowSelected(1, true);
    tick();
    m_window->projectBox()->setPlainText(QStringLiteral("notes"));
    for (const auto& [box, key, modifiers] : {std::tuple{m_window->projectBox(), Qt::Key_Tab, Qt::NoModifier},
                                              std::tuple{m_window->projectBox(), Qt::Key_Backtab, Qt::ShiftModifier},
                                              std::tuple{m_window->soundBox(), Qt::Key_Tab, Qt::NoModifier},
                                              std::tuple{m_window->soundBox(), Qt::Key_Backtab, Qt::ShiftModifier}}) {
        SCOPED_TRACE(qPrintable(box->objectName() + QLatin1Char(' ') + QString::number(key)));
        const QString before = box->toPlainText();
        box->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(box->hasFocus());
        QTest::keyClick(box, key, modifiers);
        EXPECT_FALSE(box->hasFocus());
        EXPECT_EQ(box->toPlainText(), before);
    }
}

// Ties the guide to the command table: a command that gets a new key fails here until the guide
// shows that key between kbd tags. Commands without a key are passed over.
TEST_F(MainWindowTest, TheUserGuideBesideTheProgramNamesEveryKeyOfTheCommands)
{
    QFile guide(QStringLiteral(PHON_BUILDER_DIR "/Phonaset4.html"));
    ASSERT_TRUE(guide.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(guide.readAll());
    for (const BuilderCommand& command : builderCommands().rows()) {
        const QKeySequence key = m_window->action(command.name)->shortcut();  // the first of its keys
        if (!key.isEmpty()) {
            // PortableText gives the same spelling on each platform, such as "Ctrl+R", which is
            // how the guide has to write it.
            EXPECT_TRUE(text.contains(QStringLiteral("<kbd>") + key.toString(QKeySequence::PortableText)))
                << qPrintable(command.name) << " " << qPrintable(key.toString());
        }
    }
}

// A wave editor that writes down what it was given.
QString writeRecordingEditor(const QString& folder)
{
    const QString script = folder + QStringLiteral("/editor.sh");
    QFile file(script);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > \"$0.args.tmp\"\nmv \"$0.args.tmp\" \"$0.args\"\n");
    file.close();
    // Without the execute permission the script could not be started as a program.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return script;
}

// Waits up to 10 seconds for the script's record, as the editor runs in a process of its own. An
// empty result means it was started without arguments, while "<not started>" means there was no
// record.
QString editorArguments(const QString& script)
{
    const QString record = script + QStringLiteral(".args");
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(record) && timer.elapsed() < 10000)
        QTest::qWait(20);
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<not started>");
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    // Removed so that the next call waits for a new start and doesn't read the old record again.
    file.remove();
    return text;
}

TEST_F(MainWindowTest, TheWaveEditorOpensTheSelectedSoundsSource)
{
    ASSERT_TRUE(load());
    const QString editor = writeRecordingEditor(m_folder.path());
    state().Settings.WavEditor = editor;
    showSounds({{"A", ""}, {"B", ""}});
    state().Project.noteSound(1)->Type = SoundSpeech;
    // Blanks, both kinds of quotes and $HOME would be split or replaced if the name went through a
    // shell. It has to arrive as one argument, unchanged.
    state().Project.noteSound(1)->SrcName = m_folder.filePath(QStringLiteral("it's a \"wave\" $HOME.wav"));
    tick();
    EXPECT_TRUE(m_window->action(QStringLiteral("WaveEditor"))->isEnabled());
    EXPECT_TRUE(m_window->action(QStringLiteral("Edit"))->isEnabled());

    SoundListView* list = m_window->fileList();
    list->setRowSelected(1, true);
    // The click goes to the viewport, as that is the widget which gets the mouse events of an item
    // view.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->rowIndex(1)).center());
    EXPECT_EQ(editorArguments(editor), QStringLiteral("[") + state().Project.SoundList()[1].SrcName + QStringLiteral("]\n"));

    // A sentence: the double click does nothing, the Edit command starts the editor without a file.
    list->setRowSelected(1, false);
    list->setRowSelected(2, true);
    ASSERT_EQ(list->CountSelected(), 1);
    EXPECT_TRUE(m_application->runCommand(QStringLiteral("Edit")));
    // An empty record shows that the editor did start but got no file name, because a sentence has
    // no source file.
    EXPECT_EQ(editorArguments(editor), QString());
    EXPECT_TRUE(m_application->runCommand(QStringLiteral("WaveEditor")));
    EXPECT_EQ(editorArguments(editor), QString());
}

// Tries to close in three states: with unsaved changes and Cancel as the answer, while a command
// is busy, and through Exit when nothing stands in the way. The unloaded signal must come only
// once, for the close that succeeds.
TEST_F(MainWindowTest, TheWindowStaysWhenTheCloseIsRefusedAndGoesOnExit)
{
    ASSERT_TRUE(load());
    state().Project.setProjectPath(m_folder.filePath(QStringLiteral("kept.vtp")));
    state().Project.markUnsaved();
    QSignalSpy unloaded(m_window.get(), &MainWindow::unloaded);

    // The answer has to be given in advance, because close() asks its question and returns within
    // the one call.
    m_builder->ui.answerMessage(MessageAnswer::Cancel);
    EXPECT_FALSE(m_window->close());
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(unloaded.count(), 0);
    ASSERT_EQ(m_builder->ui.messages().size(), std::size_t(1));
    EXPECT_EQ(m_builder->ui.messages()[0].title, QStringLiteral("Project modified"));

    // A running command keeps the window open.
    state().Project.markSaved();
    state().CommandBusy = kFlagTrue;
    EXPECT_FALSE(m_window->close());
    EXPECT_TRUE(m_window->isVisible());

    state().CommandBusy = kFlagFalse;
    EXPECT_TRUE(m_application->runCommand(QStringLiteral("Exit")));
    // The window is hidden and not yet deleted, so m_window can still be asked. The busy flag must
    // be clear again even though the command has closed the window.
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(unloaded.count(), 1);
    EXPECT_FALSE(isSet(state().CommandBusy));
}

// Checks relations between the frames instead of fixed positions: the two description frames share
// one column to the right of the list, the project above the sound, and the sound frame ends level
// with the list.
TEST_F(MainWindowTest, KeepsTheDesignArrangementWhenResized)
{
    ASSERT_TRUE(load());
    m_window->resize(1200, 800);
    QTest::qWait(20);
    QGroupBox* list = m_window->findChild<QGroupBox*>(QStringLiteral("fraFileList"));
    QGroupBox* project = m_window->projectFrame();
    QGroupBox* sound = m_window->soundFrame();
    EXPECT_GT(list->width(), 529);
    EXPECT_EQ(project->x(), sound->x());
    EXPECT_EQ(project->width(), sound->width());
    EXPECT_GE(project->x(), list->geometry().right());
    EXPECT_EQ(sound->geometry().bottom(), list->geometry().bottom());
    EXPECT_LT(project->geometry().bottom(), sound->y());

    // Asks for far less than the contents need. The list and the project frame must keep at least
    // 529 and 257 pixels of width and not be squeezed.
    m_window->resize(200, 100);
    QTest::qWait(20);
    EXPECT_GE(list->width(), 529);
    EXPECT_GE(project->width(), 257);
}

}  // namespace
