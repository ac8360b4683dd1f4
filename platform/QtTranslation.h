#pragma once

#include <QLocale>

#include <memory>

class QTranslator;

namespace platform {

// Qt's own texts (the buttons of a message box, the file dialog) in a language, from the translations
// Qt installs (Debian's qt6-translations-l10n); none for a language Qt has no translation of, whose
// texts then stay English.
std::unique_ptr<QTranslator> LoadQtTranslation(const QLocale& locale);

}  // namespace platform
