/*
 * Turns the version numbers and addresses fixed at build time into the window title, the product
 * name and the contents of the About box. GetFileVersion is the single source of the numbers, and
 * both the title and the About line are filled from it.
 */
#include "VersionInfo.h"

#include "platform/Commands.h"

#include <QCoreApplication>

namespace {

constexpr char kTitle[] = QT_TRANSLATE_NOOP("CMainFrame", "Parlex GUI - v%1.%2.%3");
constexpr char kVersionLine[] = QT_TRANSLATE_NOOP("CAboutDlg", "Parlex GUI - v%1.%2.%3 (%4)");
// The makers' addresses, as the deployment sets them when it configures the build.
constexpr char kModuleMakerSite[] = PARLEX_GUI_MODULE_MAKER_SITE;
// Read with fromLatin1, so the configured address must be a string literal in Latin-1.
constexpr char kManagerMakerSite[] = PARLEX_GUI_MANAGER_MAKER_SITE;

}  // namespace

int GetFileVersion(int part)
{
    switch (part) {
    case 3:
        return PARLEX_GUI_VERSION_MAJOR;
    case 2:
        return PARLEX_GUI_VERSION_MINOR;
    case 1:
        return PARLEX_GUI_VERSION_PATCH;
    case 0:
        return PARLEX_GUI_VERSION_BUILD;
    default:
        return 0;
    }
}

QString WindowTitle()
{
    // Parts run from 3 down, so major, minor and third number fill %1, %2 and %3.
    return QCoreApplication::translate("CMainFrame", kTitle)
        .arg(GetFileVersion(3))
        .arg(GetFileVersion(2))
        .arg(GetFileVersion(1));
}

QString ProductName()
{
    // Works on the unfilled title. In the untranslated text "GUI" starts at index 7, so seven
    // characters stay, and cutting the closing blank leaves six. A translation without "GUI" comes
    // back whole, placeholders included.
    QString name = QCoreApplication::translate("CMainFrame", kTitle);
    const qsizetype gui = name.indexOf(QLatin1String("GUI"));
    if (gui >= 0)
        name.truncate(gui);
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    return name;
}

AboutInfo MakeAboutInfo()
{
    AboutInfo info;
    info.versionLine = QCoreApplication::translate("CAboutDlg", kVersionLine)
                           .arg(GetFileVersion(3))
                           .arg(GetFileVersion(2))
                           .arg(GetFileVersion(1))
                           .arg(GetFileVersion(0));
    info.moduleMakerSite = QUrl(QString::fromLatin1(kModuleMakerSite));
    info.managerMakerSite = QUrl(QString::fromLatin1(kManagerMakerSite));
    // The host alone, without scheme or path, serves as the address text.
    info.moduleMakerAddress = info.moduleMakerSite.host();
    return info;
}

void registerAboutCommand(platform::CommandRegistry& registry, ManagerDialogs& dialogs)
{
    // The details are put together each time the command runs; the dialogs are captured by
    // reference and must outlive the registration.
    registry.add(QStringLiteral("about"), [&dialogs] { dialogs.about(MakeAboutInfo()); });
}
