#pragma once

#include <QString>

// The description boxes show "\n" line breaks; the project keeps CR LF.

// The stored text as a box shows it.
QString descriptionForBox(const QString& stored);
// A box's text as the project keeps it.
QString descriptionFromBox(const QString& boxText);
