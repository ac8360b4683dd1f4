#pragma once

#include <QString>

// The line end of every text file and multi-line message both programs write, as Windows tools read them.
inline const QString kCrLf = QStringLiteral("\r\n");
