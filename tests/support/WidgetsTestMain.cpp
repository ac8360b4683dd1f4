/*
 * Gives widget tests their entry point, since a QWidget needs a QApplication.
 */
#include "support/TestMain.h"

#include <QApplication>

int main(int argc, char** argv) { return RunTestProgram<QApplication>(argc, argv); }
