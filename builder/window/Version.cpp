/*
 * Builds the version text from a single pattern.
 */
#include "builder/window/Version.h"

namespace {

const QString kVersionPattern = QStringLiteral("Phonaset 4 (%1.%2.%3) %4 Vexmoor");
constexpr int kCopyrightYear = 2026;

}  // namespace

QString MakeVersionText(int major, int minor, int revision)
{
    // Each arg() fills the lowest-numbered marker left, so the order of the calls decides where
    // each number lands.
    return kVersionPattern.arg(major).arg(minor).arg(revision).arg(kCopyrightYear);
}

QString BuilderVersionText() { return MakeVersionText(PHON_VERSION_MAJOR, PHON_VERSION_MINOR, PHON_VERSION_PATCH); }
