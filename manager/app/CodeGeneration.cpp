/*
 * Turns a code template and the labels of the module's commands into a source file at a place the
 * user picks. GenerateCode runs the steps in order: ChooseTemplate gets the template, the output
 * path and the directive pattern from one save dialog, ReadCodeGroups copies the labels out under
 * the group locks, and WriteGeneratedCode expands the template and saves the result. The steps
 * share nothing but the values handed on. WriteGeneratedCode shows no box itself; it returns the
 * finished message, which GenerateCode displays. A cancelled dialog or a failed write ends the run
 * before the output folder is kept in the settings.
 */
#include "CodeGeneration.h"

#include "CAppSettings.h"
#include "ManagerCommands.h"
#include "VersionInfo.h"
#include "manager/model/CProgramData.h"
#include "platform/Commands.h"
#include "platform/FileNames.h"
#include "platform/SaveFile.h"
#include "platform/TextLines.h"
#include "platform/UserInterface.h"
#include "platform/Windows1252.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr char kCodeContext[] = "CodeGeneration";
constexpr char kCodeInformation[] = QT_TRANSLATE_NOOP("CodeGeneration", "Information");
constexpr char kCodeError[] = QT_TRANSLATE_NOOP("CodeGeneration", "Error");
constexpr char kCodeSaveAs[] = QT_TRANSLATE_NOOP("CodeGeneration", "Save As");
constexpr char kNoTemplate[] = QT_TRANSLATE_NOOP("CodeGeneration", "No code generation template is available!");
constexpr char kNoneSelected[] = QT_TRANSLATE_NOOP("CodeGeneration", "No code generation template selected!");
constexpr char kAllFiles[] = QT_TRANSLATE_NOOP("CodeGeneration", "All Files (*.*)^*.*^");
constexpr char kOutputIsTemplate[] =
    QT_TRANSLATE_NOOP("CodeGeneration", "The file \"%1\" is the code generation template itself. Choose another "
                                        "file for the code.");
constexpr char kCannotRead[] =
    QT_TRANSLATE_NOOP("CodeGeneration", "Could not read the code generation template \"%1\".\n\n%2");
constexpr char kCannotWrite[] = QT_TRANSLATE_NOOP("CodeGeneration", "Could not write the code file \"%1\".\n\n%2");
constexpr char kBadPattern[] =
    QT_TRANSLATE_NOOP("CodeGeneration", "The directive pattern \"%1\" of the code generation template \"%2\" is not "
                                        "valid: it must hold literal text and exactly two %c.");
constexpr char kEndlessLoops[] = QT_TRANSLATE_NOOP(
    "CodeGeneration", "The code generation template \"%1\" repeats its loops without end. No code was written.");
constexpr char kTooLarge[] =
    QT_TRANSLATE_NOOP("CodeGeneration", "The code made from the code generation template \"%1\" would be larger than "
                                        "%2 MB. No code was written.");
constexpr char kCodeWritten[] = QT_TRANSLATE_NOOP("CodeGeneration", "The code was written to \"%1\".");
constexpr char kNotWindows1252[] =
    QT_TRANSLATE_NOOP("CodeGeneration", "The character \"%1\" cannot be written as Windows-1252 text.");
constexpr char kFolderNotKept[] =
    QT_TRANSLATE_NOOP("CodeGeneration", "The folder of the code could not be kept in the settings file.\n\n%1");

// QT_TRANSLATE_NOOP only marks the texts above for translation. The lookup happens here at each
// call, so a message follows the language in use when it is shown. The context must stay equal to
// the one in the macros, or the lookup finds nothing.
QString codeText(const char* source) { return QCoreApplication::translate(kCodeContext, source); }

void informUser(platform::UserInterface& ui, const char* message)
{
    ui.message(codeText(kCodeInformation), codeText(message), platform::MessageIcon::Information);
}

void showCodeError(platform::UserInterface& ui, const QString& message)
{
    ui.message(codeText(kCodeError), message, platform::MessageIcon::Critical);
}

QString templateFolder(const CAppSettings& settings) { return QFileInfo(settings.DeviceFilePath()).absolutePath(); }

