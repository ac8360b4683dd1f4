#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "support/ScopedEnv.h"

namespace {

// Installs the builder into a prefix of its own and checks that the desktop finds it for a project.
TEST(DesktopEntryTest, AnInstalledBuilderIsTheProgramForProjectFiles)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath("a prefix");
    QProcess install;
    install.start("cmake", {"--install", PHON_BINARY_DIR, "--prefix", prefix, "--component", "phonaset4"});
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    QFile entryFile(prefix + "/share/applications/phonaset4.desktop");
    ASSERT_TRUE(entryFile.open(QIODevice::ReadOnly));
    const QString entry = QString::fromUtf8(entryFile.readAll());
    // The installed program, quoted for the blank in the prefix, given the opened file's path.
    const QRegularExpressionMatch exec =
        QRegularExpression("^Exec=\"([^\"]+)\" %f$", QRegularExpression::MultilineOption).match(entry);
    ASSERT_TRUE(exec.hasMatch()) << entry.toStdString();
    EXPECT_TRUE(QFileInfo(exec.captured(1)).isExecutable()) << exec.captured(1).toStdString();
    const QRegularExpressionMatch types =
        QRegularExpression("^MimeType=(.*)$", QRegularExpression::MultilineOption).match(entry);
    ASSERT_TRUE(types.hasMatch());

    // The type the entry claims is the one the desktop gives a project file, in any letter case.
    if (!QFile::exists(prefix + "/share/mime/mime.cache") && !QFile::exists(prefix + "/share/mime/globs2"))
        GTEST_SKIP() << "update-mime-database is not installed";
    ScopedEnv dataDirs("XDG_DATA_DIRS", (prefix + "/share").toUtf8());
    QMimeDatabase mime;
    for (const char* name : {"demo.vtp", "DEMO.VTP"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(types.captured(1),
                  mime.mimeTypeForFile(dir.filePath(name), QMimeDatabase::MatchExtension).name() + ';');
    }
}

}  // namespace
