/*
 * Exercises the start-up loop and the main window with no module attached; ports and translations
 * are plain files that the fixture places under its own paths. The loop tests pass a callback in
 * place of a window run, so the exit code alone decides whether the loop goes round again. The
 * window tests share one settings object, prepared in SetUp, and each builds its own window from
 * it. A choice made in the window is checked wherever it has to agree: in the box, in the menu, in
 * the settings object and in the stored setting.
 */
#include "manager/app/AppFixture.h"
#include "manager/app/ApplicationLoop.h"
#include "manager/widgets/MainFrame.h"
#include "manager/widgets/VoiceCommandView.h"
#include "manager/widgets/VoiceGroupsView.h"
#include "support/Files.h"
#include "support/FullDisk.h"
#include "support/TestMainFrame.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <vector>

namespace {

using StartUpTest = AppFolderTest;

TEST_F(StartUpTest, ALanguageExitCodeBuildsTheWindowAgainInThatLanguage)
{
    ASSERT_TRUE(addTranslation("parlex-gui-1031.qm"));
    ASSERT_TRUE(write(path("parlex-gui-1040.qm"), "broken"));
    addPort("ttyV1");
    CAppSettings settings(programPath());

    // Each run of the window: the language in use, its File menu text, and the code it ends with.
    const std::vector<int> codes = {QUIT_CODE_LANGUAGE_BASE + 1, QUIT_CODE_LANGUAGE_BASE + 2,
                                    QUIT_CODE_LANGUAGE_BASE + 0, 0};
    std::vector<int> indexes;
    std::vector<QString> fileMenus;
    // The callback relies on code 0, the fourth and last entry, to end the loop; a fifth run would
    // index past the end of codes. Traced: index 0 returns base + 1, index 1 returns base + 2,
    // index 1 again returns base + 0, and index 0 returns 0.
    size_t run = 0;
    const int result = RunApplicationLoop(settings, [&] {
        indexes.push_back(settings.GetUILanguageIndex());
        // The index alone would not prove that a translation is in force, so the text is looked up
        // during the run as well.
        fileMenus.push_back(translated("&File"));
        return codes[run++];
    });

    EXPECT_EQ(result, 0);
    // English, German, German again (the broken file does not load), English.
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 1, 0}));
    EXPECT_EQ(fileMenus, (std::vector<QString>{"&File", "&Datei", "&Datei", "&File"}));
    // What is stored is the language's number, not its index: index 0 is kept as 1033, just as
    // German goes by the 1031 in its file name.
    EXPECT_EQ(setting(kLangIdKey), "1033");
    // The ports were listed and the current one chosen before the first window.
    EXPECT_TRUE(settings.Ports().contains(path("ttyV1")));
    EXPECT_FALSE(settings.GetComPort().isEmpty());
}

TEST_F(StartUpTest, AnyOtherExitCodeEndsTheProgram)
{
    CAppSettings settings(programPath());
    int runs = 0;
    // The comma operator counts the run first and then yields the exit code, so runs also shows
    // that the loop did not call again.
    EXPECT_EQ(RunApplicationLoop(settings, [&] { return ++runs, 1; }), 1);
    EXPECT_EQ(runs, 1);
    // A negative code is handed back unchanged too and is not mistaken for a language choice.
    EXPECT_EQ(RunApplicationLoop(settings, [&] { return ++runs, -5; }), -5);
}

// Prepares settings but no window, because several tests change the port or the language before
// the window reads them.
class MainFrameTest : public AppFolderTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, since the translation and the ports are then added
        // through it.
        AppFolderTest::SetUp();
        ASSERT_TRUE(addTranslation("parlex-gui-1031.qm"));
        addPort("ttyV10");
        addPort("ttyV2");
        settings = std::make_unique<CAppSettings>(programPath());
        // The order matters: the languages have to be found before the stored one can be applied,
        // and the port files exist before EnumPorts lists them.
        settings->LoadUILanguages();
        settings->ApplyUILanguageSetting();
        settings->EnumPorts();
    }

    // QList::value gives null for an empty menu bar instead of asserting as an index would.
    QAction* fileMenu(CMainFrame& frame) { return frame.menuBar()->actions().value(0); }

    // Belongs to the fixture, so it outlives the windows, which are locals of the tests and work
    // on it by reference.
    std::unique_ptr<CAppSettings> settings;
};

