#include "builder/document/BuilderState.h"
#include "builder/document/ProjectFile.h"
#include "builder/document/widgets/SoundListView.h"
#include "builder/window/BuilderApplication.h"
#include "builder/window/CommandTable.h"
#include "builder/window/settings/BuilderSettings.h"
#include "builder/window/widgets/MainWindow.h"
#include "support/BuilderTestPlaces.h"
#include "support/ScriptedUserInterface.h"
#include "support/ScriptedWindowDialogs.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QUuid>
#include <gtest/gtest.h>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using platform::MessageAnswer;

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_places = builderPlacesIn(m_folder);
        m_application = std::make_unique<BuilderApplication>(m_ui, m_dialogs, m_places);
        m_window = std::make_unique<MainWindow>(m_application->state());
        m_application->setView(*m_window);
        m_window->setApplication(m_application.get());
    }

    void TearDown() override
    {
        // Let the window go without asking about the project.
        state().ProjectModified = kFlagFalse;
        state().CommandBusy = kFlagFalse;
        m_window.reset();
        m_application.reset();
    }

    bool load(const QStringList& arguments = {})
    {
        return m_application->startUp(arguments, m_folder.path(), QUuid::createUuid().toString(QUuid::WithoutBraces));
    }

    QString writeProject(const QString& name, const QString& description)
    {
        const QString path = m_folder.filePath(name);
        const ProjectWriteResult written =
            WriteProjectFile(BuildSettings{}, SoundArray{}, InstrumentArray{}, description, path, state().VersionText);
        EXPECT_TRUE(written.ok()) << qPrintable(written.error);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(written.bytes);
        return path;
    }

    // Sounds put straight into the state, as an opened project has them.
    void showSounds(std::initializer_list<std::pair<const char*, const char*>> sounds)
    {
        state().ProjectPath = m_folder.filePath(QStringLiteral("p.vtp"));
        state().SoundList.clear();
        int handle = 0;
        for (const auto& [label, comment] : sounds) {
            SoundEntry sound;
            sound.Handle = ++handle;
            sound.Type = SoundSentence;
            sound.LabelName = QString::fromLatin1(label);
            sound.Comment = QString::fromLatin1(comment);
            state().SoundList.append(sound);
        }
        m_window->rebuildSoundList();
        state().ProjectModified = kFlagFalse;
        state().BuildOutOfDate = kFlagFalse;
    }

    void tick() { m_application->refresh(); }

    QTemporaryDir m_folder;
    SettingsPlaces m_places;
    BuilderState& state() { return m_application->state(); }
    platform::ScriptedUserInterface m_ui;
    ScriptedWindowDialogs m_dialogs;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<BuilderApplication> m_application;
};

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
    EXPECT_EQ(m_window->fileList()->headerItem()->text(SoundListView::SizeColumn), QStringLiteral("Encoded Size"));
    EXPECT_EQ(m_window->fileList()->rowCount(), 1);  // the blank row

    tick();
    EXPECT_FALSE(m_window->action(QStringLiteral("Save"))->isEnabled());
    EXPECT_FALSE(m_window->projectFrame()->isEnabled());
    EXPECT_FALSE(m_window->soundFrame()->isEnabled());
    EXPECT_TRUE(m_window->action(QStringLiteral("New"))->isEnabled());
    EXPECT_TRUE(m_window->action(QStringLiteral("Exit"))->isEnabled());
}

