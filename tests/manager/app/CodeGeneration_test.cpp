// Generate Code: the choice of the template and of the output file through the save dialog, the code
// written for a small image against files written by hand, the failures that must be told, and every
// template the program ships expanded for a module image on the simulator.

#include "ModuleFixture.h"
#include "RecordingManagerView.h"
#include "manager/app/CAppSettings.h"
#include "manager/app/CodeGeneration.h"
#include "manager/app/ManagerCommands.h"
#include "manager/app/SoundTableUpdate.h"
#include "manager/model/LabelRules.h"
#include "platform/IniFile.h"
#include "support/Files.h"
#include "support/FullDisk.h"
#include "support/PrintQString.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedManagerDialogs.h"
#include "support/ScriptedUserInterface.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

using namespace apptest;
using platform::ScriptedUserInterface;

namespace {

// Both paths are fixed when the tests are compiled: the shipped data is read from the build's
// program folder, the hand-written files from the source tree.
constexpr char kShippedData[] = PHON_MANAGER_DIR "/data";
constexpr char kHandWritten[] = PHON_SOURCE_DIR "/tests/manager/app/codegen";

// Gives the bytes untouched, since without QIODevice::Text no line end is converted. An unreadable
// file gives the same empty result as an empty one, so a caller that needs the content must check
// for that.
QByteArray codegenRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole content of the file and creates it if needed, but not its folder. The bytes
// are flushed when the file object goes out of scope.
bool codegenWrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A program folder with its data folder, for a Config.ini of the test's own.
class CodeGenerationTest : public ::testing::Test {
protected:
    // Only the data folder is made here. A test that wants devices writes its own Config.ini, and
    // one that does not runs without the file.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("data")));
    }

    QString path(const QString& name) const { return folder.filePath(name); }
    bool writeConfig(const QByteArray& text) { return codegenWrite(path(QStringLiteral("data/Config.ini")), text); }

    // Picks the save dialogs out of everything the scripted interface recorded since it was last
    // cleared, in the order they were opened.
    std::vector<ScriptedUserInterface::Call> saveDialogs() const
    {
        std::vector<ScriptedUserInterface::Call> dialogs;
        for (const auto& call : ui.calls())
            if (call.kind == ScriptedUserInterface::Kind::SaveFile)
                dialogs.push_back(call);
        return dialogs;
    }

    // The text of the box the command shows for a write that failed; empty when the code was written.
    static QString failureOf(const platform::Status& written) { return written ? QString() : written.error(); }

    void expectOneMessage(const QString& title, const QString& text, platform::MessageIcon icon)
    {
        // The count is asserted before the first message is touched. A failed ASSERT leaves only
        // this helper, so the calling test runs on.
        const auto messages = ui.messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, title);
        EXPECT_EQ(messages[0].text, text);
        EXPECT_EQ(messages[0].icon, icon);
    }

    // Must stay declared before the settings: members are built in the order of declaration, and
    // the settings take their paths from this folder.
    QTemporaryDir folder;
    CAppSettings settings{path(QStringLiteral("parlex-gui")), path(QStringLiteral("parlex-gui.ini"))};
    ScriptedUserInterface ui;
};

