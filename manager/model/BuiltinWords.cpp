/*
 * Holds the fixed names of the module's languages and word sets and looks them up. A module
 * version decides how many languages there are, a language within that number gives a menu id, and
 * the id selects the names. Unknown input gives an empty list or no value, which the caller has to
 * check. The language names and the menus must keep the same order, because one index serves both.
 */
#include "manager/model/CVoiceData.h"

#include <QCoreApplication>

namespace {

// A list shorter than kWordListNames leaves its last pointers null, and BuiltinWordSets skips
// those: the six directions give six names, the trigger list one.
struct Menu {
    int id;
    const char16_t* words[4][kWordListNames];
};

// The names of word sets 1-3 and of the trigger word, one menu a language.
const Menu kMenus[] = {
    {300,
     {{u"Action", u"Move", u"Turn", u"Run", u"Look", u"Attack", u"Stop", u"Hello"},
      {u"Left", u"Right", u"Up", u"Down", u"Forward", u"Backward"},
      {u"Zero", u"One", u"Two", u"Three", u"Four", u"Five", u"Six", u"Seven", u"Eight", u"Nine", u"Ten"},
      {u"Robot"}}},
    {301,
     {{u"Azione", u"Vai", u"Gira", u"Corri", u"Guarda", u"Attacca", u"Fermo", u"Ciao"},
      {u"A Sinistra", u"A Destra", u"Su", u"Giù", u"Avanti", u"Indietro"},
      {u"Zero", u"Uno", u"Due", u"Tre", u"Quattro", u"Cinque", u"Sei", u"Sette", u"Otto", u"Nove", u"Dieci"},
      {u"Robot"}}},
    {302,
     {{u"アクション", u"進め", u"曲がれ", u"走れ", u"見ろ", u"攻撃", u"止まれ", u"こんにちは"},
      {u"左", u"右", u"上", u"下", u"前", u"後ろ"},
      {u"ゼロ", u"一", u"二", u"三", u"四", u"五", u"六", u"七", u"八", u"九", u"十"},
      {u"ロボット"}}},
    {303,
     {{u"Aktion", u"Gehe", u"Wende", u"Lauf", u"Schau", u"Attacke", u"Halt", u"Hallo"},
      {u"Nach Links", u"Nach Rechts", u"Hinauf", u"Hinunter", u"Vorwärts", u"Rückwärts"},
      {u"Null", u"Eins", u"Zwei", u"Drei", u"Vier", u"Fünf", u"Sechs", u"Sieben", u"Acht", u"Neun", u"Zehn"},
      {u"Roboter"}}},
    {304,
     {{u"Acción", u"Muévete", u"Gira", u"Corre", u"Mira", u"Ataca", u"Para", u"Hola"},
      {u"A la izquierda", u"A la derecha", u"Arriba", u"Abajo", u"Adelante", u"Atrás"},
      {u"Cero", u"Uno", u"Dos", u"Tres", u"Cuatro", u"Cinco", u"Seis", u"Siete", u"Ocho", u"Nueve", u"Dies"},
      {u"Robot"}}},
    {305,
     {{u"Action", u"Bouge", u"Tourne", u"Cours", u"Regarde", u"Attaque", u"Arrête", u"Salut"},
      {u"À gauche", u"À droite", u"Vers le haut", u"Vers le bas", u"En avant", u"En arrière"},
      {u"Zéro", u"Un", u"Deux", u"Trois", u"Quatre", u"Cinq", u"Six", u"Sept", u"Huit", u"Neuf", u"Dix"},
      {u"Robot"}}},
};

// The built-in languages of each module version, as their menus list them; the word-set menus follow
// the same order from 300.
// Shown in the user-interface language.
const char* const kLanguageNames[] = {
    QT_TRANSLATE_NOOP("CMainFrame", "&English"),  QT_TRANSLATE_NOOP("CMainFrame", "&Italian"),
    QT_TRANSLATE_NOOP("CMainFrame", "&Japanese"), QT_TRANSLATE_NOOP("CMainFrame", "&German"),
    QT_TRANSLATE_NOOP("CMainFrame", "&Spanish"),  QT_TRANSLATE_NOOP("CMainFrame", "&French")};
// Indexed by version id: version 0 has the first four names, English to German, and version 1 all
// six. A count must not exceed the number of entries in kLanguageNames.
constexpr int kLanguagesOfVersion[] = {4, 6};

}  // namespace

std::optional<BuiltinWords> BuiltinWordSets(int menuId)
{
    for (const Menu& menu : kMenus) {
        if (menu.id != menuId)
            continue;
        BuiltinWords words;
        for (int list = 0; list < kWordLists; ++list)
            for (const char16_t* name : menu.words[list])
                if (name)
                    words[list].append(QString::fromUtf16(name));
        return words;
    }
    return std::nullopt;
}

// A version id of -1, or one past the table, gives an empty list. The names are translated on each
// call, so they follow the translation installed at that moment.
QStringList BuiltinLanguages(int versionId)
{
    QStringList names;
    if (versionId < 0 || versionId >= int(std::size(kLanguagesOfVersion)))
        return names;
    for (int i = 0; i < kLanguagesOfVersion[versionId]; ++i)
        names.append(QCoreApplication::translate("CMainFrame", kLanguageNames[i]));
    return names;
}

// The limit comes from the version, not from the menus: version 0 accepts languages 0 to 3 and
// refuses 4, although kMenus has Spanish words.
std::optional<int> WordSetMenuFor(int versionId, int language)
{
    if (language < 0 || language >= BuiltinLanguages(versionId).size())
        return std::nullopt;
    return kEnglishWordSets + language;
}
