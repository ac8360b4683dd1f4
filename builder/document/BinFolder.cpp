/*
 * Locates the folder of the outside programs and clears work files from it.
 */
#include "builder/document/BinFolder.h"

#include <QDir>
#include <QFile>

QString BinFolderOf(const QString& programFolder)
{
    // A variable set to an empty text counts as unset.
    const QString named = qEnvironmentVariable("PHONASET4_BIN");
    return named.isEmpty() ? programFolder + QStringLiteral("/bin") : named;
}

void DeleteTempFiles(const BuilderState& state)
{
    // An empty path must stop here: QDir would take it for the current folder and the loop would
    // delete there.
    if (state.BinFolder.isEmpty() || !QDir::setCurrent(state.BinFolder))
        return;
    static const QStringList kPatterns = {
        QStringLiteral("_tmp.*"), QStringLiteral("_tmp1.*"),  QStringLiteral("_tmp2.*"), QStringLiteral("_tmp3.*"),
        QStringLiteral("tmp_.*"), QStringLiteral("temp.mca"), QStringLiteral("temp.mco")};
    const QDir bin(state.BinFolder);
    for (const QString& name : bin.entryList(kPatterns, QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(bin.filePath(name));
}
