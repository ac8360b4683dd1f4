#pragma once

#include <QString>

// The builder's version text, stamped into the settings and project files: product, version, year and
// maker. Project files of any revision of the same major and minor version are taken as this version's.
QString MakeVersionText(int major, int minor, int revision);
// This program's version text.
QString BuilderVersionText();
