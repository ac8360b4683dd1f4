#pragma once

#include <QString>

// File names a project file line cannot hold, each with the end of the "Wrong file name" box that refuses it.
struct UnfitFileName {
    const char* what;
    QString stem;  // the name without its extension
    QString reason;
};

inline const UnfitFileName kUnfitFileNames[] = {
    {"double quote", QStringLiteral("say \"hi\""),
     QStringLiteral("holds a double quote or a line break, which a project file line cannot hold.")},
    {"carriage return", QStringLiteral("two\rlines"),
     QStringLiteral("holds a double quote or a line break, which a project file line cannot hold.")},
    {"line feed", QStringLiteral("two\nlines"),
     QStringLiteral("holds a double quote or a line break, which a project file line cannot hold.")},
    {"outside Windows-1252", QStringLiteral("안녕"),
     QStringLiteral("holds the character \"안\" (U+C548), which the project file's code page (Windows-1252) cannot "
                    "hold.")},
};

// The text of the box that refuses the file at `path`, to be stored under `key`.
inline QString UnfitFileNameText(const QString& path, const QString& key, const QString& reason)
{
    return QStringLiteral("The file ") + path + QStringLiteral(": the value of ") + key + QLatin1Char(' ') + reason;
}
