// Code generation: a device's Template value from Config.ini (the first line) with its directive pattern,
// and a template expanded over a module's commands (the rest), its directive bodies' inserts included.
#include "fuzz/FuzzSupport.h"
#include "manager/app/CodeTemplate.h"

namespace {

// Far below the program's limit: growing 64 M characters took nearly all of the run, and the limit's check
// is the same at any length.
constexpr qsizetype kFuzzCodeLength = 64 * 1024;

CodeGroups moduleCommands()
{
    CodeGroups groups;
    groups[0] = {QStringLiteral("HELLO"), QString(), QStringLiteral("ROBOT%1 \"GO\"")};
    groups[1] = {QStringLiteral("LEFT"), QStringLiteral("RIGHT")};
    groups[16] = {QStringLiteral("PASSWORD")};
    return groups;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromLatin1(fuzz::Bytes(data, size));
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    const QString value = lineEnd < 0 ? text : text.left(lineEnd);
    const QString templateText = lineEnd < 0 ? QString() : text.mid(lineEnd + 1);

    const TemplateValue parsed = ParseTemplate(value, fuzz::WorkFolder());
    (void)FileDialogFilters(parsed.filter);
    (void)FillInserts(templateText, {3, 1, 2, QStringLiteral("LEFT"), 0});
    static const CodeGroups groups = moduleCommands();
    for (const QString& candidate : {parsed.directivePattern, value}) {
        const std::optional<DirectivePattern> pattern = DirectivePattern::Parse(candidate);
        if (!pattern)
            continue;
        const platform::Result<QString> code = ExpandTemplate(templateText, *pattern, 1, groups, kFuzzCodeLength);
        if (code && code->size() > kFuzzCodeLength)
            fuzz::Broken("the code grew past its limit");
    }
    return 0;
}
