/*
 * Loads the qtbase catalogue for a locale from Qt's own translations folder; the caller owns the
 * result, which is null when loading fails.
 */
#include "platform/QtTranslation.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace platform {

std::unique_ptr<QTranslator> LoadQtTranslation(const QLocale& locale)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    return translator;
}

}  // namespace platform
