#include "manager/app/ApplicationLoop.h"
#include "manager/app/CAppSettings.h"
#include "manager/widgets/MainFrame.h"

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
    return RunApplicationLoop(settings, [&] {
        CMainFrame frame(settings);
        QObject::connect(&frame, &CMainFrame::closed, &application,
                         [](int exitCode) { QCoreApplication::exit(exitCode); });
        frame.show();
        return QApplication::exec();
    });
}
