/*
 * Gives fuzz targets a temporary folder, input files in it and a way to abort.
 */
#include "fuzz/FuzzSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

const QString& WorkFolder()
{
    // Removed by its destructor at normal exit; abort() skips that, so a broken run leaves the
    // folder behind.
    static QTemporaryDir folder;
    static const QString path = folder.path();
    return path;
}

QString WriteInput(const QString& name, const uint8_t* data, size_t size)
{
    const QString path = WorkFolder() + QLatin1Char('/') + name;
    QFile file(path);
    // Truncating lets each input replace the last one of that name.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        Broken("cannot write the input file", path);
    return path;
}

void Broken(const char* what, const QString& detail)
{
    std::fprintf(stderr, "broken: %s\n%s\n", what, detail.toLocal8Bit().constData());
    std::abort();
}

}  // namespace fuzz
