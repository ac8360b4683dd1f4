#include "builder/window/Version.h"

namespace {

const QString VersionPattern = QStringLiteral("Phonaset 4 (%1.%2.%3) %4 Vexmoor");
constexpr int CopyrightYear = 2026;

}  // namespace

QString MakeVersionText(int major, int minor, int revision)
{
    return VersionPattern.arg(major).arg(minor).arg(revision).arg(CopyrightYear);
}

QString BuilderVersionText() { return MakeVersionText(PHON_VERSION_MAJOR, PHON_VERSION_MINOR, PHON_VERSION_PATCH); }