TEST_F(CodeGenerationTest, TheDevicesOwnTemplateIsUsedAndItsFileNameProposed)
{
    // The value has four fields separated by bars: template file, suffix, filter and directive
    // pattern. It is handed in directly, so no Config.ini is needed here.
    const QString device = QStringLiteral("Template_Test.h|h|C Header (*.h)^*.h^|//%c%c");
    ui.answerSaveFile(path(QStringLiteral("robot.h")));
    const std::optional<TemplateChoice> choice = ChooseTemplate(device, settings, ui);
    ASSERT_TRUE(choice);
    // The template's bare file name is looked up in the data folder beside the program.
    EXPECT_EQ(choice->templatePath, path(QStringLiteral("data/Template_Test.h")));
    EXPECT_EQ(choice->outputPath, path(QStringLiteral("robot.h")));
    EXPECT_EQ(choice->directivePattern, "//%c%c");

    const auto dialogs = saveDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "Save As");
    // The proposed name is "Parlex" with the suffix from the second field.
    EXPECT_EQ(dialogs[0].fields.value("fileName").toString(), "Parlex.h");
    EXPECT_EQ(dialogs[0].fields.value("defaultSuffix").toString(), "h");
    // The field "C Header (*.h)^*.h^" holds description and pattern. The dialog gets the
    // description, and the entry for all files is put after it.
    EXPECT_EQ(dialogs[0].fields.value("filter").toString(), "C Header (*.h);;All Files (*)");
    EXPECT_TRUE(ui.messages().empty());

    // The device's template does not depend on the filter; a cancelled dialog ends it without a word.
    ui.clear();
    ui.answerSaveFile(path(QStringLiteral("robot.txt")), QStringLiteral("All Files (*)"));
    EXPECT_TRUE(ChooseTemplate(device, settings, ui));
    // Clearing drops the scripted answers along with the recorded calls, and a save dialog without
    // an answer counts as cancelled.
    ui.clear();
    EXPECT_FALSE(ChooseTemplate(device, settings, ui));
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(CodeGenerationTest, WithoutOneTheChosenFilterPicksADevicesTemplate)
{
    // A device with only a relay program takes no place among the filters, so they line up.
    ASSERT_TRUE(writeConfig("[Alpha]\r\nTemplate=a.txt|txt|Alpha Text (*.txt)^*.txt^|//%c%c\r\n"
                            "[Bridge Only]\r\nBridge=relay.tok\r\n"
                            "[Gamma]\r\nBridge=gamma.tok\r\nTemplate=c.c|c|C Source (*.c)^*.c^|/*%c%c\r\n"));
    struct Case {
        const char* name;
        QString filter;
        const char* templateFile;
        const char* pattern;
    };
    // An empty filter leaves the dialog on its first entry. "C Source" is the second filter but
    // belongs to the third section, so counting sections instead of filters would land on "Bridge
    // Only".
    const Case cases[] = {
        {"the dialog's first filter", QString(), "data/a.txt", "//%c%c"},
        {"a later device", QStringLiteral("C Source (*.c)"), "data/c.c", "/*%c%c"},
    };
    for (const Case& c : cases) {
        ui.clear();
        ui.answerSaveFile(path(QStringLiteral("out")), c.filter);
        // The empty first argument means that the session has no template of its own, so the
        // devices of Config.ini are offered.
        const std::optional<TemplateChoice> choice = ChooseTemplate(QString(), settings, ui);
        ASSERT_TRUE(choice) << c.name;
        EXPECT_EQ(choice->templatePath, path(QString::fromLatin1(c.templateFile))) << c.name;
        EXPECT_EQ(choice->directivePattern, QString::fromLatin1(c.pattern)) << c.name;
        EXPECT_TRUE(ui.messages().empty()) << c.name;
        const auto dialogs = saveDialogs();
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0].fields.value("filter").toString(), "Alpha Text (*.txt);;C Source (*.c);;All Files (*)");
        // No device is settled before the dialog closes, so no file name can be proposed.
        EXPECT_TRUE(dialogs[0].fields.value("fileName").toString().isEmpty());
        // The name typed is completed by the suffix of the device whose filter is chosen.
        EXPECT_EQ(dialogs[0].fields.value("filterSuffixes").toStringList(), (QStringList{"txt", "c", ""}));
    }

    ui.clear();
    ui.answerSaveFile(path(QStringLiteral("out")), QStringLiteral("All Files (*)"));
    // A file was named, but the filter for all files belongs to no device, so there is still no
    // template to use and the user is told.
    EXPECT_FALSE(ChooseTemplate(QString(), settings, ui));
    expectOneMessage("Information", "No code generation template selected!", platform::MessageIcon::Information);
}

TEST_F(CodeGenerationTest, WithoutAnyTemplateTheUserIsToldAndNoDialogOpens)
{
    // The case without any Config.ini has to come first, because the file written for the second
    // case stays in the folder.
    const QByteArray configs[] = {QByteArray(), "[Bridge Only]\r\nBridge=relay.tok\r\n"};
    for (const QByteArray& config : configs) {
        ui.clear();
        if (!config.isEmpty()) {
            ASSERT_TRUE(writeConfig(config));
        }
        EXPECT_FALSE(ChooseTemplate(QString(), settings, ui));
        EXPECT_TRUE(saveDialogs().empty());
        expectOneMessage("Information", "No code generation template is available!",
                         platform::MessageIcon::Information);
    }
}