TEST_F(MainWindowTest, EveryToolIsOneActionSharedByAllItsPlaces)
{
    ASSERT_TRUE(load());
    auto checkBand = [this](const QList<QAction*>& actions, const QStringList& tools, const QString& band) {
        QStringList shown;
        for (QAction* action : actions) {
            if (action->isSeparator()) {
                shown << kSeparator;
                continue;
            }
            shown << action->objectName();
            EXPECT_EQ(action, m_window->action(action->objectName())) << qPrintable(band);
        }
        EXPECT_EQ(shown, tools) << qPrintable(band);
    };
    for (const CommandBand& band : menuBands()) {
        QMenu* menu = m_window->menuBar()->findChild<QMenu*>(band.name);
        ASSERT_NE(menu, nullptr) << qPrintable(band.name);
        EXPECT_EQ(menu->title(), band.title);
        checkBand(menu->actions(), band.tools, band.name);
    }
    QToolBar* toolbar = m_window->findChild<QToolBar*>(QStringLiteral("tbMain"));
    ASSERT_NE(toolbar, nullptr);
    checkBand(toolbar->actions(), toolbarBand().tools, QStringLiteral("tbMain"));
    checkBand(m_window->popupMenu()->actions(), popupBand().tools, QStringLiteral("miPopup"));

    for (const CommandInfo& command : commandTable()) {
        QAction* action = m_window->action(command.name);
        ASSERT_NE(action, nullptr) << qPrintable(command.name);
        EXPECT_EQ(action->objectName(), command.name);
    }
    EXPECT_EQ(m_window->action(QStringLiteral("Add"))->iconText(), QStringLiteral("Add Wave file"));
    EXPECT_EQ(m_window->action(QStringLiteral("Save"))->statusTip(), QStringLiteral("Save current project"));
    for (int n = 1; n <= 5; ++n)
        EXPECT_FALSE(m_window->action(QStringLiteral("FileList%1").arg(n))->isVisible());

    // Disabling in one place disables every place.
    state().ProjectPath = m_folder.filePath(QStringLiteral("x.vtp"));
    tick();
    QAction* save = m_window->action(QStringLiteral("Save"));
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(toolbar->widgetForAction(save)->isEnabled());
}