// Writing the code into its own template would destroy the template.
bool isSameFile(const QString& a, const QString& b)
{
    // Both files must exist to match, so a new output file passes. Canonical paths resolve
    // symbolic links and ".." parts, so two spellings of one file compare equal.
    const QFileInfo first(a);
    const QFileInfo second(b);
    return first.exists() && second.exists() && first.canonicalFilePath() == second.canonicalFilePath();
}

}  // namespace

std::optional<TemplateChoice> ChooseTemplate(const QString& deviceTemplate, const CAppSettings& settings,
                                             platform::UserInterface& ui)
{
    const QString folder = templateFolder(settings);
    platform::FileDialogRequest request;
    request.title = codeText(kCodeSaveAs);
    request.folder = CAppSettings::DialogFolder(settings.CodeFolder());
    request.mustExist = false;
    QStringList offered;  // the Template values the filters stand for, when the device has none
    QStringList filters;
    if (!deviceTemplate.isEmpty()) {
        const TemplateValue value = ParseTemplate(deviceTemplate, folder);
        request.fileName = ProductName() + QLatin1Char('.') + value.defaultExtension;
        request.defaultSuffix = value.defaultExtension;
        filters = FileDialogFilters(value.filter);
    } else {
        for (const QString& section : ListTemplateSections(settings.DeviceFilePath())) {
            const QString value = settings.ReadDeviceTemplate(section);
            const TemplateValue parsed = ParseTemplate(value, folder);
            // A device without a template offers nothing, so each filter stands for its own template.
            const QStringList own = FileDialogFilters(parsed.filter);
            if (value.isEmpty() || own.isEmpty())
                continue;
            // The three lists grow together, one entry per template, so a position in filters is
            // also the position of its Template value in offered. That is why only the first
            // filter of a template is taken.
            offered.append(value);
            filters.append(own.first());
            // Each device's filter names its files: "robot" typed under RoboBASIC is robot.bas.
            request.filterSuffixes.append(parsed.defaultExtension);
        }
        if (offered.isEmpty()) {
            informUser(ui, kNoTemplate);
            return std::nullopt;
        }
    }
    // All Files goes last, so it does not shift the positions of the template filters before it.
    filters += FileDialogFilters(codeText(kAllFiles));
    request.filter = filters.join(QStringLiteral(";;"));
    // The suffix list is filled only when templates are offered as filters; it then needs an entry
    // for All Files too. With the device's own template it stays empty and defaultSuffix serves
    // instead.
    if (!request.filterSuffixes.isEmpty())
        request.filterSuffixes.append(QString());  // All Files

    QString chosenFilter;
    const QString output = ui.saveFile(request, &chosenFilter);
    if (output.isEmpty())
        return std::nullopt;
    QString chosen = deviceTemplate;
    if (chosen.isEmpty()) {
        // With two templates offered, positions 0 and 1 pick one of them. All Files is at position
        // 2, which is not below offered.size(), and an unknown filter text gives -1; both end with
        // the message that no template was selected.
        const qsizetype position = filters.indexOf(chosenFilter);
        if (position < 0 || position >= offered.size()) {
            informUser(ui, kNoneSelected);
            return std::nullopt;
        }
        chosen = offered[position];
    }
    const TemplateValue value = ParseTemplate(chosen, folder);
    return TemplateChoice{value.templatePath, output, value.directivePattern};
}

CodeGroups ReadCodeGroups(CVoiceData& data)
{
    // No change of the image is half done once its lock could be had.
    {
        // The lock is released at the end of this block, before the first group lock is taken, so
        // the two are never held together here.
        RecordLock image(data.guard);
    }
    CodeGroups groups;
    for (int g = 0; g < kUserGroups; ++g) {
        CVoiceGroup& group = data.groups[g];
        RecordLock lock(group.guard);
        // The count bounds the loop below, so it is first forced into range: a negative one reads
        // no labels, one that is too large stops at kMaxGroupCommands.
        const int count = qBound(0, group.count.load(), kMaxGroupCommands);
        // A command without a label still adds an empty string, so a position in the list remains
        // the command's index in its group.
        for (int h = 0; h < count; ++h)
            groups[g].append(group.GetEntryLabel(h).value_or(QString()));
    }
    return groups;
}

