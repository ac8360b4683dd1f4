// The German user interface: the translation file has a finished translation for every text lupdate finds in
// the code, and every window, menu and dialog of the program shows no English text that has a German one.
// The language restart keeps the window where it was.

#include "manager/app/AppFixture.h"
#include "manager/app/ApplicationLoop.h"
#include "manager/app/ManagerApplication.h"
#include "manager/app/VersionInfo.h"
#include "manager/model/CProgramData.h"
#include "manager/widgets/MainFrame.h"
#include "manager/widgets/ManagerDialogs.h"
#include "manager/widgets/SoundTableDlg.h"
#include "manager/widgets/VoiceCommandView.h"
#include "manager/widgets/VoiceGroupsView.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestMainFrame.h"
#include "support/Watchdog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QXmlStreamReader>

#include <functional>

namespace {

// Checks the German translation from two ends. The first test lets lupdate bring a copy of the
// translation file up to date and wants each entry finished. The fixture then turns the file's
// English texts into patterns, collects the texts of live windows and dialogs, and fails for each
// line that matches one. The remaining tests measure buttons that carry German texts and switch
// the language in a running application loop. The fixture's SetUp selects language 1 before a test
// makes its windows, because texts are translated as the windows are built.
const QString kTranslationFile = QStringLiteral(PHON_SOURCE_DIR "/manager/translations/parlex-gui-1031.ts");

// One entry of the translation file, with the name of the context it stands under.
struct Message {
    QString context;
    QString source;
    QString translation;
    QString type;  // "unfinished", "vanished", ... or empty
};

// Reads the file as a stream. A context's name comes before its messages and is kept for each of
// them, and a message is added when its translation element is reached, so an entry without that
// element is left out. A file that can't be opened gives an empty list, and an XML error ends the
// list early; callers check the size so that neither passes for a complete file.
std::vector<Message> readMessages(const QString& file)
{
    std::vector<Message> messages;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&in);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"message") {
            // Starts afresh, so that no source or type of the message before is carried over.
            message = Message{context, {}, {}, {}};
        } else if (xml.name() == u"source") {
            message.source = xml.readElementText();
        } else if (xml.name() == u"translation") {
            // The attributes belong to the start tag and must be taken before readElementText
            // moves the reader on to the end tag.
            message.type = xml.attributes().value(QStringLiteral("type")).toString();
            message.translation = xml.readElementText();
            messages.push_back(message);
        }
    }
    return messages;
}

// The English of Qt's own buttons, file dialog labels and tips (without "&"); "OK" is German too, and
// "Back" and "Forward" are words of the module's word sets.
const char* const kQtStockTexts[] = {"Yes",          "No",         "Cancel",         "Open",
                                     "Save",         "Abort",      "Retry",          "Ignore",
                                     "Look in:",     "File name:", "Files of type:", "Parent Directory",
                                     "Create New Folder", "List View", "Detail View"};

QString describe(const Message& message) { return message.context + ": \"" + message.source + "\""; }

// lupdate marks a text it finds new in the code as unfinished, and an entry whose text has left
// the code as vanished or obsolete. An empty type therefore shows that code and translation file
// agree in both directions.
TEST(GermanTranslationFile, EveryTextOfTheCodeHasAFinishedTranslation)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString updated = dir.filePath(QStringLiteral("parlex-gui-1031.ts"));
    // lupdate rewrites the file it is given, so it works on a copy and the source tree stays as it
    // was.
    ASSERT_TRUE(QFile::copy(kTranslationFile, updated));
    QProcess lupdate;
    lupdate.start(QStringLiteral(PHON_LUPDATE),
                  {QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral(PHON_SOURCE_DIR "/manager"),
                   QStringLiteral("-ts"), updated});
    ASSERT_TRUE(lupdate.waitForFinished(120000)) << lupdate.errorString().toStdString();
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();

    const std::vector<Message> messages = readMessages(updated);
    // A floor against an empty or cut-off list, for which the loop below would find nothing to
    // fail.
    ASSERT_GT(messages.size(), 150u);
    for (const Message& message : messages) {
        EXPECT_TRUE(message.type.isEmpty()) << message.type.toStdString() << ": " << describe(message).toStdString();
        EXPECT_FALSE(message.translation.isEmpty()) << describe(message).toStdString();
        // Every placeholder of the source is in the translation.
        static const QRegularExpression placeholder(QStringLiteral("%(\\d|0?2x|d|s)"));
        QStringList sourceMarks, translationMarks;
        for (const auto& match : placeholder.globalMatch(message.source))
            sourceMarks.append(match.captured());
        for (const auto& match : placeholder.globalMatch(message.translation))
            translationMarks.append(match.captured());
        // Numbered marks are filled by their number, so German may reorder them: "%2 %1" passes
        // for "%1 %2" once both lists are sorted. Marks like %s and %d take their arguments in
        // order and are compared as they stand. In both cases a mark that is missing or doubled
        // makes the lists differ.
        if (!sourceMarks.isEmpty() && sourceMarks.first().size() == 2 && sourceMarks.first()[1].isDigit()) {
            sourceMarks.sort();
            translationMarks.sort();
        }
        EXPECT_EQ(sourceMarks, translationMarks) << describe(message).toStdString();
    }
}

