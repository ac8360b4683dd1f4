#pragma once

#include <QString>
#include <QStringList>

// The builder's command line names at most one project. The arguments after the program, joined by
// blanks, are read as one text, so a path with blanks that reached us in pieces still names the file.
QString commandLineText(const QStringList& arguments);

// The path the text names: one leading double quote removed, then a trailing one; a relative path is put
// under the current folder. The letter case is never changed.
QString completeCommandLinePath(const QString& text, const QString& currentFolder);

// True when the path names an existing file whose extension is ".vtp" in any letter case.
bool isProjectFilePath(const QString& path);

// The project the start-up opens: the completed path when it names a project file, else the empty text.
QString commandLineProject(const QString& text, const QString& currentFolder);

// The project a forwarded message opens: the text when it names a project file, else the empty text
// (the window then only comes to the front).
QString forwardedProject(const QString& message);
