/*
 * Starts real builder programs as child processes and checks that one running instance per desktop
 * session takes over the command lines of later starts. The programs of a test share an instance
 * key, a settings file and a registry file through their environment, and meet on the channel
 * whose path derives from the key and the session. SingleInstanceTest runs both sides as
 * processes, while ForwardingTest hosts the running instance inside the test, so that its window
 * and state can be inspected. Waiting is therefore done by polling with the event loop turning,
 * since a blocked test could not answer its own channel.
 */
#include "builder/document/BuilderState.h"
#include "builder/document/ProjectFile.h"
#include "builder/window/BuilderApplication.h"
#include "builder/window/Version.h"
#include "builder/window/settings/BuilderSettings.h"
#include "builder/window/widgets/MainWindow.h"
#include "platform/RegistryStandIn.h"
#include "platform/SingleInstance.h"
#include "support/ScopedEnv.h"
#include "support/TestBuilder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <algorithm>
#include <gtest/gtest.h>

#include "support/PrintQString.h"

namespace {

// Two builders started one after the other: the first is the running instance, the second only hands
// over its command line.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // A fresh key for each test keeps its programs apart from those of other tests and from a
        // builder the user has open.
        m_key = QStringLiteral("phonaset4-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_settings = m_folder.filePath(QStringLiteral("ph4.ini"));
    }

    // `display` puts the program on that X display, alone in its desktop session.
    QProcessEnvironment environment(const QString& display = QString()) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!display.isEmpty()) {
            // These two would also tell sessions apart, so they are removed to leave DISPLAY as
            // the only difference.
            env.remove(QStringLiteral("WAYLAND_DISPLAY"));
            env.remove(QStringLiteral("XDG_SESSION_ID"));
            env.insert(QStringLiteral("DISPLAY"), display);
        }
        // The offscreen platform opens no X connection, so a display such as ":70" needs no server
        // behind it and serves only to name a session.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QString::fromLatin1(kSettingsFileVariable), m_settings);
        env.insert(QString::fromLatin1(BuilderApplication::kInstanceKeyVariable), m_key);
        env.insert(QString::fromLatin1(platform::RegistryStandIn::kEnvironmentVariable),
                   m_folder.filePath(QStringLiteral("registry.ini")));
        return env;
    }

    // Returns once the process exists, which is well before its start-up is over; a caller that
    // needs more waits with startedUp or for the channel file. The caller owns the process, and
    // destroying a QProcess kills a program that still runs, so a failed assertion leaves none
    // behind.
    std::unique_ptr<QProcess> start(const QStringList& arguments, const QString& display = QString())
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment(display));
        // Relative arguments such as "Sent.vtp" resolve against the test's folder.
        process->setWorkingDirectory(m_folder.path());
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(PHON_BUILDER_DIR "/phonaset4"), arguments);
        EXPECT_TRUE(process->waitForStarted(10000));
        return process;
    }

    // Waits for a program's end while this process's own events go on.
    static bool finishes(QProcess& process, int milliseconds)
    {
        // QProcess::waitForFinished would block this thread's event loop, and in ForwardingTest
        // that loop is the one that has to receive the second program's message.
        QElapsedTimer timer;
        timer.start();
        while (process.state() != QProcess::NotRunning && timer.elapsed() < milliseconds)
            QTest::qWait(20);
        return process.state() == QProcess::NotRunning;
    }

    // Whether the running program's event loop has come to a message on its channel: its start-up, which
    // writes the settings, is over by then. The message is one it refuses, so it only hangs up.
    bool startedUp(int milliseconds) const
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < milliseconds) {
            QLocalSocket probe;
            // channelPath depends on this process's own session variables, so the probe finds a
            // program started without a `display` argument, not one put on another display.
            probe.connectToServer(platform::SingleInstance::channelPath(m_key));
            if (probe.waitForConnected(1000)) {
                probe.write(QByteArray(4, '\0'));
                probe.flush();
                // The first connection decides the result. It gets what is left of the common
                // limit: after 2000 ms of a 30000 ms limit, 28000 ms remain for the hang-up.
                return QTest::qWaitFor([&] { return probe.state() == QLocalSocket::UnconnectedState; },
                                       int(milliseconds - timer.elapsed()));
            }
            QTest::qWait(20);
        }
        return false;
    }

    // An unreadable file gives an empty array, the same as an empty file, so a caller that needs
    // the difference checks for existence first.
    QByteArray settingsBytes() const
    {
        QFile file(m_settings);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Writes a project without sounds whose description is "forwarded", the text that shows up in
    // the project box once it is opened. Returns the absolute path.
    QString writeProject(const QString& name)
    {
        const QString path = m_folder.filePath(name);
        const ProjectWriteResult written = WriteProjectFile(BuildSettings{}, SoundArray{}, InstrumentArray{},
                                                            QStringLiteral("forwarded"), path, BuilderVersionText());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((*written));
        return path;
    }

    QTemporaryDir m_folder;
    QString m_key;
    QString m_settings;
};

