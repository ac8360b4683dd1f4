/*
 * Gives test programs that create no widgets their entry point.
 */
#include "support/TestMain.h"

#include <QCoreApplication>

int main(int argc, char** argv) { return RunTestProgram<QCoreApplication>(argc, argv); }