// Every text a window shows, with its menus and tips.
void collectTexts(QWidget* widget, QStringList& texts);

// Works in turn with collectTexts: an action with a submenu hands the menu over, and that menu's
// actions come back here, so nested menus are followed to their end.
void collectAction(QAction* action, QStringList& texts)
{
    texts << action->text() << action->toolTip() << action->statusTip();
    if (QMenu* menu = action->menu())
        collectTexts(menu, texts);
}

// Gathers texts by widget class, hidden widgets included, since findChildren does not ask whether
// a widget is visible. A text may be collected twice, once through the widget tree and once
// through an action, which does no harm to a check that looks at each text by itself. Another kind
// of widget with text of its own needs a branch here before its text is checked.
void collectTexts(QWidget* widget, QStringList& texts)
{
    QList<QWidget*> widgets = widget->findChildren<QWidget*>();
    // findChildren returns descendants without the widget itself, whose title and actions count
    // too.
    widgets.prepend(widget);
    for (QWidget* w : widgets) {
        texts << w->windowTitle() << w->toolTip() << w->statusTip();
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        if (auto* group = qobject_cast<QGroupBox*>(w))
            texts << group->title();
        if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            for (int c = 0; c < tree->columnCount(); ++c)
                texts << tree->headerItem()->text(c);
            for (int r = 0; r < tree->topLevelItemCount(); ++r)
                for (int c = 0; c < tree->columnCount(); ++c)
                    texts << tree->topLevelItem(r)->text(c);
        }
        // The status bar paints its temporary message itself, so no child label holds it.
        if (auto* bar = qobject_cast<QStatusBar*>(w))
            texts << bar->currentMessage();
        for (QAction* action : w->actions())
            collectAction(action, texts);
    }
}

// Gives each test settings with German selected and the list of English texts that must not be
// seen. Tests make their windows from these settings after SetUp.
class GermanInterfaceTest : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        // The translation and the port are added before the settings look for languages and ports
        // below.
        ASSERT_TRUE(addTranslation("parlex-gui-1031.qm"));
        addPort("ttyV1");
        settings = std::make_unique<CAppSettings>(programPath());
        settings->LoadUILanguages();
        settings->EnumPorts();
        settings->LoadComPort();
        ASSERT_TRUE(settings->SetUILanguage(1));
        // The English texts that have a German translation of their own, as patterns (a placeholder matches
        // anything); each line of a two-part tip on its own too.
        for (const Message& message : readMessages(kTranslationFile)) {
            // A text that is the same in both languages can't tell which one is shown, so it must
            // not count as English.
            if (message.translation == message.source)
                continue;
            // Shown texts are compared line by line, so a pattern may cover one line at most. A
            // source "A\n\nB" gives the two parts "A" and "B", as empty lines are dropped.
            QStringList parts = message.source.split(u'\n', Qt::SkipEmptyParts);
            const QStringList translated = message.translation.split(u'\n', Qt::SkipEmptyParts);
            for (int i = 0; i < parts.size(); ++i) {
                // Lines are paired by position, and a line that reads the same in German is left
                // out, as a whole text is above. A source line beyond the last German one still
                // becomes a pattern.
                if (i < translated.size() && translated[i] == parts[i])
                    continue;
                QString pattern = QRegularExpression::escape(normalized(parts[i]));
                pattern.replace(QRegularExpression(QStringLiteral("%(\\d|0?2x|d|s)")), QStringLiteral(".*"));
                if (pattern != QStringLiteral(".*"))
                    english.push_back(
                        {QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$")), describe(message)});
            }
        }
        ASSERT_GT(english.size(), 150u);
        // Qt's own texts of a message box and a file dialog, which come from Qt's translations.
        for (const char* stock : kQtStockTexts)
            english.push_back({QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(stock) + u'$'),
                               QStringLiteral("Qt: \"%1\"").arg(stock)});
    }

    // The selected language acts on every text translated through QCoreApplication, so it is put
    // back for tests that run later in the same process.
    void TearDown() override { settings->SetUILanguage(0); }

    // Used on the patterns and on the shown texts alike, so that "&Open" in a menu and "Open" on a
    // button compare equal. A change here has to hold for both sides.
    static QString normalized(QString text) { return text.remove(u'&').trimmed(); }

    // Fails for every text of the list that is an English text with a German translation.
    void expectGerman(const QStringList& texts, const char* where)
    {
        // Counts the texts that are not empty. With none collected the loop would have nothing to
        // fail, so the check at the end wants at least one.
        int checked = 0;
        for (const QString& raw : texts) {
            const QString text = normalized(raw);
            if (text.isEmpty())
                continue;
            ++checked;
            for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts))
                for (const auto& [pattern, message] : english)
                    EXPECT_FALSE(pattern.match(line.trimmed()).hasMatch())
                        << where << ": \"" << line.toStdString() << "\" is the English of " << message.toStdString();
        }
        EXPECT_GT(checked, 0) << where;
    }

    // Opens a modal dialog through `open` and checks its texts, and those of any box it opens, while they are
    // up; then closes them.
    void expectGermanDialog(const std::function<void()>& open, const char* where)
    {
        // Set by the timer below, so that a dialog which did not appear fails the test instead of
        // passing unchecked.
        bool seen = false;
        QTimer look;
        // Runs inside the dialog's own event loop while open() is still waiting. Ticks before a
        // dialog is up do nothing, and since the timer repeats, a box that follows the first
        // dialog is handled on a later tick.
        QObject::connect(&look, &QTimer::timeout, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            QStringList texts;
            collectTexts(dialog, texts);
            expectGerman(texts, where);
            seen = true;
            // Boxes the dialog opens are checked and closed too.
            // Closed as a program would, without the dialog's own Cancel (which may ask the module).
            if (auto* modal = qobject_cast<QDialog*>(dialog))
                modal->done(QDialog::Rejected);
            else
                dialog->close();
        });
        // Must start before open(), which blocks until the dialog has been closed. The timer is a
        // local, so it ends with this call, and so does the use of the locals the lambda refers
        // to.
        look.start(50);
        open();
        EXPECT_TRUE(seen) << where << " never came up";
    }

    std::unique_ptr<CAppSettings> settings;
    // Each pattern with a description of its message, which the failure text names.
    std::vector<std::pair<QRegularExpression, QString>> english;
};