TEST_F(CodeGenerationTest, TheCodeForASmallImageIsTheFileWrittenByHand)
{
    // Group 1 mixes a plain name, a label with carets and an unnamed command. The groups before,
    // between and after the filled ones stay empty.
    CodeGroups groups;
    groups[1] = {QStringLiteral("LAMP"), QStringLiteral("^A^B"), QString()};
    groups[3] = {QStringLiteral("GO")};
    // The template as a Windows editor saves it: CR LF line ends.
    QByteArray text = codegenRead(QString::fromLatin1(kHandWritten) + QStringLiteral("/edge_cases.tpl"));
    // An unreadable template would come back empty, so it is stopped here. The stored file needs
    // bare LF line ends: a CR LF would become CR CR LF in the replacement below.
    ASSERT_FALSE(text.isEmpty());
    ASSERT_TRUE(codegenWrite(path(QStringLiteral("data/edge.tpl")), text.replace("\n", "\r\n")));
    const QString output = path(QStringLiteral("edge.txt"));
    const TemplateChoice choice{path(QStringLiteral("data/edge.tpl")), output, QStringLiteral("'#%c%c")};
    // Comparing the failure text with an empty one prints the reason when the writing fails.
    ASSERT_EQ(failureOf(WriteGeneratedCode(choice, 3, groups)), QString());
    // The whole file is compared byte for byte, line ends included.
    EXPECT_EQ(codegenRead(output).toStdString(),
              codegenRead(QString::fromLatin1(kHandWritten) + QStringLiteral("/edge_cases.expected")).toStdString());
}

TEST_F(CodeGenerationTest, EveryFailureIsToldAndWritesNothing)
{
    CodeGroups groups;
    groups[1] = {QStringLiteral("LAMP")};
    const QString templatePath = path(QStringLiteral("data/t.txt"));
    const QByteArray templateText = "'#G+%0\r\n'#G %2!d!\r\n";
    ASSERT_TRUE(codegenWrite(templatePath, templateText));
    const QString output = path(QStringLiteral("code.txt"));
    const QString pattern = QStringLiteral("'#%c%c");

    // The template itself chosen as the output file: refused before anything is opened for writing.
    EXPECT_EQ(failureOf(WriteGeneratedCode({templatePath, templatePath, pattern}, 0, groups)),
                     QStringLiteral("The file \"%1\" is the code generation template itself. Choose another file "
                                    "for the code.")
                         .arg(templatePath));
    // Opening the file for writing would already have emptied it, so its unchanged content shows
    // that the refusal came first.
    EXPECT_EQ(codegenRead(templatePath), templateText);
    const QString missing = path(QStringLiteral("data/missing.txt"));
    // Only the start of the message is fixed, because the wording after the blank line is the
    // system's.
    const QString unread = failureOf(WriteGeneratedCode({missing, output, pattern}, 0, groups));
    EXPECT_TRUE(unread.startsWith(QStringLiteral("Could not read the code generation template \"%1\".\n\n").arg(missing)));
    // The system's reason follows.
    EXPECT_FALSE(unread.section(QStringLiteral("\n\n"), 1).isEmpty());
    // The folder is never made, so the output file cannot be created while the template itself
    // reads well.
    const QString unwritable = path(QStringLiteral("no-such-folder/code.txt"));
    EXPECT_TRUE(failureOf(WriteGeneratedCode({templatePath, unwritable, pattern}, 0, groups))
                    .startsWith(QStringLiteral("Could not write the code file \"%1\".\n\n").arg(unwritable)));

    // Patterns from a file never become scan formats: each is refused with its reason.
    const char* const hostilePatterns[] = {"'#%s%c", "%n%c%c", "%c%c%c", "%99999c%c", "'#%c", "%p%c%c", ""};
    // Counting %c is not enough: "%n%c%c" and "%p%c%c" hold exactly two and are still refused for
    // the other conversion. The rest have one, three or none, or give a width.
    for (const char* hostile : hostilePatterns) {
        // Both texts go into one call of arg, which fills the two places in a single pass, so a
        // percent sign inside the pattern is not taken for another place.
        EXPECT_EQ(failureOf(WriteGeneratedCode({templatePath, output, QString::fromLatin1(hostile)}, 0, groups)),
                         QStringLiteral("The directive pattern \"%1\" of the code generation template \"%2\" is not "
                                        "valid: it must hold literal text and exactly two %c.")
                             .arg(QString::fromLatin1(hostile), templatePath));
    }

    // Loops that jump back into each other need two groups to go on for ever.
    groups[3] = {QStringLiteral("GO")};
    const QString endless = path(QStringLiteral("data/endless.txt"));
    // These lines end in a bare LF, unlike the first template's CR LF. Directives are recognised
    // with either.
    ASSERT_TRUE(codegenWrite(endless, "'#G>%0\n'#G+%0\n'#C>%0\n'#G>%0\n'#G+%0\n'#C+%0\n'#C^%0\n'#G^%0\n"));
    EXPECT_EQ(failureOf(WriteGeneratedCode({endless, output, pattern}, 0, groups)),
                     QStringLiteral("The code generation template \"%1\" repeats its loops without end. No code was "
                                    "written.")
                         .arg(endless));

    // A label the module gave that Windows-1252 cannot hold.
    CodeGroups foreign;
    // A and B could be written; the message names only the character between them that cannot.
    foreign[1] = {QStringLiteral("A\u0100B")};
    const QString labels = path(QStringLiteral("data/labels.txt"));
    ASSERT_TRUE(codegenWrite(labels, "'#G+%0\n'#C+%4\n"));
    EXPECT_EQ(failureOf(WriteGeneratedCode({labels, output, pattern}, 0, foreign)),
                     QStringLiteral("Could not write the code file \"%1\".\n\nThe character \"\u0100\" cannot be "
                                    "written as Windows-1252 text.")
                         .arg(output));
    // Every refused call above that named this output shares it, so one check at the end covers
    // them all.
    EXPECT_FALSE(QFile::exists(output));
}

