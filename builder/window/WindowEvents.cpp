#include "builder/window/WindowEvents.h"

// The signals are all there is: moc writes their code from the header beside this file.