TEST_F(GermanInterfaceTest, EveryWindowMenuAndDialogShowsGerman)
{
    // Without Qt's own German file the standard buttons and the file dialog stay English and would
    // match the stock patterns, whatever the program's translation holds.
    if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm")))
        GTEST_SKIP() << "Qt's German translation is not installed (Debian package qt6-translations-l10n)";
    const Watchdog watchdog(std::chrono::seconds(120), "opening every window and dialog in German");
    TestMainFrame window(*settings);
    CMainFrame& frame = *window;
    frame.show();
    QStringList texts;
    collectTexts(&frame, texts);
    for (QAction* menu : frame.menuBar()->actions())
        collectAction(menu, texts);
    // Shows that German is really in use; the check for English texts proves only that the known
    // ones are absent.
    ASSERT_TRUE(texts.contains("&Datei"));
    // The Language menu lists the languages by their English names, as the system gives them.
    for (QAction* language : frame.languageMenu()->actions())
        texts.removeAll(language->text());
    expectGerman(texts, "main window");

    // Every pane title the group list gives the command list.
    QStringList titles;
    // The pane's title and contents depend on the current group, so each row is made current
    // before its texts are taken.
    for (int row = 0; row < frame.groupView()->topLevelItemCount(); ++row) {
        frame.groupView()->setCurrentItem(frame.groupView()->topLevelItem(row));
        titles << frame.commandPaneTitle();
        collectTexts(frame.commandView(), titles);
    }
    expectGerman(titles, "command lists");
    // The built-in languages of the Set Language drop-down.
    expectGerman(BuiltinLanguages(1), "Set Language");
    // The status texts of the readers and of connecting.
    expectGerman({QCoreApplication::translate("CMainFrame", "Reading group %1…").arg(3),
                  QCoreApplication::translate("CMainFrame", "Connecting…")},
                 "status bar");

    // The dialogs.
    platform::QtUserInterface ui;
    ui.setMainWindow(&frame);
    QtManagerDialogs dialogs(ui);
    expectGermanDialog([&] { dialogs.about(MakeAboutInfo()); }, "About");
    TrainingPhase phase(frame.programData(), ui, QStringLiteral("HELLO"), 1, 0);
    phase.setPhase(1);
    expectGermanDialog([&] { dialogs.training(phase); }, "Command Training");
    QtSoundTableDialog soundTable(ui);
    expectGermanDialog([&] { UpdateSoundTable(ui, soundTable, *settings); }, "Update Sound Table file dialog");
    expectGermanDialog(
        [&] {
            soundTable.run({path("missing.vtp"), path(""), QStringLiteral("ttyV1")});
        },
        "Build Sound Table");
    // A box of the commands: the confirmation before Reset All.
    expectGermanDialog(
        [&] {
            // Context and text have to be the same as in the translation file: translate looks an
            // entry up by both and returns the English unchanged when it finds none.
            ui.message(QCoreApplication::translate("CMainFrame", "Confirmation"),
                       QCoreApplication::translate(
                           "CMainFrame", "This operation will delete all commands and groups you have defined.\n\n"
                                         "Are you sure you want proceed?"),
                       platform::MessageIcon::Question, platform::MessageButtons::YesNo);
        },
        "Reset All confirmation");
    // The prompt window while the module listens.
    QtPromptWindow prompt(&frame);
    CVoiceModule& module = frame.programData().voiceModule();
    module.setPromptWindow(&prompt);
    module.ShowPrompt(CVoiceModule::kSpeakNowText, false);
    ASSERT_NE(prompt.promptWidget(), nullptr);
    QStringList promptTexts;
    collectTexts(prompt.promptWidget(), promptTexts);
    expectGerman(promptTexts, "prompt");
    module.ShowPrompt(QString(), false);
    // The prompt is a local that is destroyed before the window and its module, so the module must
    // let go of it first.
    module.setPromptWindow(nullptr);
}

