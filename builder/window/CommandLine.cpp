/*
 * Turns the program's arguments or a forwarded message into the path of an existing project file,
 * or into the empty text. The start-up text is unquoted, made absolute and cleaned before the file
 * test; a forwarded text is only tested and returned unchanged.
 */
#include "builder/window/CommandLine.h"

#include "builder/document/Helpers.h"

#include <QDir>
#include <QFileInfo>

QString commandLineText(const QStringList& arguments) { return arguments.join(QLatin1Char(' ')); }

QString completeCommandLinePath(const QString& text, const QString& currentFolder)
{
    QString path = text;
    if (path.startsWith(QLatin1Char('"'))) {
        path.remove(0, 1);
        if (path.endsWith(QLatin1Char('"')))
            path.chop(1);
    }
    // An empty text counts as a relative path and would otherwise come back as the current folder.
    if (path.isEmpty())
        return path;
    if (QDir::isRelativePath(path))
        path = QDir(currentFolder).filePath(path);
    // Only "." and ".." are resolved; symbolic links and the letter case stay as the user gave them.
    return QDir::cleanPath(path);
}

bool isProjectFilePath(const QString& path)
{
    return FileExists(path) && QFileInfo(path).suffix().compare(QLatin1String("vtp"), Qt::CaseInsensitive) == 0;
}

QString commandLineProject(const QString& text, const QString& currentFolder)
{
    if (text.isEmpty())
        return QString();
    const QString path = completeCommandLinePath(text, currentFolder);
    return isProjectFilePath(path) ? path : QString();
}

QString forwardedProject(const QString& message)
{
    // A relative path is refused because it would be looked up from this process's folder, not the
    // sender's.
    return QDir::isAbsolutePath(message) && isProjectFilePath(message) ? message : QString();
}