TEST_F(MainFrameTest, ListsThePortsAndStoresTheChosenOne)
{
    // The port is written straight to the stored settings, so LoadComPort has to pick it up from
    // there.
    writeSetting(kComPortKey, path("ttyV10"));
    settings->LoadComPort();
    TestMainFrame window(*settings);
    CMainFrame& frame = *window;
    QComboBox* box = frame.portBox();
    const QStringList& ports = settings->Ports();
    ASSERT_EQ(box->count(), ports.size());
    ASSERT_EQ(frame.portMenu()->actions().size(), ports.size());
    EXPECT_EQ(box->currentText(), path("ttyV10"));
    const int v2 = ports.indexOf(path("ttyV2"));
    const int v10 = ports.indexOf(path("ttyV10"));
    // Numbers in port names count as numbers: a plain text comparison would put ttyV10 before
    // ttyV2, because '1' sorts before '2'.
    EXPECT_EQ(v10, v2 + 1);
    EXPECT_TRUE(frame.portMenu()->actions()[v10]->isChecked());

    // From the port box.
    frame.show();
    box->setFocus();
    box->setCurrentIndex(v2);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
    // emits it by hand.
    Q_EMIT box->activated(v2);
    EXPECT_EQ(settings->GetComPort(), path("ttyV2"));
    EXPECT_EQ(setting(kComPortKey), path("ttyV2"));
    EXPECT_TRUE(frame.portMenu()->actions()[v2]->isChecked());

    // From the Port menu.
    frame.portMenu()->actions()[v10]->trigger();
    EXPECT_EQ(settings->GetComPort(), path("ttyV10"));
    EXPECT_EQ(setting(kComPortKey), path("ttyV10"));
    // The choice also travels back from the menu to the box.
    EXPECT_EQ(box->currentIndex(), v10);
}

// A settings file on a full disk cannot keep the chosen port: the choice holds for this run, the box says
// why, and the file stays as it was.
TEST_F(MainFrameTest, APortChosenOnAFullDiskIsToldAndStillTaken)
{
    SCOPED_TRACE(ScopedFullDisk::road());
    ScopedFullDisk disk;
    ASSERT_TRUE(disk.error().isEmpty()) << disk.error().toStdString();
    const QString file = disk.path() + QStringLiteral("/parlex-gui.ini");
    CAppSettings onDisk(programPath(), file);
    onDisk.EnumPorts();
    // Stored while there is still room, so that the file exists with known content to compare
    // after the failed write.
    ASSERT_TRUE(onDisk.SetComPort(path("ttyV10")));
    const QByteArray before = FileBytes(file);
    ASSERT_TRUE(disk.fill()) << disk.error().toStdString();

    // Declared before the window, so that both are destroyed after it.
    platform::ScriptedUserInterface ui;
    ScriptedManagerDialogs dialogs;
    TestMainFrame window(onDisk, {}, ui, dialogs);
    const int v2 = onDisk.Ports().indexOf(path("ttyV2"));
    window->portMenu()->actions()[v2]->trigger();
    EXPECT_EQ(onDisk.GetComPort(), path("ttyV2"));
    const auto boxes = ui.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].text, QStringLiteral("The port could not be kept in the settings file.\n\nCannot write %1: No "
                                            "space left on device")
                                 .arg(file));
    EXPECT_EQ(FileBytes(file), before);
    // The failed write may not leave a second file, such as a partial copy, beside the settings
    // file.
    EXPECT_EQ(EveryFileIn(disk.path()), QStringList{QStringLiteral("parlex-gui.ini")});
}

TEST_F(MainFrameTest, ARescanKeepsTheCurrentPortSelected)
{
    ASSERT_TRUE(settings->SetComPort(path("ttyV2")));
    TestMainFrame window(*settings);
    CMainFrame& frame = *window;
    // ttyV1 sorts before ttyV2 and so moves the current port one place down. The selection has to
    // follow the port's name; keeping the old index would select a different port.
    addPort("ttyV1");
    frame.RescanPorts();
    EXPECT_GE(frame.portBox()->findText(path("ttyV1")), 0);
    EXPECT_EQ(frame.portBox()->count(), frame.portMenu()->actions().size());
    EXPECT_EQ(frame.portBox()->currentText(), path("ttyV2"));
    EXPECT_TRUE(frame.portMenu()->actions()[frame.portBox()->currentIndex()]->isChecked());
}