// The code file on a disk that fills up: the file it had stays as it was, the box names it with the system's
// reason and no temporary file is left. Small code waits in the write buffer until the commit, where Qt
// lets its failure pass.
TEST_F(CodeGenerationTest, AFullDiskKeepsTheOldCodeAndTellsWhy)
{
    CodeGroups groups;
    groups[1] = {QStringLiteral("LAMP")};
    const QString pattern = QStringLiteral("'#%c%c");
    // The number of plain lines sets the size of the code, and the room is the number of bytes
    // left free on the disk.
    struct Row {
        const char* name;
        int plainLines;
        qint64 room;
    };
    // A copied line is 43 characters and CR LF, so 3000 of them make 135000 bytes, far more than
    // the 40000 free. The small code is a single such line and the output of the loop.
    const Row rows[] = {{"small code, no room", 1, 0}, {"large code, room for part of it", 3000, 40000}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + ", " + ScopedFullDisk::road());
        const QString templatePath = path(QStringLiteral("data/t.txt"));
        QByteArray templateText = "'#G+%0\r\n'#G %2!d!\r\n";
        for (int line = 0; line < row.plainLines; ++line)
            templateText += "REM a line the template copies as it stands\r\n";
        ASSERT_TRUE(codegenWrite(templatePath, templateText));
        // A new disk for each row, so what filled the last one does not count here.
        ScopedFullDisk disk;
        ASSERT_TRUE(disk.error().isEmpty()) << disk.error().toStdString();
        const QString output = disk.path() + QStringLiteral("/Parlex.bas");
        // The old code has to be written before the disk is filled, or there would be no room for
        // it.
        ASSERT_TRUE(codegenWrite(output, "old code\r\n"));
        ASSERT_TRUE(disk.fill(row.room)) << disk.error().toStdString();

        EXPECT_EQ(failureOf(WriteGeneratedCode({templatePath, output, pattern}, 0, groups)),
                  QStringLiteral("Could not write the code file \"%1\".\n\nNo space left on device").arg(output));
        EXPECT_EQ(codegenRead(output), QByteArray("old code\r\n"));
        // The list must be exactly this one name, so a partly written file left beside it would
        // fail the test.
        EXPECT_EQ(EveryFileIn(disk.path()), QStringList{QStringLiteral("Parlex.bas")});
    }
}

// The module's commands as a BASIC program of the shipped templates shows them, and the program's own
// structure. No checker for PBASIC or RoboBASIC exists on Debian, so this stands in for one.
struct BasicProgram {
    // Kept as written, with case, indentation and comments, because expectCommands looks for whole
    // CASE lines.
    QStringList lines;
    QMap<QString, int> constants;  // upper-case name: value
    // Upper-case and without the colon.
    QSet<QString> labels;
    // One text for each broken rule. A sound program leaves the list empty.
    QStringList problems;
};

