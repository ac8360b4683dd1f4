#pragma once

#include <QString>

// File names a project file line cannot hold, each with what the "Wrong file name" box that refuses it says
// the name holds.
struct UnfitFileName {
    const char* what;
    QString stem;  // the name without its extension
    QString holds;
};

inline const UnfitFileName kUnfitFileNames[] = {
    {"double quote", QStringLiteral("say \"hi\""), QStringLiteral("a double quote, which a project file cannot hold.")},
    {"carriage return", QStringLiteral("two\rlines"),
     QStringLiteral("a line break, which a project file cannot hold.")},
    {"line feed", QStringLiteral("two\nlines"), QStringLiteral("a line break, which a project file cannot hold.")},
    {"outside Windows-1252", QStringLiteral("안녕"),
     QStringLiteral("the character \"안\" (U+C548), which a project file cannot hold: project files are written in "
                    "the Windows-1252 character set.")},
    {"outside the basic plane", QStringLiteral("note \U0001F3B5"),
     QStringLiteral("the character \"\U0001F3B5\" (U+1F3B5), which a project file cannot hold: project files are "
                    "written in the Windows-1252 character set.")},
};

// The text of the box that refuses the file at `path`.
inline QString UnfitFileNameText(const QString& path, const QString& holds)
{
    return QStringLiteral("The name of the file ") + path + QStringLiteral(" holds ") + holds
           + QStringLiteral("\r\nRename the file, or copy it under a name without that character, and add it again.");
}
