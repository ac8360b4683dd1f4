#pragma once

// Generate Code: writes the source of a host program for the module's commands from a template of the
// connected device, or of any device Config.ini lists, into a file the user names.

#include "manager/app/CodeTemplate.h"
#include "platform/Result.h"

#include <QString>
#include <optional>

class CAppSettings;
class CProgramData;
class CVoiceData;
class ModuleConnector;

namespace platform {
class CommandRegistry;
class UserInterface;
}  // namespace platform

struct TemplateChoice {
    QString templatePath;
    QString outputPath;
    QString directivePattern;
};

// Asks for the output file, starting in the folder the code was last written to (else the user's home).
// With the device's own Template value (`deviceTemplate`) that template is used and the file name
// proposed; without one every device's template of Config.ini is offered as a filter of the save dialog,
// and the filter chosen picks the template. Nothing when the user cancelled or no template could be had
// (the user was told).
std::optional<TemplateChoice> ChooseTemplate(const QString& deviceTemplate, const CAppSettings& settings,
                                             platform::UserInterface& ui);

// The commands of groups 0-16 as the image holds them, each group's count read under its lock.
CodeGroups ReadCodeGroups(CVoiceData& data);

// Expands the chosen template for the commands and writes the code, CR LF line ends, in Windows-1252.
// The error is the text of the box the command shows.
platform::Status WriteGeneratedCode(const TemplateChoice& choice, int language, const CodeGroups& groups);

// The command: the template of the connected device's proxy, the choice, then the code for the image;
// the user is told the file it was written to, and the settings keep its folder for the next time.
bool GenerateCode(int language, CProgramData& data, CAppSettings& settings, platform::UserInterface& ui);

// Wires generateCode to it, with the built-in language the connection keeps.
void registerCodeGenerationCommand(platform::CommandRegistry& registry, platform::UserInterface& ui,
                                   CAppSettings& settings, CProgramData& data, const ModuleConnector& connection);