// Goes through the lines once, gathering definitions, labels, jump targets and compared names
// while a stack follows the open blocks. Targets and names are looked up only after the loop,
// because a program may jump to a label that stands further down. Problems are collected and not
// asserted, so one run reports them all.
BasicProgram checkBasicProgram(const QByteArray& bytes)
{
    BasicProgram program;
    // With each CR LF pair taken out, an LF that is left had no CR before it: "A\r\nB\n" becomes
    // "AB\n".
    if (bytes.contains("\n") && QString::fromLatin1(bytes).remove(QStringLiteral("\r\n")).contains(u'\n'))
        program.problems << QStringLiteral("a line ends without CR LF");
    if (!bytes.endsWith("\r\n"))
        program.problems << QStringLiteral("the last line has no line end");
    program.lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    // The two dialects define constants differently: "G1 CON 1" here, "CONST G1 = 1" in the next
    // pattern. Only numeric values match.
    static const QRegularExpression stampConstant(QStringLiteral("^(\\w+)\\s+(?:CON|PIN)\\s+(\\d+)"));
    static const QRegularExpression roboConstant(QStringLiteral("^CONST\\s+(\\w+)\\s*=\\s*(\\d+)"));
    static const QRegularExpression variable(QStringLiteral("^(?:DIM\\s+)?(\\w+)\\s+(?:VAR|AS)\\s+"));
    // A label counts only when it stands alone on its line.
    static const QRegularExpression label(QStringLiteral("^(\\w+):$"));
    static const QRegularExpression jump(QStringLiteral("\\b(?:GOTO|GOSUB)\\s+(\\w+)"));
    // Finds the short form "IF ... THEN label". A block IF ends with THEN and has no word after
    // it, so it does not match.
    static const QRegularExpression thenLabel(QStringLiteral("\\bTHEN\\s+(\\w+)$"));
    // The label to go to on a timeout is the fourth argument of SERIN or the third of ERX. Only
    // the group of the form that matched is filled.
    static const QRegularExpression timeoutLabel(
        QStringLiteral("^(?:SERIN\\s+\\w+,\\s*\\w+,\\s*\\w+,\\s*(\\w+),|ERX\\s+\\d+,\\s*\\w+,\\s*(\\w+)$)"));
    // Catches names such as G1 or G1_FORWARD after CASE or an equals sign, so a comparison with a
    // constant that was never defined is found.
    static const QRegularExpression compared(QStringLiteral("(?:\\bCASE|=)\\s+(G\\d+(?:_\\w+)?)\\b"));
    QSet<QString> names;
    QStringList targets;
    QStringList used;
    QStringList blocks;
    for (const QString& raw : std::as_const(program.lines)) {
        // Tested on the raw line: a directive begins with the apostrophe that starts a comment, so
        // it would be gone once the comment is cut.
        if (raw.startsWith(QStringLiteral("'#")))
            program.problems << QStringLiteral("a directive is left: ") + raw;
        if (raw.contains(QRegularExpression(QStringLiteral("%[0-9]"))))
            program.problems << QStringLiteral("an insert is left: ") + raw;
        // The code without its comment (no string of ours holds an apostrophe).
        const QString line = raw.section(u'\'', 0, 0).trimmed().toUpper();
        // Lines that hold only a comment end up empty here, and so does the last piece of the
        // split after the final CR LF.
        if (line.isEmpty())
            continue;
        QRegularExpressionMatch m;
        // The match is stored inside the condition, and the second pattern is tried only if the
        // first fails, so m holds the one that fitted.
        if ((m = stampConstant.match(line)).hasMatch() || (m = roboConstant.match(line)).hasMatch()) {
            if (names.contains(m.captured(1)))
                program.problems << QStringLiteral("defined twice: ") + m.captured(1);
            names.insert(m.captured(1));
            program.constants.insert(m.captured(1), m.captured(2).toInt());
        } else if ((m = variable.match(line)).hasMatch()) {
            names.insert(m.captured(1));
        } else if ((m = label.match(line)).hasMatch()) {
            if (program.labels.contains(m.captured(1)))
                program.problems << QStringLiteral("label twice: ") + m.captured(1);
            program.labels.insert(m.captured(1));
        }
        // Stands outside the chain above because one line can hold several jumps and be something
        // else as well.
        for (auto it = jump.globalMatch(line); it.hasNext();)
            targets << it.next().captured(1);
        if ((m = thenLabel.match(line)).hasMatch())
            targets << m.captured(1);
        // For ERX the first group is empty, so the second holds the label.
        if ((m = timeoutLabel.match(line)).hasMatch())
            targets << (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1));
        for (auto it = compared.globalMatch(line); it.hasNext();)
            used << it.next().captured(1);
        // Blocks: a multi-line IF ends its line with THEN.
        if (line.startsWith(QStringLiteral("IF ")) && line.endsWith(QStringLiteral(" THEN")))
            blocks << QStringLiteral("IF");
        else if (line.startsWith(QStringLiteral("SELECT ")))
            blocks << QStringLiteral("SELECT");
        else if (line == QStringLiteral("ENDIF") || line == QStringLiteral("ENDSELECT")) {
            // The end must fit the innermost open block: with IF on top, "ENDSELECT" differs from
            // "ENDIF" and is reported. That block is taken off the stack all the same. The test
            // for an empty stack comes first, since taking from one is not allowed.
            if (blocks.isEmpty() || QStringLiteral("END") + blocks.takeLast() != line)
                program.problems << QStringLiteral("a block ends that was not opened: ") + line;
        } else if ((line.startsWith(QStringLiteral("ELSEIF ")) || line == QStringLiteral("ELSE"))
                   && (blocks.isEmpty() || blocks.last() != QStringLiteral("IF"))) {
            program.problems << QStringLiteral("ELSE outside IF");
        } else if (line.startsWith(QStringLiteral("CASE ")) && (blocks.isEmpty() || blocks.last() != "SELECT")) {
            program.problems << QStringLiteral("CASE outside SELECT");
        }
    }
    // Reported innermost last, in the order in which they were opened.
    if (!blocks.isEmpty())
        program.problems << QStringLiteral("blocks left open: ") + blocks.join(u' ');
    for (const QString& target : std::as_const(targets))
        if (!program.labels.contains(target))
            program.problems << QStringLiteral("no such label: ") + target;
    for (const QString& name : std::as_const(used))
        if (!names.contains(name))
            program.problems << QStringLiteral("not defined: ") + name;
    return program;
}

