#pragma once

#include "builder/soundtable/BuildProject.h"
#include "builder/soundtable/BuildRun.h"
#include "builder/document/BuilderState.h"
#include "support/RecordingLongOperation.h"
#include "support/ScriptedUserInterface.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// How a writer ended. Its error is told as the Build command tells it, in a box or a log line, but for an
// output file that could not be created: the command names that file itself.
enum class WriteEnd { Written, CannotCreate, Failed };
inline WriteEnd toldAsTheBuild(platform::UserInterface& ui, BuildRun& run, const platform::Status& result)
{
    if (result)
        return WriteEnd::Written;
    if (result.failure().code == kBuildCannotCreate)
        return WriteEnd::CannotCreate;
    ShowBuildWriteError(ui, run, result.failure());
    return WriteEnd::Failed;
}

// A project folder and a bin folder (with the stand-in bank maker) in a test's own folder, a state to put
// sounds into and the run of one build, with its log kept.
class SoundTableProject {
public:
    SoundTableProject(const QString& name = QStringLiteral("DEMO"), const QString& symbol = QStringLiteral("DEMO"))
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QDir root(m_folder.path());
        root.mkpath(QStringLiteral("project/") + name + QStringLiteral("_cmp"));
        root.mkpath(QStringLiteral("bin"));
        QFile::link(QStringLiteral(PHON_FAKES_DIR "/bankmake"), bin(QStringLiteral("bankmake")));
        state.Project.setProjectPath(project(name + QStringLiteral(".vtp")));
        run.name = name;
        run.symbol = symbol;
        run.projectFolder = root.filePath(QStringLiteral("project"));
        run.binFolder = root.filePath(QStringLiteral("bin"));
        run.log = &monitor;
        run.reportError = [this](const platform::Error& error) { ShowBuildWriteError(ui, run, error); };
    }

    QString project(const QString& name) const { return m_folder.filePath(QStringLiteral("project/") + name); }
    QString bin(const QString& name) const { return m_folder.filePath(QStringLiteral("bin/") + name); }

    // Writes a text file with CR LF line ends.
    static void writeFile(const QString& path, const QStringList& lines)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (const QString& line : lines)
            file.write(line.toLatin1() + "\r\n");
    }

    // A checked, current sound whose encoded file holds `data`.
    SoundEdit addSound(SoundType type, const QString& label, const QStringList& data = {},
                         const QString& cmpType = {})
    {
        SoundEntry sound;
        sound.Handle = state.Project.SoundList().upperBound() + 1;
        sound.Type = type;
        sound.LabelName = label;
        sound.Checked = kFlagTrue;
        sound.CmpCurrent = kFlagTrue;
        sound.SrcName = QStringLiteral("/waves/") + label.toLower()
                        + (type == SoundMidi ? QStringLiteral(".mid") : QStringLiteral(".wav"));
        sound.SrcDateTime = QDateTime(QDate(2024, 3, 5), QTime(14, 30));
        sound.Volume = 100;
        if (type == SoundSpeech) {
            sound.CmpType = cmpType.isEmpty() ? QStringLiteral("KZ-4") : cmpType;
            sound.CmpRate = 8000;
            sound.CmpSize = 1234;
            sound.CmpBPS = 2400;
            sound.DynRangeCmp = 1;
            sound.SilThresholding = kFlagTrue;
        } else if (type == SoundVoiceOver) {
            sound.CmpType = cmpType;
        }
        if (type != SoundSentence) {
            sound.CmpName = project(QStringLiteral("%1_cmp/%2_0.mca").arg(run.name).arg(sound.Handle));
            writeFile(sound.CmpName, data);
        }
        state.Project.appendSound(sound);
        return state.Project.noteSound(state.Project.SoundList().upperBound());
    }

    // Encoded speech data as the encoders write it: a gain of 301 and one method tag.
    static QStringList speechData(const QString& tag = QStringLiteral("KZM_"))
    {
        return {QStringLiteral("; encoder output"),
                QStringLiteral("    .RSEG #segment#"),
                QStringLiteral("#label#:"),
                QStringLiteral("    .db1 2, 45, 1, 17, 18"),
                QStringLiteral("    .db1 19, 20, 21"),
                QStringLiteral("; codec _USE_") + tag,
                QStringLiteral("    .end")};
    }

    WriteEnd told(const platform::Status& result) { return toldAsTheBuild(ui, run, result); }

    BuilderState state;
    BuildRun run;
    platform::ScriptedUserInterface ui;
    platform::RecordingLongOperation monitor;
    const QStringList& log = monitor.lines();

private:
    QTemporaryDir m_folder;
};

// A text file as the build wrote it, with its line ends checked to be CR LF and given back as LF.
inline QString readCrLfText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n")) << path.toStdString();
    return QString::fromLatin1(bytes.replace("\r\n", "\n"));
}
