#pragma once

#include <string>
#include <string_view>

// The floors the builder's project work is measured against: the file work a correct open and save cannot
// avoid, in plain system calls and nothing else.

// One open's file work: reads the project file; for every source wave, opens it, takes its status (its
// time is what the check compares) and reads its header; takes the status of every encoded and simulation
// file; lists the simulation and encoded-data folders. The number of files found, negative when the
// project cannot be read.
long openFloorRound(const std::string& projectPath);

// One save's file work: the bytes written to a temporary file beside the project, synced, and renamed over
// it. False when a step failed.
bool saveFloorRound(const std::string& projectPath, std::string_view bytes);
