#include "builder/document/BuilderState.h"
#include "builder/window/settings/BuilderSettings.h"
#include "builder/window/widgets/MainWindow.h"
#include "platform/widgets/QtUserInterface.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("phonaset4"));
    // The window's own closing decides when the program ends (a cancelled close keeps it running).
    application.setQuitOnLastWindowClosed(false);

    BuilderState state;
    platform::QtUserInterface ui;
    MainWindow window(state, ui, SettingsPlaces::forThisProgram());
    ui.setMainWindow(&window);
    QObject::connect(&window, &MainWindow::unloaded, &application, &QCoreApplication::quit, Qt::QueuedConnection);

    if (!window.load(application.arguments().mid(1), QDir::currentPath(), MainWindow::instanceKey()))
        return 0;
    return application.exec();
}
