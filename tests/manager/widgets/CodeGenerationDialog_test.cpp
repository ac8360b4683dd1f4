// Generate Code through Qt's own save dialog, as a user meets it on a direct connection, where every
// device's template is offered as a filter.

#include "manager/app/CAppSettings.h"
#include "manager/app/CodeGeneration.h"
#include "platform/widgets/QtUserInterface.h"
#include "support/FileDialogTyping.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// Answers the save dialog for one device after another and checks what ChooseTemplate makes of it.
// Typing "robot" under the "(*.bsp)" filter must give robot.bsp in the temporary folder and
// Template_BS2p.bsp as the template. One filter thus decides both results, so each case names
// both.
TEST(CodeGenerationDialog, TheChosenDevicesFilterCompletesTheTypedNameWithItsSuffix)
{
    struct Case {
        const char* filter;
        const char* written;
        const char* templateFile;
    };
    const Case cases[] = {
        {"RoboBASIC Program (*.bas)", "robot.bas", "Template_KBC1000.bas"},
        {"BASIC Stamp 2p Program (*.bsp)", "robot.bsp", "Template_BS2p.bsp"},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    CAppSettings shipped(QStringLiteral(PHON_MANAGER_DIR "/parlex-gui"), folder.filePath("parlex-gui.ini"));
    platform::QtUserInterface ui;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        // Set up before ChooseTemplate, which does not return until its dialog has been answered.
        // The callback picks the folder and the filter, so the typed name needs neither path nor
        // suffix.
        typeIntoNextFileDialog(QStringLiteral("robot"), [&](QFileDialog& dialog) {
            dialog.setDirectory(folder.path());
            dialog.selectNameFilter(QString::fromLatin1(c.filter));
        });
        const std::optional<TemplateChoice> choice = ChooseTemplate(QString(), shipped, ui);
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->outputPath.toStdString(), folder.filePath(QString::fromLatin1(c.written)).toStdString());
        EXPECT_EQ(choice->templatePath, QStringLiteral(PHON_MANAGER_DIR "/data/") + QString::fromLatin1(c.templateFile));
    }
}

}  // namespace
