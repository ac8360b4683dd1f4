#include "builder/soundtable/widgets/QtBuildDialogs.h"
#include "builder/soundtable/widgets/DownloadWindow.h"
#include "builder/document/widgets/QtHousekeepingDialogs.h"
#include "builder/document/widgets/SoundPrompts.h"
#include "builder/encoding/widgets/QtCompressDialogs.h"
#include "builder/encoding/widgets/QtEncodingDialogs.h"
#include "builder/encoding/widgets/QtLipSyncDialogs.h"
#include "builder/window/BuilderApplication.h"
#include "builder/window/settings/BuilderSettings.h"
#include "builder/window/widgets/MainWindow.h"
#include "builder/window/widgets/QtPlayback.h"
#include "builder/window/widgets/QtWindowDialogs.h"
#include "platform/QtTranslation.h"
#include "platform/widgets/QtUserInterface.h"

#include <QApplication>
#include <QDir>
#include <QTranslator>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("phonaset4"));
    // The window's own closing decides when the program ends (a cancelled close keeps it running).
    application.setQuitOnLastWindowClosed(false);
    // The builder's own texts are English; Qt's buttons and file dialogs follow the desktop's language.
    const std::unique_ptr<QTranslator> qtTexts = platform::LoadQtTranslation(QLocale::system());
    if (qtTexts)
        QCoreApplication::installTranslator(qtTexts.get());

    // The windows the builder asks through. The main window shows the application's state, so it comes
    // after the application; the dialogs get it as their owner then.
    platform::QtUserInterface ui;
    QtWindowDialogs windowDialogs(ui);
    QtSoundDialogs soundDialogs;
    QtEncodingDialogs encodingDialogs;
    QtCompressDialogs compressDialogs;
    QtBuildDialogs buildDialogs(ui);
    QtHousekeepingDialogs housekeepingDialogs;
    platform::QtLongOperation downloadWindow(DownloadWindowConfig());
    QtLipSyncDialogs lipSyncDialogs(compressDialogs);
    QtPlaybackDialogs playbackDialogs;
    QtWavePlayer player;
    BuilderApplication builder({ui, windowDialogs, soundDialogs, encodingDialogs, compressDialogs, buildDialogs,
                                housekeepingDialogs, downloadWindow, lipSyncDialogs, playbackDialogs, player},
                               SettingsPlaces::forThisProgram());

    MainWindow window(builder.state());
    ui.setMainWindow(&window);
    windowDialogs.setOwner(&window);
    soundDialogs.setOwner(&window);
    encodingDialogs.setOwner(&window);
    compressDialogs.setOwner(&window);
    buildDialogs.setOwner(&window);
    housekeepingDialogs.setOwner(&window);
    downloadWindow.setOwner(&window);
    lipSyncDialogs.setOwner(&window);
    playbackDialogs.setOwner(&window);
    builder.setView(window);
    window.setApplication(&builder);
    QObject::connect(&window, &MainWindow::unloaded, &application, &QCoreApplication::quit, Qt::QueuedConnection);

    if (!builder.startUp(application.arguments().mid(1), QDir::currentPath(), BuilderApplication::instanceKey()))
        return 0;
    return application.exec();
}
