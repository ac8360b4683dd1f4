#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Defined only in the programs that link support/FullDisk.cpp, whose tests fill a disk.
void PrepareFullDiskProcess(int argc, char** argv) __attribute__((weak));

namespace testmain {

// The commands under test change the current folder (the project's, the bin folder), as the program
// does; each test starts in the folder the program started in, whatever the test before it left.
class CurrentFolderKeeper : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo&) override { QDir::setCurrent(m_folder); }

private:
    QString m_folder = QDir::currentPath();
};

}  // namespace testmain

// The main() of a test program with `Application` as its Qt application: a QCoreApplication for the tests
// of logic, which links no user interface, a QApplication for the tests of widgets. Event loops and
// queued calls work the same in both (the platform plug-in is "offscreen" under ctest). Its own runtime
// folder keeps the single-instance sockets of its programs apart from the desktop's and goes with the
// test program.
template <class Application>
int RunTestProgram(int argc, char** argv)
{
    if (PrepareFullDiskProcess)
        PrepareFullDiskProcess(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtimeFolder;
    if (runtimeFolder.isValid())
        qputenv("XDG_RUNTIME_DIR", runtimeFolder.path().toLocal8Bit());
    Application application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new testmain::CurrentFolderKeeper);
    return RUN_ALL_TESTS();
}