// The image on the simulator: the trigger and password groups, a label with a digit, an unnamed command.
modulesim::ModuleImage codegenImage()
{
    // Only group 1 is replaced; the sample's other groups stay. expectCommands builds the same
    // image again to know what to look for, so a change here reaches both the module and the
    // expectations.
    modulesim::ModuleImage image = modulesim::ModuleImage::sample();
    image.groups[1] = {modulesim::Command{"FORWARD", 1}, modulesim::Command{"TURN_^B", 0}, modulesim::Command{"", 0}};
    return image;
}

// Expands the shipped templates for an image loaded into the simulated module. Program path and
// device file are those of the build; the settings file and the written code go to temporary
// folders.
class ShippedTemplatesTest : public ModuleTest {
protected:
    void SetUp() override
    {
        // This override replaces the base's SetUp, so that one has to be called by hand before the
        // image is loaded.
        ModuleTest::SetUp();
        ASSERT_TRUE(output.isValid());
        loadImage(codegenImage());
    }

    // Each shipped device with its filter, as Config.ini lists them.
    QList<std::pair<QString, QString>> devices() const
    {
        QList<std::pair<QString, QString>> found;
        for (const QString& section : ListTemplateSections(shipped.DeviceFilePath())) {
            const QString value = shipped.ReadDeviceTemplate(section);
            // Only the filter is wanted here, so the folder for the template path is left empty.
            // The device's own filter comes first, ahead of the entry for all files.
            found.append({section, FileDialogFilters(ParseTemplate(value, QString()).filter).value(0)});
        }
        return found;
    }

    // What each device's program must hold for the image's commands.
    void expectCommands(const QString& device, const QByteArray& bytes, int language)
    {
        const BasicProgram program = checkBasicProgram(bytes);
        EXPECT_TRUE(program.problems.isEmpty())
            << device.toStdString() << ": " << program.problems.join(u'\n').toStdString();
        // -1 stands for a constant that is not there, because 0 is a value that a language, a
        // group or a command can have.
        EXPECT_EQ(program.constants.value(QStringLiteral("VR_LANGUAGE"), -1), language) << device.toStdString();
        const modulesim::ModuleImage image = codegenImage();
        int groupsWithCommands = 0;
        for (int g = 0; g < kUserGroups; ++g) {
            const QString group = QStringLiteral("G%1").arg(g);
            // A group without commands must leave no trace: its constant may not be defined
            // either.
            if (image.groups[g].empty()) {
                EXPECT_FALSE(program.constants.contains(group)) << device.toStdString();
                continue;
            }
            ++groupsWithCommands;
            EXPECT_EQ(program.constants.value(group, -1), g) << device.toStdString();
            for (int h = 0; h < int(image.groups[g].size()); ++h) {
                const std::string& label = image.groups[g][h].label;
                // The name is the group, an underscore and the decoded label, as in G1_FORWARD.
                // The unnamed third command of group 1 has index 2 and becomes
                // G1_UNNAMED_COMMAND_2.
                const QString name = group + QLatin1Char('_')
                                     + (label.empty() ? QStringLiteral("UNNAMED_COMMAND_%1").arg(h)
                                                      : DecodeLabel(QString::fromStdString(label)));
                // The value is the command's index in its group, so G1_FORWARD is 0.
                EXPECT_EQ(program.constants.value(name, -1), h) << device.toStdString() << " " << name.toStdString();
                // The program branches on it.
                EXPECT_TRUE(program.lines.contains(QStringLiteral("    CASE ") + name)
                            || program.labels.contains(QStringLiteral("CMD_") + name))
                    << device.toStdString() << " " << name.toStdString();
            }
        }
        // Without this count an image with no commands would pass, since the loops would have
        // nothing to check.
        EXPECT_EQ(groupsWithCommands, 4);
    }