TEST_F(MainWindowTest, CommandsWithoutTheirActionsYetStayDisabled)
{
    ASSERT_TRUE(load());
    state().ProjectPath = m_folder.filePath(QStringLiteral("x.vtp"));
    state().BuildOutOfDate = kFlagFalse;
    tick();
    for (const char* name : {"Cut", "SyncAuto", "Properties"})
        EXPECT_FALSE(m_window->action(QString::fromLatin1(name))->isEnabled()) << name;
    // The commands of the build and the board are wired.
    for (const char* name : {"Build", "Download"})
        EXPECT_TRUE(m_window->action(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_FALSE(m_application->runCommand(QStringLiteral("SyncAuto")));

    // Once a command's action is wired, the tick enables it.
    int downloads = 0;
    ASSERT_TRUE(m_application->commands().add(QStringLiteral("Download"), [&downloads] { ++downloads; }));
    tick();
    EXPECT_TRUE(m_window->action(QStringLiteral("Download"))->isEnabled());
    m_window->action(QStringLiteral("Download"))->trigger();
    EXPECT_EQ(downloads, 1);
}

TEST_F(MainWindowTest, AClickWhileACommandRunsIsDropped)
{
    ASSERT_TRUE(load());
    state().ProjectPath = m_folder.filePath(QStringLiteral("x.vtp"));
    int compresses = 0;
    int builds = 0;
    m_application->commands().add(QStringLiteral("Build"), [&] { ++builds; });
    m_application->commands().add(QStringLiteral("Compress"), [&] {
        ++compresses;
        // The batch yields; the user clicks the toolbar's Build and a view tool meanwhile.
        m_window->action(QStringLiteral("Build"))->trigger();
        m_window->action(QStringLiteral("ViewRate"))->trigger();
        QTest::qWait(50);
    });
    tick();
    m_window->action(QStringLiteral("Compress"))->trigger();
    QTest::qWait(50);
    EXPECT_EQ(compresses, 1);
    EXPECT_EQ(builds, 0);
    EXPECT_TRUE(m_window->action(QStringLiteral("ViewSize"))->isChecked());
    EXPECT_FALSE(m_window->action(QStringLiteral("ViewRate"))->isChecked());
    EXPECT_FALSE(isSet(state().CommandBusy));

    // A view tool clicked when idle switches the fifth column.
    m_window->action(QStringLiteral("ViewDuration"))->trigger();
    EXPECT_TRUE(m_window->action(QStringLiteral("ViewDuration"))->isChecked());
    EXPECT_FALSE(m_window->action(QStringLiteral("ViewSize"))->isChecked());
    EXPECT_EQ(m_window->fileList()->headerItem()->text(SoundListView::SizeColumn), QStringLiteral("Duration"));
    m_window->action(QStringLiteral("ViewRate"))->trigger();
    EXPECT_EQ(m_window->fileList()->headerItem()->text(SoundListView::SizeColumn), QStringLiteral("Bit Rate"));
}

TEST_F(MainWindowTest, AnOpenedProjectIsShownAndItsDescriptionEdited)
{
    state().VersionText = QStringLiteral("Phonaset 4 (%1.%2.%3) 2026 Vexmoor")
                              .arg(PHON_VERSION_MAJOR)
                              .arg(PHON_VERSION_MINOR)
                              .arg(PHON_VERSION_PATCH);
    writeProject(QStringLiteral("Demo Talk.VTP"), QStringLiteral("About the demo"));
    ASSERT_TRUE(load({QStringLiteral("\"Demo Talk.VTP\"")}));
    EXPECT_EQ(m_window->projectBox()->toPlainText(), QStringLiteral("About the demo"));
    EXPECT_FALSE(isSet(state().ProjectModified));
    tick();
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Vexmoor Phonaset 4 - Demo Talk.VTP"));
    EXPECT_TRUE(m_window->projectFrame()->isEnabled());
    EXPECT_TRUE(m_window->action(QStringLiteral("Save"))->isEnabled());

    // Editing the description marks the project within one tick.
    m_window->projectBox()->appendPlainText(QStringLiteral("more"));
    tick();
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Vexmoor Phonaset 4 - Demo Talk.VTP*"));
    EXPECT_EQ(state().ProjectDescription, QStringLiteral("About the demo\r\nmore"));
}

TEST_F(MainWindowTest, CtrlAloneWithUpOrDownMovesTheSelection)
{
    ASSERT_TRUE(load());
    showSounds({{"A", ""}, {"B", ""}});
    QList<int> moves;
    m_application->setSelectionMover([&moves](int direction) { moves << direction; });
    SoundListView* list = m_window->fileList();

    QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(moves, (QList<int>{-1, 1}));

    // Not while a command runs: it may hold indexes into the list.
    state().CommandBusy = kFlagTrue;
    QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(moves, (QList<int>{-1, 1}));
}

TEST_F(MainWindowTest, ACheckBoxClickKeepsOneSoundPerLabelAndWaitsForARunningCommand)
{
    ASSERT_TRUE(load());
    showSounds({{"HELLO", ""}, {"HELLO", ""}, {"BYE", ""}});
    state().SoundList[1].Checked = kFlagTrue;
    m_window->fileList()->RefreshAllRows();
    QTreeWidgetItem* first = m_window->fileList()->rowItem(1);
    QTreeWidgetItem* second = m_window->fileList()->rowItem(2);

    state().CommandBusy = kFlagTrue;
    second->setCheckState(0, Qt::Checked);
    EXPECT_FALSE(isSet(state().SoundList[2].Checked));
    EXPECT_EQ(second->checkState(0), Qt::Unchecked);  // the box went back
    EXPECT_FALSE(isSet(state().ProjectModified));

    state().CommandBusy = kFlagFalse;
    second->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(isSet(state().SoundList[2].Checked));
    EXPECT_FALSE(isSet(state().SoundList[1].Checked));
    EXPECT_EQ(first->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(isSet(state().ProjectModified));
    EXPECT_TRUE(isSet(state().BuildOutOfDate));
}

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
    EXPECT_FALSE(isSet(state().ProjectModified));  // the program's own text is not an edit

    m_window->soundBox()->appendPlainText(QStringLiteral("more"));
    EXPECT_EQ(state().SoundList[1].Comment, QStringLiteral("first\r\nline\r\nmore"));
    EXPECT_TRUE(isSet(state().ProjectModified));
    EXPECT_EQ(state().SoundList[2].Comment, QStringLiteral("second"));

    list->setRowSelected(2, true);
    tick();
    EXPECT_TRUE(m_window->soundBox()->toPlainText().isEmpty());
    EXPECT_FALSE(m_window->soundFrame()->isEnabled());
    EXPECT_EQ(state().SoundList[1].Comment, QStringLiteral("first\r\nline\r\nmore"));
    EXPECT_EQ(state().SoundList[2].Comment, QStringLiteral("second"));
}

TEST_F(MainWindowTest, ShowingATextTheBoxCannotHoldAsItIsChangesNothing)
{
    ASSERT_TRUE(load());
    const QString comment = QStringLiteral("no\u00a0break\nlone line feed\rlone return");
    showSounds({{"A", ""}});
    state().SoundList[1].Comment = comment;
    m_window->fileList()->setRowSelected(1, true);
    tick();
    EXPECT_EQ(state().SoundList[1].Comment, comment);
    EXPECT_FALSE(isSet(state().ProjectModified));

    // The project box as the File commands fill it: the stored text first, then the box.
    const QString description = QStringLiteral("Project\u00a0X\nsecond line");
    state().ProjectDescription = description;
    m_window->showProjectDescription(description);
    EXPECT_EQ(state().ProjectDescription, description);

    // An edit by the user still takes the box's text.
    m_window->soundBox()->appendPlainText(QStringLiteral("more"));
    EXPECT_TRUE(state().SoundList[1].Comment.startsWith(QStringLiteral("no\u00a0break")));
    EXPECT_TRUE(state().SoundList[1].Comment.endsWith(QStringLiteral("\r\nmore")));
    EXPECT_TRUE(isSet(state().ProjectModified));
}

TEST_F(MainWindowTest, TheKeyboardWorksOnTheTextWhileADescriptionBoxHasTheFocus)
{
    ASSERT_TRUE(load());
    showSounds({{"A", ""}});
    int cuts = 0;
    m_application->commands().add(QStringLiteral("Cut"), [&cuts] { ++cuts; });
    m_application->commands().add(QStringLiteral("Copy"), [] {});
    QApplication::setActiveWindow(m_window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    m_window->fileList()->setFocus();
    tick();
    EXPECT_TRUE(m_window->action(QStringLiteral("Cut"))->isEnabled());

    m_window->projectBox()->setFocus();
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
    EXPECT_TRUE(m_window->action(QStringLiteral("Cut"))->isEnabled());
    EXPECT_FALSE(m_window->action(QStringLiteral("Paste"))->isEnabled());  // empty clipboard and no action
    m_window->action(QStringLiteral("Cut"))->trigger();
    EXPECT_EQ(cuts, 1);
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
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return script;
}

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
    file.remove();
    return text;
}

TEST_F(MainWindowTest, TheWaveEditorOpensTheSelectedSoundsSource)
{
    ASSERT_TRUE(load());
    const QString editor = writeRecordingEditor(m_folder.path());
    state().Settings.WavEditor = editor;
    showSounds({{"A", ""}, {"B", ""}});
    state().SoundList[1].Type = SoundSpeech;
    state().SoundList[1].SrcName = m_folder.filePath(QStringLiteral("it's a \"wave\" $HOME.wav"));
    tick();
    EXPECT_TRUE(m_window->action(QStringLiteral("WaveEditor"))->isEnabled());
    EXPECT_TRUE(m_window->action(QStringLiteral("Edit"))->isEnabled());

    SoundListView* list = m_window->fileList();
    list->setRowSelected(1, true);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->rowItem(1)).center());
    EXPECT_EQ(editorArguments(editor), QStringLiteral("[") + state().SoundList[1].SrcName + QStringLiteral("]\n"));

    // A sentence: the double click does nothing, the Edit command starts the editor without a file.
    list->setRowSelected(1, false);
    list->setRowSelected(2, true);
    ASSERT_EQ(list->CountSelected(), 1);
    EXPECT_TRUE(m_application->runCommand(QStringLiteral("Edit")));
    EXPECT_EQ(editorArguments(editor), QString());
    EXPECT_TRUE(m_application->runCommand(QStringLiteral("WaveEditor")));
    EXPECT_EQ(editorArguments(editor), QString());
}

