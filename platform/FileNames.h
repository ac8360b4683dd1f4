#pragma once

#include <QString>

namespace platform {

// Both programs meet files that the Windows tools spell in another letter case, and programs that their
// documentation names "x.exe".

// An existing file whose name equals the path's file name without regard to letter case, preferring the
// exact spelling; empty when there is none.
QString FindFileAnyCase(const QString& path);
// An outside program named "x.exe" is found as "x" or "x.exe", whichever exists and can run; empty when
// neither does.
QString FindProgram(const QString& path);

}  // namespace platform
