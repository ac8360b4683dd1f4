#include <QApplication>
#include <gtest/gtest.h>

// Every test program has a QApplication, so widget tests, event loops and queued calls work the same
// in all of them (the platform plug-in is "offscreen" under ctest).
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
