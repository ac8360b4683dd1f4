#pragma once

// The settings object lives with the rest of the start-up code.
#include "manager/app/CAppSettings.h"
