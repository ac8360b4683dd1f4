#include "builder/window/widgets/BuilderProgram.h"
#include "platform/QtTranslation.h"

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

    BuilderProgram program(SettingsPlaces::forThisProgram());
    QObject::connect(&program.window(), &MainWindow::unloaded, &application, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    if (!program.builder().startUp(application.arguments().mid(1), QDir::currentPath(),
                                   BuilderApplication::instanceKey()))
        return 0;
    return application.exec();
}