TEST_F(SingleInstanceTest, TheSecondProgramEndsAtOnceAndLeavesTheSettingsAlone)
{
    auto first = start({});
    // Without this wait the first program could still be writing its settings, and the comparison
    // below would blame the second one.
    ASSERT_TRUE(startedUp(30000));
    ASSERT_TRUE(QFile::exists(m_settings));
    const QByteArray before = settingsBytes();
    const QFileInfo infoBefore(m_settings);
    // Names of hidden files are included, so a lock or temporary file left behind by the second
    // program shows up as a difference.
    const QStringList filesBefore = QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden);

    auto second = start({QStringLiteral("other.vtp")});
    ASSERT_TRUE(finishes(*second, 15000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);

    EXPECT_EQ(settingsBytes(), before);
    EXPECT_EQ(QFileInfo(m_settings).lastModified(), infoBefore.lastModified());
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden), filesBefore);

    first->kill();
    first->waitForFinished(5000);
}

// Any of the four may win the race, so the test counts ended programs and does not expect a
// particular one to survive. start does not wait for start-up to finish, which lets the four
// overlap.
TEST_F(SingleInstanceTest, FourStartsAtOnceLeaveOneProgram)
{
    std::vector<std::unique_ptr<QProcess>> starts;
    for (int i = 0; i < 4; ++i)
        starts.push_back(start({}, QStringLiteral(":70")));
    auto ended = [&starts] {
        return std::count_if(starts.begin(), starts.end(),
                             [](const auto& process) { return process->state() == QProcess::NotRunning; });
    };
    QElapsedTimer timer;
    timer.start();
    while (ended() < 3 && timer.elapsed() < 30000)
        QTest::qWait(50);
    // Fails both ways: fewer than 3 means that two or more programs run side by side, and 4 means
    // that all gave way and none is left.
    ASSERT_EQ(ended(), 3);
    for (const auto& process : starts) {
        if (process->state() == QProcess::NotRunning) {
            // Handing over to the winner counts as success, so the losers exit with 0.
            EXPECT_EQ(process->exitCode(), 0);
        } else {
            process->kill();
        }
    }
    for (const auto& process : starts)
        process->waitForFinished(5000);
}

TEST_F(SingleInstanceTest, AProgramInAnotherDesktopSessionIsNotJoined)
{
    // Works out here the path that a program on `display` uses, by overriding the same three
    // variables that environment() changes. The overrides must live until channelPath has read
    // them.
    auto channelOn = [this](const char* display) {
        ScopedEnv x("DISPLAY", display);
        ScopedEnv wayland("WAYLAND_DISPLAY", QByteArray());
        ScopedEnv login("XDG_SESSION_ID", QByteArray());
        return platform::SingleInstance::channelPath(m_key);
    };
    auto waitFor = [](const QString& path, QProcess& process) {
        QElapsedTimer timer;
        timer.start();
        // Gives up early when the process ends, since a program that joined another instance would
        // never create this path.
        while (!QFileInfo::exists(path) && process.state() == QProcess::Running && timer.elapsed() < 20000)
            QTest::qWait(20);
        return QFileInfo::exists(path);
    };
    auto here = start({}, QStringLiteral(":71"));
    ASSERT_TRUE(waitFor(channelOn(":71"), *here));
    auto there = start({}, QStringLiteral(":72"));
    ASSERT_TRUE(waitFor(channelOn(":72"), *there));
    EXPECT_EQ(there->state(), QProcess::Running);

    // A start in the first session still goes to the first program.
    auto again = start({}, QStringLiteral(":71.0"));
    ASSERT_TRUE(finishes(*again, 15000));
    EXPECT_EQ(again->exitCode(), 0);
    EXPECT_EQ(here->state(), QProcess::Running);
    EXPECT_EQ(there->state(), QProcess::Running);
    for (QProcess* process : {here.get(), there.get()}) {
        process->kill();
        process->waitForFinished(5000);
    }
}