TEST_F(MainWindowTest, TheWindowStaysWhenTheCloseIsRefusedAndGoesOnExit)
{
    ASSERT_TRUE(load());
    state().ProjectPath = m_folder.filePath(QStringLiteral("kept.vtp"));
    state().ProjectModified = kFlagTrue;
    QSignalSpy unloaded(m_window.get(), &MainWindow::unloaded);

    m_ui.answerMessage(MessageAnswer::Cancel);
    EXPECT_FALSE(m_window->close());
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(unloaded.count(), 0);
    ASSERT_EQ(m_ui.messages().size(), std::size_t(1));
    EXPECT_EQ(m_ui.messages()[0].title, QStringLiteral("Project modified"));

    // A running command keeps the window open.
    state().ProjectModified = kFlagFalse;
    state().CommandBusy = kFlagTrue;
    EXPECT_FALSE(m_window->close());
    EXPECT_TRUE(m_window->isVisible());

    state().CommandBusy = kFlagFalse;
    EXPECT_TRUE(m_application->runCommand(QStringLiteral("Exit")));
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(unloaded.count(), 1);
    EXPECT_FALSE(isSet(state().CommandBusy));
}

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

    m_window->resize(200, 100);
    QTest::qWait(20);
    EXPECT_GE(list->width(), 529);
    EXPECT_GE(project->width(), 257);
}

}  // namespace
