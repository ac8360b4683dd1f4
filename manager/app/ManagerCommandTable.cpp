/*
 * Builds the one table that says which commands there are, how they look, when they can be used
 * and where they stand in the menus and the tool bar. Each row joins a command's name with its
 * source texts, its pictures and a rule that reads a CommandEnabling. The bands refer to the rows
 * by name only, so a name has to be spelled alike in both. The table keeps untranslated texts;
 * managerText looks them up when they are to be shown.
 */
#include "ManagerCommandTable.h"

#include <QCoreApplication>

namespace {

// Makes a plain function out of a pointer to a member, so that a row can store it as its rule
// without a lambda for every flag. when<&CommandEnabling::connect>, given facts whose connect is
// true, returns true.
template <bool CommandEnabling::*fact> bool when(const CommandEnabling& facts) { return facts.*fact; }
// For commands that depend on neither the module nor the selection; it has the same signature as
// the rules above.
bool always(const CommandEnabling&) { return true; }

// Fills a row without pictures; a command that has them is passed through pictured() as well. The
// texts are stored as they stand in the source, because they serve as the keys of the later
// translation. They are read as Latin-1, so a character beyond that set in a literal would come
// out wrong.
ManagerCommandRow command(const char* name, const char* menuText, const char* tip, ManagerRule rule)
{
    ManagerCommandRow row;
    row.name = QString::fromLatin1(name);
    row.menuText = QString::fromLatin1(menuText);
    row.tip = QString::fromLatin1(tip);
    row.rule = rule;
    return row;
}

// The toolbar's picture of a command: the desktop theme's where it has one, else our own.
ManagerCommandRow pictured(ManagerCommandRow row, const char* icon, const char* themeIcon)
{
    row.icon = QString::fromLatin1(icon);
    row.themeIcon = QString::fromLatin1(themeIcon);
    return row;
}

// QT_TRANSLATE_NOOP leaves its text unchanged and only marks it for Qt's translation tools, so
// nothing is translated while the table is made. The context given with each text must be the one
// managerText looks under, or the translation is not found. A new command needs a row with its
// rule here and its name in a band below.
ManagerCommandTable makeTable()
{
    using platform::bandTools;
    // A tip is the string-table form: the status-bar text, then after a line break the tool tip.
    std::vector<ManagerCommandRow> rows = {
        pictured(command("connect", QT_TRANSLATE_NOOP("CMainFrame", "&Connect"),
                         QT_TRANSLATE_NOOP("CMainFrame", "Connect to the robot\nConnect"),
                         when<&CommandEnabling::connect>),
                 "connect", "network-connect"),
        pictured(command("disconnect", QT_TRANSLATE_NOOP("CMainFrame", "&Disconnect"),
                         QT_TRANSLATE_NOOP("CMainFrame", "Disconnect from the robot\nDisconnect"),
                         when<&CommandEnabling::disconnect>),
                 "disconnect", "network-disconnect"),
        pictured(command("generateCode", QT_TRANSLATE_NOOP("CMainFrame", "&Generate Code..."),
                         QT_TRANSLATE_NOOP(
                             "CMainFrame",
                             "Generate source code template to handle currently defined commands\nGenerate Code..."),
                         when<&CommandEnabling::generateCode>),
                 "generate-code", "text-x-script"),
        command("exit", QT_TRANSLATE_NOOP("CMainFrame", "E&xit"),
                QT_TRANSLATE_NOOP("CMainFrame", "Quit the application\nExit"), always),
        pictured(command("insertCommand", QT_TRANSLATE_NOOP("CMainFrame", "&Insert Command"),
                         QT_TRANSLATE_NOOP("CMainFrame", "Insert a new command into the current group\nInsert Command"),
                         when<&CommandEnabling::insertCommand>),
                 "insert-command", "insert-object"),
        pictured(
            command("addCommand", QT_TRANSLATE_NOOP("CMainFrame", "&Add Command"),
                    QT_TRANSLATE_NOOP("CMainFrame", "Add a new command at the end of the current group\nAdd Command"),
                    when<&CommandEnabling::addCommand>),
            "add-command", "list-add"),
        pictured(command("removeCommand", QT_TRANSLATE_NOOP("CMainFrame", "&Remove Command"),
                         QT_TRANSLATE_NOOP("CMainFrame",
                                           "Remove the selected command from the current group\nRemove Command"),
                         when<&CommandEnabling::removeCommand>),
                 "remove-command", "list-remove"),
        pictured(command("renameCommand", QT_TRANSLATE_NOOP("CMainFrame", "Re&name Command"),
                         QT_TRANSLATE_NOOP("CMainFrame", "Set the label for the selected command\nRename Command"),
                         when<&CommandEnabling::renameCommand>),
                 "rename-command", "edit-rename"),
        pictured(
            command("trainCommand", QT_TRANSLATE_NOOP("CMainFrame", "&Train Command"),
                    QT_TRANSLATE_NOOP("CMainFrame",
                                      "Train recognition of the selected command or add more training\nTrain Command"),
                    when<&CommandEnabling::trainCommand>),
            "train-command", "media-record"),
        pictured(command("eraseTraining", QT_TRANSLATE_NOOP("CMainFrame", "&Erase Training"),
                         QT_TRANSLATE_NOOP("CMainFrame", "Erase training data of the selected command\nErase Training"),
                         when<&CommandEnabling::eraseTraining>),
                 "erase-training", "edit-clear"),
        pictured(
            command("testGroup", QT_TRANSLATE_NOOP("CMainFrame", "&Test Group"),
                    QT_TRANSLATE_NOOP("CMainFrame", "Test recognition for commands in the current group\nTest Group"),
                    when<&CommandEnabling::testGroup>),
            "test-group", "audio-input-microphone"),
        pictured(command("resetAll", QT_TRANSLATE_NOOP("CMainFrame", "&Reset All"),
                         QT_TRANSLATE_NOOP("CMainFrame", "Reset all groups and all commands\nReset All"),
                         when<&CommandEnabling::resetAll>),
                 "reset-all", "edit-delete"),
        pictured(command("playSound", QT_TRANSLATE_NOOP("CMainFrame", "&Play Sound"),
                         QT_TRANSLATE_NOOP("CMainFrame", "Play selected sentence from sound table\nPlay Sound"),
                         when<&CommandEnabling::playSound>),
                 "play-sound", "media-playback-start"),
        pictured(command("updateSoundTable", QT_TRANSLATE_NOOP("CMainFrame", "&Update Sound Table"),
                         QT_TRANSLATE_NOOP("CMainFrame", "Build and download a new sound table\nUpdate Sound Table"),
                         when<&CommandEnabling::updateSoundTable>),
                 "update-sound-table", "document-send"),
        // Its drop-down lists the built-in languages of the connected module's version.
        pictured(command("setLanguage", QT_TRANSLATE_NOOP("CMainFrame", "Set &Language"),
                         QT_TRANSLATE_NOOP("CMainFrame", "Set language used for built-in commands\nSet Language"),
                         when<&CommandEnabling::setLanguage>),
                 "set-language", "preferences-desktop-locale"),
        command("about", QT_TRANSLATE_NOOP("CMainFrame", "&About Tarvo GUI..."),
                QT_TRANSLATE_NOOP("CMainFrame", "Display program information, version number and copyright\nAbout"),
                always),
    };
    // Every row above appears in exactly one menu. The names port and language have no row of
    // their own, so this table gives them no text, picture or rule.
    std::vector<platform::CommandBand> menus = {
        {QStringLiteral("file"), QT_TRANSLATE_NOOP("CMainFrame", "&File"),
         bandTools("connect disconnect | port | language | generateCode | exit")},
        {QStringLiteral("edit"), QT_TRANSLATE_NOOP("CMainFrame", "&Edit"),
         bandTools("insertCommand addCommand removeCommand | renameCommand trainCommand eraseTraining")},
        {QStringLiteral("tools"), QT_TRANSLATE_NOOP("CMainFrame", "&Tools"),
         bandTools("testGroup | resetAll | playSound updateSoundTable | setLanguage")},
        {QStringLiteral("help"), QT_TRANSLATE_NOOP("CMainFrame", "&Help"), bandTools("about")},
    };
    // The bar carries every command that has a picture, which leaves out exit and about. The names
    // portBox, progressBar and builtinLanguages have no row above either. Both bands have an empty
    // title, unlike the menus.
    std::vector<platform::CommandBand> bars = {
        {kToolBarBand, QString(),
         bandTools("connect disconnect | portBox | generateCode | insertCommand addCommand removeCommand | "
                   "renameCommand trainCommand eraseTraining | testGroup | resetAll | playSound updateSoundTable | "
                   "setLanguage | progressBar")},
        {kSetLanguageBand, QString(), bandTools("builtinLanguages")},
    };
    // The vectors are moved, not copied, and must not be used after this.
    return ManagerCommandTable(std::move(rows), std::move(menus), std::move(bars));
}

}  // namespace

const ManagerCommandTable& managerCommandTable()
{
    // Made on the first call and kept until the program ends, so callers may hold on to the
    // reference. C++ guarantees that a local static is initialized once even when threads race for
    // it. Because the rows hold source texts, a change of language needs no new table.
    static const ManagerCommandTable table = makeTable();
    return table;
}

// The whole source text is the key, including its & and, in a tip, the line break with the part
// after it, so a tip has to be translated before it is split. Where no translation is found, Qt
// returns the source text itself.
QString managerText(const QString& source)
{
    // translate() takes UTF-8 bytes. The temporary byte array lives until the end of the full
    // expression, so the pointer stays valid throughout the call.
    return QCoreApplication::translate(kMainFrameContext, source.toUtf8().constData());
}
