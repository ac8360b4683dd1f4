#pragma once

#include "builder/document/BuilderState.h"

#include <QString>

// The outside programs' folder: the one PHONASET4_BIN names, else "bin" in the program's folder.
QString BinFolderOf(const QString& programFolder);

// The encoders and the build leave their work files in the bin folder: "_tmp.*", "_tmp1.*" to "_tmp3.*",
// "tmp_.*", "temp.mca" and "temp.mco", in any letter case. Makes the bin folder the current folder and
// deletes them, ignoring every failure; nothing is deleted when the folder cannot be entered.
void DeleteTempFiles(const BuilderState& state);
