/*
 * Looks up files and programs on disk whose names may differ from the given path in letter case or
 * in an ".exe" ending.
 */
#include "platform/FileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace platform {

QString FindFileAnyCase(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile())
        return path;
    const QStringList entries = info.absoluteDir().entryList(QDir::Files | QDir::Hidden | QDir::System);
    // The directory part stays as the caller wrote it, so a relative path gives a relative result.
    for (const QString& entry : entries)
        if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return info.path() + QLatin1Char('/') + entry;
    return QString();
}

QString FindProgram(const QString& path)
{
    static const QLatin1String kExe(".exe");
    // "tool.EXE" is tried as "tool", then as "tool.exe".
    const QString bare = path.endsWith(kExe, Qt::CaseInsensitive) ? path.chopped(kExe.size()) : path;
    for (const QString& candidate : {bare, bare + kExe})
        if (QFileInfo(candidate).isFile() && QFileInfo(candidate).isExecutable())
            return candidate;
    return QString();
}

}  // namespace platform
