#include "builder/soundtable/widgets/QtBuildDialogs.h"
#include "builder/soundtable/widgets/QtDownloadWindow.h"
#include "builder/document/widgets/QtHousekeepingDialogs.h"
#include "builder/document/widgets/SoundPrompts.h"
#include "builder/encoding/widgets/QtCompressDialogs.h"
#include "builder/encoding/widgets/QtEncodingDialogs.h"
#include "builder/window/BuilderApplication.h"
#include "builder/window/settings/BuilderSettings.h"
#include "builder/window/widgets/MainWindow.h"
#include "builder/window/widgets/QtWindowDialogs.h"
#include "platform/widgets/QtUserInterface.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("phonaset4"));
    // The window's own closing decides when the program ends (a cancelled close keeps it running).
    application.setQuitOnLastWindowClosed(false);

    platform::QtUserInterface ui;
    QtWindowDialogs dialogs(ui);
    QtSoundDialogs soundDialogs;
    QtEncodingDialogs encodingDialogs;
    BuilderApplication builder(ui, dialogs, SettingsPlaces::forThisProgram());
    builder.setSoundDialogs(soundDialogs, encodingDialogs);
    QtBuildDialogs buildDialogs(ui);
    builder.setBuildDialogs(buildDialogs);
    QtHousekeepingDialogs housekeepingDialogs;
    builder.setHousekeepingDialogs(housekeepingDialogs);
    QtCompressDialogs compressDialogs;
    builder.setCompressDialogs(compressDialogs);
    MainWindow window(builder.state());
    ui.setMainWindow(&window);
    dialogs.setOwner(&window);
    soundDialogs.setOwner(&window);
    encodingDialogs.setOwner(&window);
    buildDialogs.setOwner(&window);
    housekeepingDialogs.setOwner(&window);
    compressDialogs.setOwner(&window);
    builder.setView(window);
    QtDownloadWindow downloadWindow(&window);
    builder.boardCommands().setWindow(&downloadWindow);
    window.setApplication(&builder);
    QObject::connect(&window, &MainWindow::unloaded, &application, &QCoreApplication::quit, Qt::QueuedConnection);

    if (!builder.startUp(application.arguments().mid(1), QDir::currentPath(), BuilderApplication::instanceKey()))
        return 0;
    return application.exec();
}
