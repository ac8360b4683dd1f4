/*
 * Loads Qt's own translations for several locales and compares a few standard texts, skipping
 * where Qt's translation files are not installed.
 */
#include "platform/QtTranslation.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

TEST(QtTranslation, QtsOwnTextsComeInTheLanguageAskedAndStayEnglishWhereQtHasNone)
{
    // The German file stands for the whole set; the French one is not looked for separately.
    if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm")))
        GTEST_SKIP() << "Qt's translations are not installed (Debian package qt6-translations-l10n)";
    struct Case {
        QLocale locale;
        const char* context;
        const char* english;
        const char* translated;
    };
    // The Austrian row must get the general German texts.
    const Case cases[] = {
        {QLocale(QLocale::German), "QPlatformTheme", "&Yes", "&Ja"},
        {QLocale(QLocale::German, QLocale::Austria), "QPlatformTheme", "&No", "&Nein"},
        {QLocale(QLocale::German), "QFileDialog", "File &name:", "Datei&name:"},
        {QLocale(QLocale::French), "QPlatformTheme", "&Yes", "&Oui"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString() + " " + c.english);
        const std::unique_ptr<QTranslator> translator = platform::LoadQtTranslation(c.locale);
        // Has to end the test on null, since the next line uses the pointer.
        ASSERT_NE(translator, nullptr);
        EXPECT_EQ(translator->translate(c.context, c.english).toStdString(), c.translated);
    }
    // Null means there is no translation to install, so the texts stay English.
    EXPECT_EQ(platform::LoadQtTranslation(QLocale(QLocale::Zulu)), nullptr);
}

}  // namespace
