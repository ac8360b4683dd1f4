#include "builder/document/ProjectHousekeeping.h"

void CheckProjectFiles(BuilderState&, platform::UserInterface&, ProjectHost&) {}

void CleanUnusedFiles(BuilderState&) {}
