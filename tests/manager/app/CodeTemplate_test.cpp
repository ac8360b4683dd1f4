// Code generation templates as texts: the Template value, the save dialog's filters, the directive
// pattern, the inserts and the expansion over a small set of commands, with hostile templates and
// patterns that must give text or a failure and nothing else.

#include "manager/app/CodeTemplate.h"

#include <gtest/gtest.h>

namespace {

constexpr char kStampPattern[] = "'#%c%c";

DirectivePattern stampPattern() { return *DirectivePattern::Parse(QString::fromLatin1(kStampPattern)); }

// Groups 1 and 3 hold commands: a plain label, the module spelling of 01, an unread one, and one more.
CodeGroups smallImage()
{
    CodeGroups groups;
    groups[1] = {QStringLiteral("LAMP"), QStringLiteral("^A^B"), QString()};
    groups[3] = {QStringLiteral("GO")};
    return groups;
}

QString expand(const QString& text, const CodeGroups& groups, int language = 0)
{
    const platform::Result<QString> code = ExpandTemplate(text, stampPattern(), language, groups);
    EXPECT_TRUE(code.ok());
    return code.ok() ? *code : QString();
}

TEST(CodeTemplateTest, ATemplateValueSplitsAtItsFirstThreeBars)
{
    const TemplateValue value =
        ParseTemplate(QStringLiteral("Template_BS2.bs2|bs2|BASIC Stamp 2 Program (*.bs2)^*.bs2^|'#%c%c"),
                      QStringLiteral("/opt/parlex/data"));
    EXPECT_EQ(value.templatePath, "/opt/parlex/data/Template_BS2.bs2");
    EXPECT_EQ(value.defaultExtension, "bs2");
    EXPECT_EQ(value.filter, "BASIC Stamp 2 Program (*.bs2)^*.bs2^");
    EXPECT_EQ(value.directivePattern, "'#%c%c");

    // The pattern is the rest of the value, bars and all; missing fields stay empty.
    EXPECT_EQ(ParseTemplate(QStringLiteral("t|h|f|a|b"), QString()).directivePattern, "a|b");
    const TemplateValue shortValue = ParseTemplate(QStringLiteral("t.h|h"), QStringLiteral("d"));
    EXPECT_EQ(shortValue.templatePath, "d/t.h");
    EXPECT_EQ(shortValue.defaultExtension, "h");
    EXPECT_TRUE(shortValue.filter.isEmpty());
    EXPECT_TRUE(shortValue.directivePattern.isEmpty());
}

TEST(CodeTemplateTest, FilterTextsBecomeFileDialogFilters)
{
    struct Case {
        const char* text;
        QStringList filters;
    };
    const Case cases[] = {
        {"RoboBASIC Program (*.bas)^*.bas^", {"RoboBASIC Program (*.bas)"}},
        // Windows' "every file" is Qt's "*".
        {"All Files (*.*)^*.*^", {"All Files (*)"}},
        {"C Files^*.c;*.h^Headers (*.h)^*.h^", {"C Files (*.c *.h)", "Headers (*.h)"}},
        // The patterns, not the description, say what is listed.
        {"Basic (*.txt)^*.bas^", {"Basic (*.bas)"}},
        {"No pattern^^", {"No pattern (*)"}},
        {"Unfinished", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileDialogFilters(QString::fromLatin1(c.text)), c.filters) << c.text;
}

TEST(CodeTemplateTest, ADirectivePatternIsLiteralTextWithExactlyTwoCharacterConversions)
{
    struct Case {
        const char* pattern;
        bool valid;
    };
    const Case cases[] = {
        {"'#%c%c", true},   {"// %c%c", true}, {"100%% %c%c", true}, {"%c%c", true},
        {"'#%c", false},    {"%c%c%c", false}, {"%s%c%c", false},    {"%d%c%c", false},
        {"%n%c%c", false},  {"%5c%c", false},  {"%*c%c%c", false},   {"%99999c%c", false},
        {"'#%c%c%", false}, {"%lc%c", false},  {"", false},          {"no conversions", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DirectivePattern::Parse(QString::fromLatin1(c.pattern)).has_value(), c.valid) << c.pattern;
}

TEST(CodeTemplateTest, ThePrefixIsWhatThePatternMatched)
{
    struct Case {
        const char* pattern;
        const char* line;
        bool directive;
        char letter;
        char mark;
        int length;
    };
    // A blank of the pattern takes any run of blanks, or none: the printed pattern's length would cut the
    // body wrongly.
    const Case cases[] = {
        {"// %c%c", "//G>body", true, 'G', '>', 4},
        {"// %c%c", "//     C+body", true, 'C', '+', 9},
        {"// %c%c", "// L body", true, 'L', ' ', 5},
        {"'#%c%c", "'#G", false, 0, 0, 0},
        {"'#%c%c", "'#G\n", true, 'G', '\n', 4},
        {"'#%c%c", " '#G>", false, 0, 0, 0},
        {"100%% %c%c", "100% Lx", true, 'L', 'x', 7},
        // The scan ends with the second %c: text after it is taken as far as the line follows it.
        {"// %c%c;", "//G+group %2!d!", true, 'G', '+', 4},
        {"// %c%c;", "//G+;group", true, 'G', '+', 5},
        {"%c%c --", "G+  -x", true, 'G', '+', 5},
        {"// %c%c;", "//G", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const DirectivePattern pattern = *DirectivePattern::Parse(QString::fromLatin1(c.pattern));
        const auto match = pattern.match(QString::fromLatin1(c.line));
        ASSERT_EQ(match.has_value(), c.directive) << c.line;
        if (!match)
            continue;
        EXPECT_EQ(match->letter, QLatin1Char(c.letter)) << c.line;
        EXPECT_EQ(match->mark, QLatin1Char(c.mark)) << c.line;
        EXPECT_EQ(match->length, c.length) << c.line;
    }
}

TEST(CodeTemplateTest, TheBodyStartsWhereTheMatchEnded)
{
    // The printed pattern "// G+" is five characters; the line's prefix is four.
    const DirectivePattern pattern = *DirectivePattern::Parse(QStringLiteral("// %c%c"));
    const platform::Result<QString> code =
        ExpandTemplate(QStringLiteral("//G+group %2!d!\n//   G+group %2!d!\n"), pattern, 0, smallImage());
    ASSERT_TRUE(code.ok());
    EXPECT_EQ(*code, "group 1\ngroup 3\n");
}

TEST(CodeTemplateTest, InsertsAreTypedByUsAndEverythingElseStaysAsWritten)
{
    InsertValues values;
    values.language = 3;
    values.group = 7;
    values.count = 12;
    values.label = QStringLiteral("LIGHT_ON");
    values.command = 255;
    struct Case {
        const char* body;
        std::string filled;
    };
    const Case cases[] = {
        {"%1!d! %2!d! %3!d! %4 %5!d!", "3 7 12 LIGHT_ON 255"},
        // Numbers without a type are decimal; the label is text whatever the format asks.
        {"%2 %3 %5", "7 12 255"},
        {"%4!d!|%4!x!|%4!s!", "LIGHT_ON|LIGHT_ON|LIGHT_ON"},
        {"%2!s!|%2!5s!|%4!.5s!|%4!-10s!|", "7|    7|LIGHT|LIGHT_ON  |"},
        {"[%2!5d!][%2!-5d!][%2!05d!][%2!+d!][%2! d!][%2!.3d!]", "[    7][7    ][00007][+7][ 7][007]"},
        {"%5!x! %5!X! %5!#x! %5!o! %5!#o! %5!u! %5!lx! %5!I64d! %5!hd!", "ff FF 0xff 377 0377 255 ff 255 255"},
        // Widths and precisions are bounded; a format we cannot honour stays as written.
        {"%2!255d!|", std::string(254, ' ') + "7|"},
        {"%2!256d! %2!99999999999d! %2!.999d!", "%2!256d! %2!99999999999d! %2!.999d!"},
        {"%2!*d! %2!n! %2!p! %2!f! %2!c! %2!! %2!dd!", "%2!*d! %2!n! %2!p! %2!f! %2!c! %2!! %2!dd!"},
        // Only %1 to %5 exist: a higher number never reads an argument.
        {"%6!d! %9 %12 %99!s! %10", "%6!d! %9 %12 %99!s! %10"},
        {"%2!d", "7!d"},
        // The message-format escapes.
        {"100%% %n%r%t% %.%!", "100% \r\n\r\t .!"},
        {"cut here%0 and not this", "cut here"},
        {"printf %s %d %x %p %n %c %q %", "printf %s %d %x %p \r\n %c %q %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FillInserts(QString::fromLatin1(c.body), values).toStdString(), c.filled) << c.body;
}

TEST(CodeTemplateTest, TheLoopsRunOverTheGroupsThatHoldCommandsAndTheirCommands)
{
    struct Case {
        const char* name;
        const char* text;
        CodeGroups groups;
        const char* code;
    };
    CodeGroups withTriggerAndPassword = smallImage();
    withTriggerAndPassword[0] = {QStringLiteral("HELLO")};
    withTriggerAndPassword[16] = {QStringLiteral("SESAME")};
    CodeGroups bigThenSmall;
    bigThenSmall[1] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    bigThenSmall[2] = {QStringLiteral("D")};
    CodeGroups labels;
    labels[1] = {QStringLiteral("AB^"), QStringLiteral("^J_^A"), QStringLiteral("^")};

    const Case cases[] = {
        {"group loop, groups 1 and 3", "'#G>%0\n'#G+%2!d!\n'#G^%0\n", smallImage(), "1\n3\n"},
        {"the trigger and the password groups add their rounds", "'#G>%0\n'#G+%2!d!:%3!d!\n'#G^%0\n",
         withTriggerAndPassword, "0:1\n1:3\n3:1\n16:1\n"},
        {"the loop lines themselves are written", "'#G>start\n'#G+next %2!d!\n'#G^back %2!d!\n", smallImage(),
         "start\nnext 1\nback 1\nnext 3\nback 3\n"},
        {"a C line outside any group loop is never written", "'#C>%0\n'#C+%0\n'#C %4\n'#C^%0\nend\n", smallImage(),
         "end\n"},
        {"other letters are copied verbatim, inserts unfilled", "'#G+%0\n'#X %2!d! %4\n'#g %2!d!\n", smallImage(),
         "'#X %2!d! %4\n'#g %2!d!\n"},
        {"an L line is always written", "'#L lang %1!d! group %2!d!\n", CodeGroups(), "lang 0 group -1\n"},
        // Without a command loop start in each group the index comes from the bigger group; the loop ends
        // because it reached or passed the smaller group's count, and starts that group again.
        {"a command index never reads past its group",
         "'#G>%0\n'#G+%0\n'#C+%0\n'#C %2!d!.%5!d! %4\n'#C+%0\n'#C %2!d!.%5!d! %4\n'#G^%0\n", bigThenSmall,
         "1.0 A\n1.1 B\n2.0 D\n"},
        {"a loop-back without a start ends the group loop", "'#G+%0\n'#G in %2!d!\n'#G^%0\n'#G after %2!d!\ntail\n",
         smallImage(), "in 1\ntail\n"},
        {"a loop-back without a start ends the command loop", "'#G+%0\n'#C+%0\n'#C %4\n'#C^%0\n'#C after %4\ntail\n",
         smallImage(), "LAMP\ntail\n"},
        {"next-group marks without a loop step through the groups once", "'#G+%2!d!\n'#G+%2!d!\n'#G+%2!d!\n'#G after\n",
         smallImage(), "1\n3\n"},
        {"labels: digits, a caret at the end, and a lone caret", "'#G+%0\n'#C>%0\n'#C+%0\n'#C [%4]\n'#C^%0\n", labels,
         "[AB^]\n[9_0]\n[^]\n"},
        // The line end inside a filled text is one line feed.
        {"a line break insert", "'#L a%nb\n", CodeGroups(), "a\nb\n"},
        {"a last line without a line end", "'#L last %1!d!", CodeGroups(), "last 0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(expand(QString::fromLatin1(c.text), c.groups).toStdString(), std::string(c.code)) << c.name;
}

TEST(CodeTemplateTest, LinesAreReadWholeHoweverLong)
{
    // A line longer than any buffer: cut into pieces, its end would have been a directive of its own.
    const QString longLine = QString(249, u'x') + QStringLiteral("'#L%1!d!\n");
    EXPECT_EQ(expand(longLine, smallImage(), 4), longLine);
    const QString longBody = QString(100000, u'y');
    EXPECT_EQ(expand(QStringLiteral("'#L ") + longBody + QStringLiteral("%1!d!\n"), smallImage(), 4),
              longBody + QStringLiteral("4\n"));
}

TEST(CodeTemplateTest, LoopsThatNeverEndAndCodeWithoutBoundGiveAFailure)
{
    // Each loop-back lands behind the other loop's start, so the group loop starts over for ever.
    const QString endless = QStringLiteral("'#G>%0\n'#G+%0\n'#C>%0\n'#G>%0\n'#G+%0\n'#C+%0\n'#C^%0\n'#G^%0\n");
    const platform::Result<QString> looping = ExpandTemplate(endless, stampPattern(), 0, smallImage());
    ASSERT_FALSE(looping.ok());
    EXPECT_EQ(looping.failure().code, int(ExpansionFailure::EndlessLoops));

    CodeGroups full;
    for (QStringList& group : full)
        for (int k = 0; k < kMaxGroupCommands; ++k)
            group.append(QStringLiteral("C"));
    const QString wide = QStringLiteral("'#G>%0\n'#G+%0\n'#C>%0\n'#C+%0\n'#C %4!255s!") + QString(150000, u'w')
                         + QStringLiteral("\n'#C^%0\n'#G^%0\n");
    const platform::Result<QString> huge = ExpandTemplate(wide, stampPattern(), 0, full);
    ASSERT_FALSE(huge.ok());
    EXPECT_EQ(huge.failure().code, int(ExpansionFailure::TooLarge));
}

}  // namespace
