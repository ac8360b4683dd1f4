#include "builder/document/ProjectHousekeeping.h"

void CheckProjectFiles(BuilderState&, platform::UserInterface&, BuilderView&) {}

void CleanUnusedFiles(BuilderState&) {}