    // The one box after the code was written names the file.
    void expectWrittenTold(const QString& file)
    {
        const auto messages = ui().messages();
        // Exactly one box also means that no failure was told after the success.
        ASSERT_EQ(messages.size(), 1u) << file.toStdString();
        EXPECT_EQ(messages[0].title, "Information");
        EXPECT_EQ(messages[0].text, "The code was written to \"" + file + "\".");
        EXPECT_EQ(messages[0].icon, platform::MessageIcon::Information);
    }

    QTemporaryDir output;
    // Declared before the settings, whose initialiser asks it for a path.
    QTemporaryDir settingsFolder;
    // The program path leads to the shipped data folder, while the settings file lies elsewhere,
    // so that tests which store a folder do not write beside the built program.
    CAppSettings shipped{QStringLiteral(PHON_MANAGER_DIR "/parlex-gui"), settingsFolder.filePath("parlex-gui.ini")};
};

TEST_F(ShippedTemplatesTest, EveryDeviceOfConfigIniHasATemplateThatMakesAProgramForTheCommands)
{
    const auto found = devices();
    ASSERT_EQ(found.size(), 7);
    for (const auto& [device, filter] : found) {
        const TemplateValue value =
            ParseTemplate(shipped.ReadDeviceTemplate(device), QString::fromLatin1(kShippedData));
        // The file named in the value must really be shipped, and its pattern must be one that the
        // generator accepts; otherwise the device would fail only when a user picks it.
        EXPECT_TRUE(QFile::exists(value.templatePath)) << value.templatePath.toStdString();
        EXPECT_TRUE(DirectivePattern::Parse(value.directivePattern)) << device.toStdString();
    }

    // Straight through the session's template (the direct link has none) with language 3.
    for (const auto& [device, filter] : found) {
        // Clears the boxes and dialogs of the device before, so that expectWrittenTold finds one
        // message.
        ui().clear();
        const QString file = output.filePath(device + QStringLiteral(".src"));
        // The filter alone decides which device's template is used, as the session has none.
        ui().answerSaveFile(file, filter);
        ASSERT_TRUE(GenerateCode(3, data(), shipped, ui())) << device.toStdString();
        expectWrittenTold(file);
        expectCommands(device, codegenRead(file), 3);
    }
}

TEST_F(ShippedTemplatesTest, ACodeFileThatCannotBeWrittenIsToldInAnErrorBox)
{
    // The first device is as good as another here: the failure lies in the output path.
    const auto [device, filter] = devices().front();
    const QString file = output.filePath(QStringLiteral("no-such-folder/") + device + QStringLiteral(".src"));
    ui().answerSaveFile(file, filter);
    EXPECT_FALSE(GenerateCode(3, data(), shipped, ui()));
    const auto messages = ui().messages();
    // One box only: the failure is not followed by the note that the code was written.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Error");
    EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("Could not write the code file \"%1\".\n\n").arg(file)));
    EXPECT_EQ(messages[0].icon, platform::MessageIcon::Critical);
}

