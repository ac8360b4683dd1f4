#pragma once

// Code generation templates: the Template value of a device in Config.ini, the directive pattern that
// marks a template's directive lines, the inserts of a directive's body, and the expansion of a template
// over the module's commands. Everything here works on texts, so it runs without a module or a window.

#include "manager/model/CVoiceData.h"
#include "platform/Result.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// A Template value: "template file|default extension|filter|directive pattern".
struct TemplateValue {
    QString templatePath;      // the template file in the data folder
    QString defaultExtension;  // of the proposed output file name
    QString filter;            // "description^pattern^"
    QString directivePattern;  // literal text and exactly two %c: the directive letter and the mark
};

// Splits a Template value at its first three "|"; missing fields stay empty. The template file is
// looked for in `dataFolder`.
TemplateValue ParseTemplate(const QString& value, const QString& dataFolder);
// The section names of the device file, in file order.
QStringList ListTemplateSections(const QString& deviceFile);

// A filter text ("description^pattern^", pairs in a row) as file-dialog filters, one per pair: the
// description with its patterns in parentheses, where Windows' "*.*" (every file) is "*".
QStringList FileDialogFilters(const QString& filterText);

// A directive pattern, read the way a scan format reads a line: a blank matches any run of blanks (or
// none), "%%" a percent sign, "%c" any one character, every other character itself. A line is a
// directive once both %c have their character; the pattern's text after the second %c belongs to the
// prefix as far as the line follows it, and need not follow.
class DirectivePattern {
public:
    // Nothing when the pattern is not literal text with exactly two %c.
    static std::optional<DirectivePattern> Parse(const QString& pattern);

    struct Match {
        QChar letter;
        QChar mark;
        qsizetype length = 0;  // of the prefix the pattern matched
    };
    std::optional<Match> match(const QString& line) const;

private:
    enum class Kind {
        Literal,
        Blanks,
        AnyChar
    };
    struct Element {
        Kind kind;
        QChar c;
    };
    std::vector<Element> m_elements;
};

// The inserts of a directive's body: %1 the built-in command language, %2 the group, %3 its command
// count, %4 the command's label, %5 the command's index.
struct InsertValues {
    int language = 0;
    int group = -1;
    int count = 0;
    QString label;
    int command = -1;
};

// Fills a body by the message-format rules: %1 to %5, each optionally typed as %n!format! with a printf
// conversion and flags, width and precision up to kMaxInsertWidth; %0 ends the text; %n, %r, %t, %%,
// "% ", "%." and "%!" are a line break, a carriage return, a tab and the character. The types are ours:
// the label is always text, the others numbers, whatever the format says. Anything else stays as written.
QString FillInserts(const QString& body, const InsertValues& values);
inline constexpr int kMaxInsertWidth = 255;

// The module's commands as the expansion reads them: per group 0-16 the labels of its commands in module
// form (an empty label for a command that was not read).
using CodeGroups = std::array<QStringList, kUserGroups>;

// Why an expansion gave no text.
enum class ExpansionFailure {
    EndlessLoops = 1,  // the template's loops went on far past what any module image needs
    TooLarge,          // the code grew beyond kMaxCodeLength characters
};
inline constexpr qsizetype kMaxCodeLength = qsizetype(64) * 1024 * 1024;

// Expands a template's text (its lines ending in "\n") for the commands: the code's text, lines ending in
// "\n", or the failure as the error's code. Code longer than `maxLength` characters is TooLarge.
platform::Result<QString> ExpandTemplate(const QString& templateText, const DirectivePattern& pattern, int language,
                                         const CodeGroups& groups, qsizetype maxLength = kMaxCodeLength);
