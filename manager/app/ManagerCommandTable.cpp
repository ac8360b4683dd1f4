#include "ManagerCommandTable.h"

#include <QCoreApplication>

namespace {

template <bool CommandEnabling::*fact> bool when(const CommandEnabling& facts) { return facts.*fact; }
bool always(const CommandEnabling&) { return true; }

ManagerCommandRow command(const char* name, const char* menuText, const char* tip, ManagerRule rule)
{
    ManagerCommandRow row;
    row.name = QString::fromLatin1(name);
    row.menuText = QString::fromLatin1(menuText);
    row.tip = QString::fromLatin1(tip);
    row.rule = rule;
    return row;
}

ManagerCommandTable makeTable()
{
    using platform::bandTools;
    // A tip is the string-table form: the status-bar text, then after a line break the tool tip.
    std::vector<ManagerCommandRow> rows = {
        command("connect", QT_TRANSLATE_NOOP("CMainFrame", "&Connect"),
                QT_TRANSLATE_NOOP("CMainFrame", "Connect to the robot\nConnect"), when<&CommandEnabling::connect>),
        command("disconnect", QT_TRANSLATE_NOOP("CMainFrame", "&Disconnect"),
                QT_TRANSLATE_NOOP("CMainFrame", "Disconnect from the robot\nDisconnect"),
                when<&CommandEnabling::disconnect>),
        command(
            "generateCode", QT_TRANSLATE_NOOP("CMainFrame", "&Generate Code..."),
            QT_TRANSLATE_NOOP("CMainFrame",
                              "Generate source code template to handle currently defined commands\nGenerate Code..."),
            when<&CommandEnabling::generateCode>),
        command("exit", QT_TRANSLATE_NOOP("CMainFrame", "E&xit"),
                QT_TRANSLATE_NOOP("CMainFrame", "Quit the application\nExit"), always),
        command("insertCommand", QT_TRANSLATE_NOOP("CMainFrame", "&Insert Command"),
                QT_TRANSLATE_NOOP("CMainFrame", "Insert a new command into the current group\nInsert Command"),
                when<&CommandEnabling::insertCommand>),
        command("addCommand", QT_TRANSLATE_NOOP("CMainFrame", "&Add Command"),
                QT_TRANSLATE_NOOP("CMainFrame", "Add a new command at the end of the current group\nAdd Command"),
                when<&CommandEnabling::addCommand>),
        command("removeCommand", QT_TRANSLATE_NOOP("CMainFrame", "&Remove Command"),
                QT_TRANSLATE_NOOP("CMainFrame", "Remove the selected command from the current group\nRemove Command"),
                when<&CommandEnabling::removeCommand>),
        command("renameCommand", QT_TRANSLATE_NOOP("CMainFrame", "Re&name Command"),
                QT_TRANSLATE_NOOP("CMainFrame", "Set the label for the selected command\nRename Command"),
                when<&CommandEnabling::renameCommand>),
        command("trainCommand", QT_TRANSLATE_NOOP("CMainFrame", "&Train Command"),
                QT_TRANSLATE_NOOP("CMainFrame",
                                  "Train recognition of the selected command or add more training\nTrain Command"),
                when<&CommandEnabling::trainCommand>),
        command("eraseTraining", QT_TRANSLATE_NOOP("CMainFrame", "&Erase Training"),
                QT_TRANSLATE_NOOP("CMainFrame", "Erase training data of the selected command\nErase Training"),
                when<&CommandEnabling::eraseTraining>),
        command("testGroup", QT_TRANSLATE_NOOP("CMainFrame", "&Test Group"),
                QT_TRANSLATE_NOOP("CMainFrame", "Test recognition for commands in the current group\nTest Group"),
                when<&CommandEnabling::testGroup>),
        command("resetAll", QT_TRANSLATE_NOOP("CMainFrame", "&Reset All"),
                QT_TRANSLATE_NOOP("CMainFrame", "Reset all groups and all commands\nReset All"),
                when<&CommandEnabling::resetAll>),
        command("playSound", QT_TRANSLATE_NOOP("CMainFrame", "&Play Sound"),
                QT_TRANSLATE_NOOP("CMainFrame", "Play selected sentence from sound table\nPlay Sound"),
                when<&CommandEnabling::playSound>),
        command("updateSoundTable", QT_TRANSLATE_NOOP("CMainFrame", "&Update Sound Table"),
                QT_TRANSLATE_NOOP("CMainFrame", "Build and download a new sound table\nUpdate Sound Table"),
                when<&CommandEnabling::updateSoundTable>),
        // Its drop-down lists the built-in languages of the connected module's version.
        command("setLanguage", QT_TRANSLATE_NOOP("CMainFrame", "Set &Language"),
                QT_TRANSLATE_NOOP("CMainFrame", "Set language used for built-in commands\nSet Language"),
                when<&CommandEnabling::setLanguage>),
        command("about", QT_TRANSLATE_NOOP("CMainFrame", "&About Tarvo GUI..."),
                QT_TRANSLATE_NOOP("CMainFrame", "Display program information, version number and copyright\nAbout"),
                always),
    };
    std::vector<platform::CommandBand> menus = {
        {QStringLiteral("file"), QT_TRANSLATE_NOOP("CMainFrame", "&File"),
         bandTools("connect disconnect | port | language | generateCode | exit")},
        {QStringLiteral("edit"), QT_TRANSLATE_NOOP("CMainFrame", "&Edit"),
         bandTools("insertCommand addCommand removeCommand | renameCommand trainCommand eraseTraining")},
        {QStringLiteral("tools"), QT_TRANSLATE_NOOP("CMainFrame", "&Tools"),
         bandTools("testGroup | resetAll | playSound updateSoundTable | setLanguage")},
        {QStringLiteral("help"), QT_TRANSLATE_NOOP("CMainFrame", "&Help"), bandTools("about")},
    };
    std::vector<platform::CommandBand> bars = {
        {kToolBarBand, QString(),
         bandTools("connect disconnect | portBox | generateCode | insertCommand addCommand removeCommand | "
                   "renameCommand trainCommand eraseTraining | testGroup | resetAll | playSound updateSoundTable | "
                   "setLanguage | progressBar")},
        {kSetLanguageBand, QString(), bandTools("builtinLanguages")},
    };
    return ManagerCommandTable(std::move(rows), std::move(menus), std::move(bars));
}

}  // namespace

const ManagerCommandTable& managerCommandTable()
{
    static const ManagerCommandTable table = makeTable();
    return table;
}

QString managerText(const QString& source)
{
    return QCoreApplication::translate(kMainFrameContext, source.toUtf8().constData());
}