// The save dialog starts in the folder the code was last written to, which the settings file keeps; before
// that, and once that folder is gone, in the user's home, never in the folder the program was started from.
TEST_F(ShippedTemplatesTest, TheSaveDialogStartsWhereTheCodeWasLastWrittenElseAtHome)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Home is moved to an empty folder of the test's own until the end of the scope, so the
    // expected path does not depend on who runs it.
    const ScopedEnv homeVariable("HOME", QFile::encodeName(home.path()));
    const auto [device, filter] = devices().front();
    const QString kept = output.filePath(QStringLiteral("kept"));
    ASSERT_TRUE(QDir().mkpath(kept));
    // Gives the start folder of the first dialog since the last clear, so the interface has to be
    // cleared between two runs. The fallback text cannot equal a path.
    const auto startFolder = [this] {
        for (const auto& call : ui().calls())
            if (call.kind == ScriptedUserInterface::Kind::SaveFile)
                return call.text;
        return QStringLiteral("<no save dialog>");
    };
    // Reads the settings file itself, so a folder held only in memory would not pass.
    const auto keptSetting = [this] {
        return platform::IniFile::readString(shipped.SettingsFilePath(), QString::fromLatin1(kSettingsSection),
                                             QString::fromLatin1(kCodeFolderKey), QStringLiteral("<absent>"));
    };

    ui().answerSaveFile(kept + QLatin1Char('/') + device + QStringLiteral(".src"), filter);
    ASSERT_TRUE(GenerateCode(3, data(), shipped, ui()));
    // Nothing is kept yet at this point, so the dialog opens at home. The folder is stored only
    // after the code was written there.
    EXPECT_EQ(startFolder(), home.path());
    EXPECT_EQ(keptSetting(), kept);

    ui().clear();
    // Written to another folder than the one the dialog starts in, which tells the folder read at
    // the start from the one stored at the end.
    ui().answerSaveFile(output.filePath(device + QStringLiteral(".src")), filter);
    ASSERT_TRUE(GenerateCode(3, data(), shipped, ui()));
    EXPECT_EQ(startFolder(), kept);
    EXPECT_EQ(keptSetting(), output.path());

    // A kept folder that is gone starts the dialog at home; a cancelled dialog keeps no other folder.
    ASSERT_TRUE(QDir(kept).removeRecursively());
    // The last run stored the output folder, so the removed one is put back into the setting by
    // hand.
    ASSERT_TRUE(shipped.SetCodeFolder(kept));
    ui().clear();
    EXPECT_FALSE(GenerateCode(3, data(), shipped, ui()));
    EXPECT_EQ(startFolder(), home.path());
    // The dialog opened at home, yet the setting still names the folder that is gone: falling back
    // does not rewrite it.
    EXPECT_EQ(keptSetting(), kept);
}

// The code is written, and the user told so, even when the settings file on a full disk cannot keep its
// folder; that failure is told too, with the system's reason.
TEST_F(ShippedTemplatesTest, AFullDiskUnderTheSettingsFileIsToldAfterTheCodeWasWritten)
{
    SCOPED_TRACE(ScopedFullDisk::road());
    ScopedFullDisk disk;
    ASSERT_TRUE(disk.error().isEmpty()) << disk.error().toStdString();
    // Only the settings file lies on the small disk. The code goes to the output folder, so
    // writing it succeeds.
    CAppSettings settings(QStringLiteral(PHON_MANAGER_DIR "/parlex-gui"),
                          disk.path() + QStringLiteral("/parlex-gui.ini"));
    ASSERT_TRUE(disk.fill()) << disk.error().toStdString();
    const auto [device, filter] = devices().front();
    const QString file = output.filePath(device + QStringLiteral(".src"));
    ui().answerSaveFile(file, filter);
    // The result tells whether the code was written; the folder that could not be stored does not
    // turn it into a failure.
    EXPECT_TRUE(GenerateCode(3, data(), settings, ui()));
    expectCommands(device, codegenRead(file), 3);
    const auto messages = ui().messages();
    // The order matters: first the note that the code was written, then the box about the folder.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "The code was written to \"" + file + "\".");
    EXPECT_EQ(messages[1].title, "Error");
    EXPECT_TRUE(messages[1].text.startsWith("The folder of the code could not be kept in the settings file.\n\n"))
        << messages[1].text.toStdString();
    EXPECT_TRUE(messages[1].text.endsWith("No space left on device")) << messages[1].text.toStdString();
    EXPECT_EQ(messages[1].icon, platform::MessageIcon::Critical);
}

TEST_F(ShippedTemplatesTest, TheCommandWritesTheProgramOfTheChosenDevice)
{
    LinkTiming timing;
    ScriptedManagerDialogs dialogs;
    // The command's parts include a sound table dialog, which generating code has no use for. This
    // one answers with Cancel.
    class NoSoundTable : public SoundTableDialog {
        SoundTableClose run(const SoundTableSetup&) override { return SoundTableClose::Cancel; }
    } soundTable;
    RecordingManagerView view;
    // Declared after the parts it is given, so it is destroyed before them.
    ManagerCommands commands{ManagerParts{shipped, timing, ui(), dialogs, soundTable, managerCommandTable()}, data(),
                             view};
    for (const auto& [device, filter] : devices()) {
        ui().clear();
        const QString file = output.filePath(device + QStringLiteral(".cmd"));
        ui().answerSaveFile(file, filter);
        // Started by the command's name, as opposed to the direct calls of GenerateCode in the
        // tests above, so the lookup and the command's own choice of arguments are covered too.
        ASSERT_TRUE(commands.run(QStringLiteral("generateCode")));
        expectWrittenTold(file);
        // The command supplies the language itself. Nothing in this test sets one, so 0 is
        // expected.
        expectCommands(device, codegenRead(file), 0);
    }
}

}  // namespace