TEST_F(MainFrameTest, ThePortBoxSelectsExactlyTheCurrentPort)
{
    // Only a longer name that begins with the current one is listed: nothing is selected.
    ASSERT_TRUE(settings->SetComPort(path("ttyV1")));
    TestMainFrame window(*settings);
    CMainFrame& frame = *window;
    // Makes sure the longer name is really listed; with an empty list the checks below would pass
    // without testing the match.
    ASSERT_GE(frame.portBox()->findText(path("ttyV10")), 0);
    // For a combo box, -1 means that no entry is selected. A match by prefix would have taken
    // ttyV10 for ttyV1.
    EXPECT_EQ(frame.portBox()->currentIndex(), -1);
    for (QAction* action : frame.portMenu()->actions())
        EXPECT_FALSE(action->isChecked()) << action->text().toStdString();
}

TEST_F(MainFrameTest, APortThatAppearsIsListedAfterTheWatchersDelay)
{
    // The program's watcher waits a second (the port watcher's own test times that); a shorter wait
    // here, which a timer may end a little early.
    constexpr int kDelayMs = 200;
    // The port is only named here; its file, which makes it appear, is written once the window is
    // up.
    namePort("ttyV3");
    ASSERT_TRUE(settings->SetComPort(path("ttyV2")));
    TestMainFrame window(*settings, {}, kDelayMs);
    CMainFrame& frame = *window;
    ASSERT_EQ(frame.portBox()->findText(path("ttyV3")), -1);

    ASSERT_TRUE(write(path("ttyV3"), {}));
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.portBox()->findText(path("ttyV3")) >= 0; }, 10000));
    // The lower bound is 200 * 9 / 10 = 180 ms. The slack covers an early timer and the moment
    // between writing the file and starting the clock. The 10 s above are only a limit for slow
    // machines.
    EXPECT_GE(clock.elapsed(), kDelayMs * 9 / 10);
    EXPECT_EQ(frame.portMenu()->actions().size(), frame.portBox()->count());
    EXPECT_EQ(frame.portBox()->currentText(), path("ttyV2"));
}

TEST_F(MainFrameTest, ChoosingALanguageClosesTheWindowWithItsCode)
{
    TestMainFrame window(*settings);
    CMainFrame& frame = *window;
    QMenu* languages = frame.languageMenu();
    // English needs no translation file; the one file added in SetUp supplies the second entry.
    ASSERT_EQ(languages->actions().size(), 2);
    EXPECT_EQ(languages->actions()[0]->text(), "English");
    EXPECT_EQ(languages->actions()[1]->text(), "German");
    EXPECT_TRUE(languages->actions()[0]->isChecked());

    QSignalSpy closed(&frame, &CMainFrame::closed);
    frame.show();
    languages->actions()[1]->trigger();
    // Asserted rather than expected, because the next line indexes the first recorded signal.
    ASSERT_EQ(closed.count(), 1);
    // The menu position is added to the base, which is the form of code that RunApplicationLoop
    // turns back into a language index.
    EXPECT_EQ(closed[0][0].toInt(), QUIT_CODE_LANGUAGE_BASE + 1);
    EXPECT_FALSE(frame.isVisible());
}

TEST_F(MainFrameTest, ClosingTheWindowEndsTheProgramNormally)
{
    TestMainFrame window(*settings);
    CMainFrame& frame = *window;
    QSignalSpy closed(&frame, &CMainFrame::closed);
    frame.show();
    frame.close();
    ASSERT_EQ(closed.count(), 1);
    // Code 0 names no language, so the start-up loop ends with it instead of building another
    // window.
    EXPECT_EQ(closed[0][0].toInt(), 0);
}

