#include "manager/app/ApplicationLoop.h"
#include "manager/app/CAppSettings.h"
#include "manager/app/ManagerApplication.h"
#include "manager/app/ManagerCommandTable.h"
#include "manager/link/LinkTiming.h"
#include "manager/widgets/MainFrame.h"
#include "manager/widgets/ManagerDialogs.h"
#include "manager/widgets/SoundTableDlg.h"
#include "platform/widgets/QtUserInterface.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Parlex-GUI"));
    // The main window ends the event loop itself, with the code that tells a
    // close from a change of language.
    application.setQuitOnLastWindowClosed(false);
    std::setlocale(LC_ALL, "");

    CAppSettings settings;
    const LinkTiming timing;
    platform::QtUserInterface ui;
    QtManagerDialogs dialogs(ui);
    QtSoundTableDialog soundTable(ui);
    const ManagerParts parts{settings, timing, ui, dialogs, soundTable, managerCommandTable()};
    // A change of language builds the application and its window anew, the window where the old one was.
    QByteArray placement;
    return RunApplicationLoop(settings, [&] {
        ManagerApplication manager(parts);
        return RunMainFrame(manager, ui, placement);
    });
}
