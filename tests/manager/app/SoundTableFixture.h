#pragma once

// A program folder (with a blank in its name) holding the stand-ins of the sound-table and loader
// programs, a built builder project in a folder whose name needs Windows-1252, a port, and a temporary
// folder of its own, so each test sees exactly the files a build leaves.

#include "manager/app/SoundTableUpdate.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/PrintQString.h"
#include "support/ScopedEnv.h"
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

class RecordingSoundTableView : public SoundTableView, private platform::SilentLongOperation {
public:
    void setHeader(const QString& text) override { header = text; }
    void setStatus(const QString& text) override
    {
        statuses.append(text);
        if (onStatus)
            onStatus(text);
    }
    // The programs' lines show as the status, as the dialog shows them.
    platform::LongOperationMonitor& programOutput() override { return *this; }
    void setLabels(const QList<HeaderLabel>& list) override { labels = list; }
    void setButtons(const SoundTableButtons& state) override { buttons.push_back(state); }
    void closeDialog(SoundTableClose how) override { closes.push_back(how); }

    QString status() const { return statuses.value(statuses.size() - 1); }

    QString header;
    QStringList statuses;
    QList<HeaderLabel> labels;
    std::vector<SoundTableButtons> buttons;
    std::vector<SoundTableClose> closes;
    std::function<void(const QString&)> onStatus;

private:
    void appendLogLine(const QString& line) override { setStatus(line); }
};

class SoundTableFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        programFolder = m_dir.filePath("program files");
        projectFolder = m_dir.filePath(QString::fromUtf8("my projéts"));
        tempFolder = m_dir.filePath("tmp");
        for (const QString& folder : {programFolder, projectFolder, tempFolder})
            ASSERT_TRUE(QDir().mkpath(folder));
        for (const char* program : {"zordata", "zorloader"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(PHON_FAKES_DIR "/") + program, programFolder + '/' + program));
        m_tmp = std::make_unique<ScopedEnv>("TMPDIR", tempFolder.toUtf8());
        m_buildRecord = std::make_unique<ScopedEnv>("ZORDATA_RECORD", record("zordata").toUtf8());
        m_loadRecord = std::make_unique<ScopedEnv>("ZORLOADER_RECORD", record("zorloader").toUtf8());

        // A shell would run the command in this name; the loader must get it as it is.
        port = m_dir.filePath("tty $(touch injected); x");
        ASSERT_TRUE(write(port, ""));
        makeBuiltProject();
    }

    // The project as the builder leaves it after a build: its header and an object module newer than it.
    void makeBuiltProject()
    {
        project = projectFolder + "/demo.vtp";
        ASSERT_TRUE(write(project, "[Misc]\r\n"));
        // The builder spells its outputs in capitals.
        header = projectFolder + "/DEMO.H";
        ASSERT_TRUE(write(header, "#ifndef DEMO_H\r\n#define SND_HELLO 1\r\n#define SND_BYE 2\r\n#endif\r\n"));
        object = projectFolder + "/DEMO.MCO";
        ASSERT_TRUE(write(object, "object"));
        const QDateTime built = QDateTime::currentDateTime().addSecs(-60);
        setModified(project, built);
        setModified(object, built.addSecs(1));
    }

    SoundTableSetup setup() const { return {project, programFolder, port}; }

    static bool write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void setModified(const QString& path, const QDateTime& time)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

    QString record(const char* program) const { return m_dir.filePath(QString::fromLatin1(program) + ".txt"); }
    // What a stand-in was given, one argument a line; empty when it never ran.
    QStringList recorded(const char* program) const
    {
        const QByteArray bytes = read(record(program));
        return bytes.isEmpty() ? QStringList() : QString::fromUtf8(bytes).split('\n', Qt::SkipEmptyParts);
    }

    QStringList tempFiles() const { return QDir(tempFolder).entryList(QDir::Files | QDir::Hidden); }
    bool injected() const { return QFile::exists(programFolder + "/injected") || QFile::exists("injected"); }

    QTemporaryDir m_dir;
    QString programFolder, projectFolder, tempFolder, port, project, header, object;
    ScopedEnv m_buildMode{"ZORDATA_MODE", QByteArray()};
    ScopedEnv m_loadMode{"ZORLOADER_MODE", QByteArray()};

private:
    std::unique_ptr<ScopedEnv> m_tmp, m_buildRecord, m_loadRecord;
};