// Hosts the running instance in the test process, with the real main window, and leaves only the
// second program to be a child. Children are started without a display, so they inherit this
// process's session and derive the same channel path.
class ForwardingTest : public SingleInstanceTest {
protected:
    void SetUp() override
    {
        SingleInstanceTest::SetUp();
        SettingsPlaces places;
        // The same settings and registry files that environment() hands to the child programs.
        places.settingsFile = m_settings;
        places.programFolder = m_folder.path();
        places.registryFile = m_folder.filePath(QStringLiteral("registry.ini"));
        m_builder = std::make_unique<TestBuilderWith<MainWindow>>(places);
        m_application = &m_builder->application;
        m_window = &m_builder->view;
        ASSERT_TRUE(m_application->startUp({}, m_folder.path(), m_key));
        // Connected after the application: a message it records has been handled.
        const auto* channel = m_application->findChild<platform::SingleInstance*>();
        ASSERT_NE(channel, nullptr);
        m_forwarded = std::make_unique<QSignalSpy>(channel, &platform::SingleInstance::messageReceived);
    }

    void TearDown() override
    {
        // Both flags are reset while the builder still exists, because state() goes through
        // m_application, which points into m_builder. The spy is released before the builder that
        // owns the channel it watches.
        state().Project.markSaved();
        state().CommandBusy = kFlagFalse;
        m_forwarded.reset();
        m_builder.reset();
    }

    BuilderState& state() { return m_application->state(); }
    // A QPointer turns null by itself when the window is destroyed, so it cannot dangle after the
    // builder is gone.
    QPointer<MainWindow> m_window;
    std::unique_ptr<TestBuilderWith<MainWindow>> m_builder;
    // Not owned: points at the application inside m_builder and is valid only as long as that is.
    BuilderApplication* m_application = nullptr;
    std::unique_ptr<QSignalSpy> m_forwarded;
};

TEST_F(ForwardingTest, TheRunningInstanceOpensAForwardedProject)
{
    const QString project = writeProject(QStringLiteral("Sent.vtp"));
    const QByteArray before = settingsBytes();

    // Relative to the second program's folder: it completes the path before handing it over.
    auto second = start({QStringLiteral("Sent.vtp")});
    ASSERT_TRUE(finishes(*second, 15000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(settingsBytes(), before);

    QElapsedTimer timer;
    timer.start();
    // The second program may end before this process has handled its message, so the project is
    // awaited and not expected at once.
    while (state().Project.ProjectPath().isEmpty() && timer.elapsed() < 10000)
        QTest::qWait(20);
    EXPECT_EQ(state().Project.ProjectPath(), project);
    EXPECT_EQ(m_window->projectBox()->toPlainText(), QStringLiteral("forwarded"));
    EXPECT_FALSE(isSet(state().CommandBusy));
}

TEST_F(ForwardingTest, AnythingButAProjectFileOnlyBringsTheWindowToTheFront)
{
    QFile other(m_folder.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    // Three cases: a file that exists but is no project, a project name without a file, and an
    // empty string, which stands for a start with no argument at all.
    for (const QString& argument : {QStringLiteral("notes.txt"), QStringLiteral("missing.vtp"), QString()}) {
        QStringList arguments;
        if (!argument.isEmpty())
            arguments << argument;
        // The window comes back in its normal state from minimised and from maximised alike.
        if (argument.isEmpty())
            m_window->showMaximized();
        else
            m_window->showMinimized();
        auto second = start(arguments);
        ASSERT_TRUE(finishes(*second, 15000));
        EXPECT_EQ(second->exitCode(), 0);
        QElapsedTimer timer;
        timer.start();
        // Waiting for the window in each round means that one message has taken effect before the
        // next round changes the window state again.
        while ((m_window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) && timer.elapsed() < 10000)
            QTest::qWait(20);
        EXPECT_FALSE(m_window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) << qPrintable(argument);
    }
    // The spy counts over all three rounds, so 3 shows that the start without an argument sent a
    // message too.
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_forwarded->count() == 3; }, 10000));
    EXPECT_TRUE(state().Project.ProjectPath().isEmpty());
    // No call reached the user interface: the missing project brings up no error message.
    EXPECT_TRUE(m_builder->ui.calls().empty());
}

TEST_F(ForwardingTest, AProjectForwardedWhileACommandRunsIsDropped)
{
    writeProject(QStringLiteral("Late.vtp"));
    // Set by hand to stand for a running command; no command is actually started.
    state().CommandBusy = kFlagTrue;
    auto second = start({QStringLiteral("Late.vtp")});
    ASSERT_TRUE(finishes(*second, 15000));
    // The spy records a message after the application has handled it. Once the count is 1, an
    // empty project path means that the project was dropped, not that it is still on its way.
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_forwarded->count() == 1; }, 10000));
    EXPECT_TRUE(state().Project.ProjectPath().isEmpty());
    // Dropping the message must leave the flag to the command that holds it.
    EXPECT_TRUE(isSet(state().CommandBusy));
}

}  // namespace