TEST_F(MainFrameTest, AtItsFirstSizeTheToolbarShowsEveryCommandWithItsPicture)
{
    TestMainFrame window(*settings);
    CMainFrame& frame = *window;
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // 672 x 512, wider only where the lists' columns need it (the fonts here are wider than those the size
    // was made for); the toolbar fits the narrowest.
    EXPECT_GE(frame.width(), 672);
    EXPECT_EQ(frame.height(), 512);
    frame.resize(672, 512);
    // A window system may apply a resize later, so the toolbar is examined only once the new width
    // is in place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.width() == 672; }));
    auto* bar = frame.findChild<QToolBar*>(kToolBarBand);
    ASSERT_NE(bar, nullptr);
    int commands = 0;
    for (QAction* action : bar->actions()) {
        if (action->isSeparator())
            continue;
        QWidget* shown = bar->widgetForAction(action);
        ASSERT_NE(shown, nullptr) << action->objectName().toStdString();
        EXPECT_TRUE(shown->isVisible()) << action->objectName().toStdString() << " hides behind the extension";
        // Tools outside the command table only have to be visible; a picture and a tip are
        // required of commands alone.
        if (managerCommandTable().contains(action->objectName())) {
            ++commands;
            EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
            EXPECT_FALSE(action->toolTip().isEmpty()) << action->objectName().toStdString();
        }
    }
    // The exact count keeps the loop from passing on a toolbar that has lost some of its commands.
    EXPECT_EQ(commands, 14);
    EXPECT_TRUE(frame.progressBar()->isVisible());
    // Qt's extension button ("››") appears only for tools that do not fit.
    for (auto* button : bar->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        EXPECT_FALSE(button->isVisible());
}

TEST_F(MainFrameTest, AtItsFirstSizeTheWindowShowsEveryColumnOfBothListsInEachLanguage)
{
    const auto columnsWidth = [](const QTreeWidget* list) {
        int width = 0;
        for (int column = 0; column < list->columnCount(); ++column)
            width += list->columnWidth(column);
        return width;
    };
    for (int language : {0, 1}) {
        SCOPED_TRACE(settings->Languages()[language].name.toStdString());
        // The language is set before the window is built, since a window takes its texts when it
        // is created.
        ASSERT_TRUE(settings->SetUILanguage(language));
        TestMainFrame window(*settings);
        window->show();
        window->groupView()->setCurrentItem(window->groupView()->topLevelItem(1));  // with Trained and Conflict
        ASSERT_EQ(window->commandView()->columnCount(), 5);
        QCoreApplication::processEvents();  // the layout is in place
        // The viewport is the area left inside the frame and scroll bars, so a sum within its
        // width means no column is cut off. The casts give both pointers one type, which a braced
        // list in a range-for needs.
        for (const QTreeWidget* list : {static_cast<const QTreeWidget*>(window->groupView()),
                                        static_cast<const QTreeWidget*>(window->commandView())})
            EXPECT_LE(columnsWidth(list), list->viewport()->width()) << list->objectName().toStdString();
    }
    // Back to English, because installed translators belong to the application and could carry
    // over into later tests.
    ASSERT_TRUE(settings->SetUILanguage(0));
}

TEST_F(MainFrameTest, TheProgressBarLooksIdleBeforeTheFirstConnection)
{
    TestMainFrame window(*settings);
    window->show();
    QCoreApplication::processEvents();  // whatever the bar was sent has arrived
    const QProgressBar* bar = window->progressBar();
    // A QProgressBar that was never set or was reset holds a value below its minimum, and at the
    // minimum it is just as empty, so both count as idle.
    EXPECT_LE(bar->value(), bar->minimum()) << bar->value() << " of " << bar->maximum();
}

TEST_F(MainFrameTest, TheStatusBarFallsBackToReady)
{
    TestMainFrame window(*settings);
    CMainFrame& frame = *window;
    EXPECT_EQ(frame.statusBar()->currentMessage(), "Ready");
    // As hovering a menu item with a status tip and then leaving it does.
    QStatusTipEvent tip(QStringLiteral("Change user interface language"));
    // sendEvent delivers the event before it returns, so the message can be checked at once.
    QCoreApplication::sendEvent(&frame, &tip);
    EXPECT_EQ(frame.statusBar()->currentMessage(), "Change user interface language");
    // The braces are needed: with parentheses this line would declare a function. The empty tip is
    // what Qt sends when the pointer leaves an item.
    QStatusTipEvent none{QString()};
    QCoreApplication::sendEvent(&frame, &none);
    EXPECT_EQ(frame.statusBar()->currentMessage(), "Ready");
}

TEST_F(MainFrameTest, ANewWindowShowsTheNewLanguage)
{
    {
        // The inner block destroys the English window before the language changes.
        TestMainFrame englishWindow(*settings);
        CMainFrame& english = *englishWindow;
        EXPECT_EQ(fileMenu(english)->text(), "&File");
        EXPECT_TRUE(english.windowTitle().startsWith("Parlex GUI - v"));
    }
    ASSERT_TRUE(settings->SetUILanguage(1));
    TestMainFrame germanWindow(*settings);
    CMainFrame& german = *germanWindow;
    EXPECT_EQ(fileMenu(german)->text(), "&Datei");
    EXPECT_EQ(german.languageMenu()->title(), "&Sprache");
    // The command table's texts are translated as well.
    EXPECT_EQ(german.command("exit")->text(), "&Beenden");
    EXPECT_TRUE(german.languageMenu()->actions()[1]->isChecked());
    ASSERT_TRUE(settings->SetUILanguage(0));
}

}  // namespace