// A text wrapped onto a second line makes its button taller than the refresh button. Should all
// four wrap alike, the heights would agree, but the width check still fails, as it wants room for
// the whole text on one line.
TEST_F(GermanInterfaceTest, TheBuildSoundTableButtonsShowTheirGermanTextsWholeOnOneLine)
{
    platform::ScriptedUserInterface ui;
    CSoundTableDlg dialog({path("missing.vtp"), path(""), QStringLiteral("ttyV1")}, ui);
    // The layout gives the buttons their real sizes when the dialog is shown; measured earlier,
    // they would say nothing.
    dialog.show();
    const QPushButton* refresh = dialog.findChild<QPushButton*>(QStringLiteral("refresh"));
    ASSERT_NE(refresh, nullptr);
    for (const char* name : {"openIn", "refresh", "download", "cancel"}) {
        const QPushButton* button = dialog.findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->height(), refresh->height()) << name << ": \"" << button->text().toStdString() << '"';
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text())) << name;
    }
}

TEST_F(GermanInterfaceTest, TheLanguageRestartKeepsTheWindowsSizeAndPosition)
{
    const Watchdog watchdog(std::chrono::seconds(60), "a language restart");
    // The fixture has selected German, so the test goes back to language 0 to have a change to
    // make.
    ASSERT_TRUE(settings->SetUILanguage(0));
    const LinkTiming timing;
    platform::QtUserInterface ui;
    QtManagerDialogs dialogs(ui);
    QtSoundTableDialog soundTable(ui);
    const ManagerParts parts{*settings, timing, ui, dialogs, soundTable, managerCommandTable()};
    // Looks the window up anew each time, as each run of the loop makes its own main frame and a
    // pointer from the first run must not be used in the second.
    const auto shownFrame = []() -> CMainFrame* {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* frame = qobject_cast<CMainFrame*>(widget); frame && frame->isVisible())
                return frame;
        return nullptr;
    };

    QRect before;
    QRect after;
    QString afterMenu;
    int run = 0;
    // Lives outside the function below, so that what the first run stores in it is there for the
    // second.
    QByteArray placement;
    const int result = RunApplicationLoop(*settings, [&] {
        // Queued before the event loop starts and fired within it. The run number is copied,
        // because ++run has already happened by then: the first timer must see 0 although run is
        // 1.
        QTimer::singleShot(100, [&, thisRun = run] {
            CMainFrame* frame = shownFrame();
            if (!frame) {
                // Ends the event loop, which would otherwise wait for a user.
                QCoreApplication::exit(-1);
                return;
            }
            if (thisRun == 0) {
                frame->setGeometry(70, 60, 900, 640);
                // Read back from the window, so that the comparison uses the geometry it really
                // took; the last check makes sure that the size is the one asked for.
                before = frame->geometry();
                frame->languageMenu()->actions()[1]->trigger();
            } else {
                after = frame->geometry();
                afterMenu = frame->menuBar()->actions().value(0)->text();
                frame->close();
            }
        });
        ++run;
        ManagerApplication manager(parts);
        return RunMainFrame(manager, ui, placement);
    });

    EXPECT_EQ(result, 0);
    // One start and one restart. A language change that did not restart would leave 1 here.
    EXPECT_EQ(run, 2);
    EXPECT_EQ(afterMenu, "&Datei");
    EXPECT_EQ(after, before);
    EXPECT_EQ(before.size(), QSize(900, 640));
}

}  // namespace