platform::Status WriteGeneratedCode(const TemplateChoice& choice, int language, const CodeGroups& groups)
{
    // The name in the template value may differ in case from the file on disk. When no file is
    // found, the path as given is kept, so the read error below can name it.
    const QString found = platform::FindFileAnyCase(choice.templatePath);
    const QString templatePath = found.isEmpty() ? choice.templatePath : found;
    if (isSameFile(choice.outputPath, templatePath))
        return platform::fail(codeText(kOutputIsTemplate).arg(choice.outputPath));
    const platform::Result<QByteArray> read = platform::ReadWholeFile(templatePath);
    if (!read)
        return platform::fail(codeText(kCannotRead).arg(templatePath, read.error()));
    const QByteArray& bytes = *read;
    const std::optional<DirectivePattern> pattern = DirectivePattern::Parse(choice.directivePattern);
    if (!pattern)
        return platform::fail(codeText(kBadPattern).arg(choice.directivePattern, templatePath));

    QString templateText = platform::decodeWindows1252(bytes);
    // The expansion gets single LF line ends, and CR LF is put back afterwards. Without this step
    // a template's CR LF would come out as CR CR LF.
    templateText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    platform::Result<QString> code = ExpandTemplate(templateText, *pattern, language, groups);
    if (!code) {
        // Any failure code other than TooLarge is reported as endless loops, so a new
        // ExpansionFailure value needs its own branch here. The limit is shown in whole megabytes,
        // since the integer division drops the remainder.
        if (code.failure().code == int(ExpansionFailure::TooLarge))
            return platform::fail(
                codeText(kTooLarge).arg(templatePath, QString::number(kMaxCodeLength / (1024 * 1024))));
        return platform::fail(codeText(kEndlessLoops).arg(templatePath));
    }
    code->replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    qsizetype bad = 0;
    const std::optional<QByteArray> encoded = platform::encodeWindows1252(*code, &bad);
    if (!encoded) {
        // A character beyond U+FFFF takes two UTF-16 units. For U+1F600 both are taken, as one
        // alone would put half a character into the message.
        const QString character = code->mid(bad, code->at(bad).isHighSurrogate() ? 2 : 1);
        return platform::fail(codeText(kCannotWrite).arg(choice.outputPath, codeText(kNotWindows1252).arg(character)));
    }
    // The output is opened only after reading, expanding and encoding have succeeded, so a failure
    // in those steps leaves an existing file as it was.
    platform::SaveFile output(choice.outputPath);
    if (!output.saveWhole(*encoded))
        return platform::fail(codeText(kCannotWrite).arg(choice.outputPath, output.errorString()));
    return {};
}

bool GenerateCode(int language, CProgramData& data, CAppSettings& settings, platform::UserInterface& ui)
{
    // The device that answered knows its template; the directly wired module has none.
    CVoiceProxy* proxy = data.voiceModule().currentProxy();
    const QString deviceTemplate = proxy ? proxy->GetTemplate() : QString();
    const std::optional<TemplateChoice> choice = ChooseTemplate(deviceTemplate, settings, ui);
    if (!choice)
        return false;
    // The labels are read after the dialog has closed, so the code reflects the image at that
    // moment and not when the command was started.
    if (const platform::Status written = WriteGeneratedCode(*choice, language, ReadCodeGroups(data.voiceData()));
        !written) {
        showCodeError(ui, written.error());
        return false;
    }
    ui.message(codeText(kCodeInformation), codeText(kCodeWritten).arg(choice->outputPath),
               platform::MessageIcon::Information);
    // The code is already on disk here, so a folder that cannot be kept is reported but the
    // command still returns true.
    if (const platform::Status kept = settings.SetCodeFolder(QFileInfo(choice->outputPath).absolutePath()); !kept)
        showCodeError(ui, codeText(kFolderNotKept).arg(kept.error()));
    return true;
}

void registerCodeGenerationCommand(platform::CommandRegistry& registry, platform::UserInterface& ui,
                                   CAppSettings& settings, CProgramData& data, const ModuleConnector& connection)
{
    // The lambda holds references, so these objects must live as long as the command can be run.
    // The built-in language is asked for at each run, not fixed at registration.
    registry.add(QStringLiteral("generateCode"), [&ui, &settings, &data, &connection] {
        GenerateCode(connection.builtinLanguage(), data, settings, ui);
    });
}
