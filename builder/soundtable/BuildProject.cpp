/*
 * Runs one build of the open project's sound table, from finding the object maker to the closing
 * report. The order is fixed: options dialog, checks, deletion of earlier outputs, writing, the
 * wait for OK, then the report; a build refused by the checks leaves the earlier outputs on disk.
 * All steps share one BuildRun, which holds the names, folders, log and the flags the report is
 * made from. Failures travel as platform::Status, and the error's code decides whether the user
 * meets a message box or a log line.
 */
#include "builder/soundtable/BuildProject.h"

#include "builder/document/Helpers.h"
#include "builder/document/ProjectFolders.h"
#include "builder/document/ProjectHousekeeping.h"
#include "builder/document/Sentences.h"
#include "builder/encoding/EncoderFiles.h"
#include "builder/soundtable/BinaryOutput.h"
#include "builder/soundtable/BuildOptions.h"
#include "builder/soundtable/LinkableModule.h"
#include "platform/LineEnd.h"
#include "platform/UserInterface.h"

#include <QDir>
#include <QFile>
#include <QSet>

using platform::MessageButtons;
using platform::MessageIcon;

namespace {

const QString kObjectMaker = QStringLiteral("objmake.exe");
const QString kTempSource = QStringLiteral("TEMP.MCA");
const QString kTempObject = QStringLiteral("TEMP.MCO");
// Holds the outputs of both kinds of build, so a project switched from linkable to binary also
// loses its old .MCA, .MCO, .INC and .H.
const QStringList kOutputExtensions = {QStringLiteral(".MCA"), QStringLiteral(".MCO"), QStringLiteral(".INC"),
                                       QStringLiteral(".H"), QStringLiteral(".BIN")};
const QString kBinaryOutputTitle = QStringLiteral("Binary Output Error");

QString creatingLine(const BuildRun& run, const QString& extension)
{
    return QStringLiteral("    creating ") + run.name + extension + QStringLiteral(" ...");
}

// Outputs of an earlier build, in whatever letter case another system left them.
void removeEveryCase(const QString& path)
{
    // Several spellings of one name can lie side by side, so the search is repeated after each
    // removal. A file that cannot be removed would be found again without end, hence the return.
    for (QString found = FindFileAnyCase(path); !found.isEmpty(); found = FindFileAnyCase(path)) {
        if (!QFile::remove(found))
            return;
    }
}

void deleteOldOutputs(const BuilderState& state, const BuildRun& run)
{
    removeEveryCase(run.binFolder + QLatin1Char('/') + kTempSource);
    removeEveryCase(run.binFolder + QLatin1Char('/') + kTempObject);
    for (const QString& extension : kOutputExtensions)
        removeEveryCase(run.projectFolder + QLatin1Char('/') + run.name + extension);
    // The encoded files go only when a binary build asks for it; a linkable build keeps them even
    // if the delete option is still set from before.
    if (isSet(state.Project.Build().BinaryOutput) && isSet(state.Project.Build().DeleteKZBFiles)) {
        QDir encoded(ProjectFolders::EncodedFolder(state));
        // QDir name filters ignore letter case by default, so .KZB files match too.
        const QStringList names = encoded.entryList({QStringLiteral("*.kzb")}, QDir::Files | QDir::Hidden);
        for (const QString& name : names)
            QFile::remove(encoded.filePath(name));
        QDir::setCurrent(run.binFolder);
    }
}

// One object serves one build. It keeps references to everything passed in, and the error callback
// captures its address, so it must not be copied or moved and must not outlive the call that made
// it.
class BuildCommand {
public:
    BuildCommand(BuilderState& state, platform::UserInterface& ui, BuildDialogs& dialogs,
                 const CompressSoundsCall& compressSounds)
        : m_state(state), m_ui(ui), m_dialogs(dialogs), m_log(dialogs.buildLog()), m_compressSounds(compressSounds),
          m_run(MakeBuildRun(state))
    {
        // MakeBuildRun fills in only names and folders; the log and the error callback are
        // attached here, before any step can use the run.
        m_run.log = &m_log;
        m_run.reportError = [this](const platform::Error& error) { ShowBuildWriteError(m_ui, m_run, error); };
    }

    void run()
    {
        // Looked for before the dialog settles the kind of output, so a binary build needs it
        // present as well, although only writeLinkable runs it.
        const QString objectMaker = FindProgram(m_run.binFolder + QLatin1Char('/') + kObjectMaker);
        if (objectMaker.isEmpty()) {
            ShowBuildWriteError(
                m_ui, m_run,
                BuildError(QStringLiteral("Error: unable to locate path to assembler OBJMAKE.EXE.") + kCrLf
                           + QStringLiteral("It should be located in the \\bin directory of the Phonaset4 root "
                                            "directory.")));
            return;
        }
        if (!RunBuildOptions(m_state, m_ui, m_dialogs, m_run.name))
            return;
        m_log.yield();
        if (const platform::Status checked = passChecks(); !checked) {
            ShowBuildWriteError(m_ui, m_run, checked.failure());
            m_log.dismiss();
            return;
        }
        // Only a build that goes ahead replaces what an earlier one left.
        deleteOldOutputs(m_state, m_run);
        // Read only now, because the options dialog may have changed the kind of output.
        const bool binary = isSet(m_state.Project.Build().BinaryOutput);
        const bool written = binary ? writeBinary() : writeLinkable(objectMaker);
        // By this point written() has reported the failure, removed the temporary files and
        // dismissed the log, so nothing is left to do here.
        if (!written)
            return;
        m_run.appendLog(QStringLiteral("Done!"));
        waitForOk();
        // A binary build always gets a report; a linkable one only when there is something to say
        // about its methods.
        if (const std::optional<QString> report = CompressionMethodsReport(m_run, binary))
            m_ui.message(kCompressionMethodsTitle, *report, MessageIcon::Information);
        DeleteTempFiles(m_run.binFolder);
        m_log.dismiss();
    }

private:
    void waitForOk()
    {
        m_log.operationEnded();
        m_log.waitForButton();
    }

    // Every check before anything is written; fails with why the build is refused, without a text when the
    // user chose not to compress.
    platform::Status passChecks()
    {
        // Both variables outlive a round of the loop: compressed limits the question to one
        // asking, while ready is counted anew each time. With five sounds checked and two not
        // compressed, the first round counts 3 and asks; after a successful batch the second
        // counts 5 and leaves the loop.
        int ready = 0;
        bool compressed = false;
        for (;;) {
            QDir::setCurrent(m_run.binFolder);
            m_log.start(kBuildLogTitle);
            m_log.appendLogLine(QStringLiteral("Building project ") + m_run.name + QStringLiteral("..."));
            // These marks are set before the first possible refusal, so a build refused further
            // down has already cleared BoardLoaded and marked the project's build out of date.
            m_state.BoardLoaded = kFlagFalse;
            m_state.Project.markBuildOutOfDate();
            m_state.Project.noteBuildEncoders(kFlagFalse, kFlagFalse);
            // Tested ahead of the compression state, so the user is not asked to compress sounds
            // for a binary build that would be refused anyway.
            if (isSet(m_state.Project.Build().BinaryOutput))
                if (platform::Status allowed = binaryAllowed(); !allowed)
                    return allowed;
            QStringList notCompressed;
            ready = 0;
            // The list is counted from 1 and upperBound() is itself a valid index, hence the
            // inclusive comparison.
            for (int i = 1; i <= m_state.Project.SoundList().upperBound(); ++i) {
                const SoundEntry& sound = m_state.Project.SoundList()[i];
                if (!isSet(sound.Checked))
                    continue;
                if (sound.Type == SoundMidi)
                    m_run.HasMidi = true;
                else if (sound.Type == SoundVoiceOver)
                    m_run.HasVoiceOver = true;
                // A sentence has no compressed state to be tested here and counts as ready at
                // once; sentencesValid looks at it later.
                if (sound.Type != SoundSentence && !isSet(sound.CmpCurrent))
                    notCompressed << DisplayLabel(m_state, i);
                else
                    ++ready;
            }
            if (notCompressed.isEmpty())
                break;
            // A sound the batch could not make current would bring the same question back forever.
            if (compressed)
                return BuildError(QStringLiteral("Error: these check-marked sounds are still not compressed:") + kCrLf
                                  + notCompressed.join(kCrLf));
            const platform::MessageAnswer answer =
                m_ui.message(kBuildErrorTitle,
                             QStringLiteral("Error: some check-marked sounds are not compressed yet!") + kCrLf
                                 + QStringLiteral("Do you want to compress them now?"),
                             MessageIcon::Critical, MessageButtons::YesNo);
            if (answer != platform::MessageAnswer::Yes || !m_compressSounds)
                return platform::fail(QString());
            // The outcome of the batch is not taken from this call: the next round reads
            // CmpCurrent of every checked sound again.
            m_compressSounds(kCompressForBuild);
            compressed = true;
        }
        // The loop ends only when no checked sound is left uncompressed, so ready is now the
        // number of checked sounds, and 0 means none is checked.
        if (ready == 0)
            return BuildError(QStringLiteral("Error: no sounds are check-marked to be included in the Build!"));
        if (platform::Status labels = labelsValid(); !labels)
            return labels;
        return sentencesValid();
    }

    platform::Status binaryAllowed() const
    {
        // The order of this table is the order of the messages. With a MIDI sound first in the
        // list and a sentence ninth, the sentence is reported, because the whole list is searched
        // for one kind before the next.
        const struct {
            qint16 type;
            const char* text;
        } refused[] = {
            {SoundSentence, "Error: you cannot include sentences in a project when creating binary outputs."},
            {SoundMidi, "Error: you cannot include MIDI sounds in a project when creating binary outputs."},
            {SoundVoiceOver,
             "Error: you cannot include voice-over-music sounds in a project when creating binary outputs."},
        };
        for (const auto& kind : refused) {
            for (const SoundEntry& sound : m_state.Project.SoundList()) {
                if (isSet(sound.Checked) && sound.Type == kind.type)
                    return platform::fail(kBinaryOutputTitle, QString::fromLatin1(kind.text), kBuildWarned);
            }
        }
        return {};
    }

    // Labels go into the generated text as they stand, so a project edited by hand is checked here again.
    platform::Status labelsValid() const
    {
        // The whole list is searched for missing labels first, so an empty label is reported as
        // missing and not as one with wrong characters.
        for (const SoundEntry& sound : m_state.Project.SoundList())
            if (isSet(sound.Checked) && sound.LabelName.isEmpty())
                return BuildError(QStringLiteral("Error: one or more sounds have no label assigned!"));
        for (int i = 1; i <= m_state.Project.SoundList().upperBound(); ++i)
            if (isSet(m_state.Project.SoundList()[i].Checked) && !IsValidLabel(m_state.Project.SoundList()[i].LabelName))
                return BuildError(QStringLiteral("Error: the label of sound ") + DisplayLabel(m_state, i)
                                  + QStringLiteral(" holds characters other than letters, digits and \"_\"!"));
        // Each label names one symbol of the sound table, which the assembler takes only once.
        // Sets, so a project of thousands of sounds is checked in one pass; the list keeps the order they are met.
        QSet<QString> labels;
        QSet<QString> sharedSet;
        QStringList shared;
        for (const SoundEntry& sound : m_state.Project.SoundList()) {
            if (!isSet(sound.Checked))
                continue;
            // The second set keeps a label from being listed more than once: the labels A, B, A,
            // A, B give "A, B". Unchecked sounds were skipped above and may share a label with a
            // checked one.
            if (labels.contains(sound.LabelName) && !sharedSet.contains(sound.LabelName)) {
                sharedSet.insert(sound.LabelName);
                shared << sound.LabelName;
            }
            labels.insert(sound.LabelName);
        }
        if (!shared.isEmpty())
            return BuildError(QStringLiteral("Error: two or more check-marked sounds have the same label: ")
                              + shared.join(QStringLiteral(", ")) + QStringLiteral("!"));
        return {};
    }

    // Expands each checked sentence as the build would, only to see whether it fails; the expanded
    // list is not kept. The first failure ends the search.
    platform::Status sentencesValid()
    {
        for (int i = 1; i <= m_state.Project.SoundList().upperBound(); ++i) {
            const SoundEntry& sound = m_state.Project.SoundList()[i];
            if (!isSet(sound.Checked) || sound.Type != SoundSentence)
                continue;
            // Done before each sentence so that nothing left from the previous expansion carries
            // over into this one.
            ResetSentenceState(m_state);
            const platform::Result<QStringList> expanded = ExpandSentence(m_state, i, SentenceMode::Build);
            if (!expanded) {
                platform::Error refused = expanded.failure();
                if (refused.title.isEmpty())
                    refused.title = kSentenceErrorTitle;
                // Replaces whatever code the expansion gave, so ShowBuildWriteError shows a
                // critical box with a single OK button instead of, say, a log line.
                refused.code = kBuildRefused;
                return refused;
            }
        }
        return {};
    }

    // Handles a writer's result; false when the build ends there.
    bool written(const platform::Status& result)
    {
        if (result)
            return true;
        ShowBuildWriteError(m_ui, m_run, result.failure());
        // The reason may stand only in the log: the user reads it before the window goes.
        if (result.failure().code != kBuildCannotCreate)
            waitForOk();
        DeleteTempFiles(m_run.binFolder);
        m_log.dismiss();
        return false;
    }

    bool writeBinary() { return written(WriteBinaryOutputs(m_state, m_run)); }

    bool writeLinkable(const QString& objectMaker)
    {
        // The object maker works on fixed names in the bin folder; the results receive the
        // project's name only when they are moved into the project folder.
        const QString tempSource = m_run.binFolder + QLatin1Char('/') + kTempSource;
        const QString tempObject = m_run.binFolder + QLatin1Char('/') + kTempObject;
        const QString outputs = m_run.projectFolder + QLatin1Char('/') + m_run.name;

        // The include and header are made from a copy of the project beside the source and the object maker.
        auto declarations = RunBeside([state = m_state, run = m_run] {
            // Both captures are copies, so later changes to m_state or m_run, such as markBuilt
            // below, do not reach this work. The two texts describe the project as it stood when
            // writeLinkable began.
            return std::pair(MakeSoundTableInclude(state, run), MakeSoundTableHeader(state, run));
        });
        m_run.appendLog(creatingLine(m_run, QStringLiteral(".MCA")));
        m_log.yield();
        if (!written(WriteSoundTableSource(m_state, m_run, tempSource)))
            return false;

        m_run.appendLog(creatingLine(m_run, QStringLiteral(".MCO")));
        m_log.yield();
        // The object maker is given the bare name TEMP.MCA, so the bin folder must be the working
        // directory when it starts.
        QDir::setCurrent(m_run.binFolder);
        // An object maker that cannot run leaves no .MCO, which is told below.
        static_cast<void>(RunShellCommand({objectMaker, {kTempSource}, QString()}, m_state.Settings.DosWindows));
        // The work files are done with once the object maker has read the source: they move into place
        // instead of being copied, and the end of the build would delete them anyway.
        m_run.logFailure(m_run.moveOut(tempSource, outputs + QStringLiteral(".MCA")));
        if (!FileExists(tempObject)) {
            m_run.appendLog(QStringLiteral("Error: unable to create .MCO file!"));
        } else if (const platform::Status moved = m_run.moveOut(tempObject, outputs + QStringLiteral(".MCO")); !moved) {
            m_run.logFailure(moved);
        } else {
            // Reached only with the new .MCO in the project folder, the one place in this command
            // where the project is marked as built.
            m_state.Project.markBuilt();
        }

        // The include and header writers log their own lines.
        m_log.yield();
        // Collects the two texts begun at the top, waiting for them if they are not ready yet.
        const auto [include, header] = declarations.get();
        if (!written(WriteSoundTableText(m_run, include, outputs + QStringLiteral(".INC"), kBuildCannotCreate)))
            return false;
        m_log.yield();
        return written(WriteSoundTableText(m_run, header, outputs + QStringLiteral(".H"), kBuildCannotCreate));
    }

    BuilderState& m_state;
    platform::UserInterface& m_ui;
    BuildDialogs& m_dialogs;
    platform::LongOperationMonitor& m_log;
    // Refers to the caller's function and does not copy it, which is enough because BuildProject
    // uses this object within a single statement.
    const CompressSoundsCall& m_compressSounds;
    BuildRun m_run;
};

}  // namespace

// The code alone picks the form: kBuildLogged adds a log line and shows no box, kBuildWarned gives
// an exclamation with OK, kBuildRefusedOkCancel a critical box with OK and Cancel, and any other
// code a critical box with OK. The button pressed is not looked at.
void ShowBuildWriteError(platform::UserInterface& ui, BuildRun& run, const platform::Error& error)
{
    if (error.code == kBuildLogged)
        run.appendLog(error.message);
    else
        ui.showError(error, kBuildErrorTitle,
                     error.code == kBuildWarned ? MessageIcon::Exclamation : MessageIcon::Critical,
                     error.code == kBuildRefusedOkCancel ? MessageButtons::OkCancel : MessageButtons::Ok);
}

// Replaces each character that does not fit by one underscore, so the length stays the same:
// "MY-SOUND 2" becomes "MY_SOUND_2". Different names can therefore give the same symbol, as "A-B"
// and "A B" do.
QString ProjectSymbolName(const QString& name)
{
    QString symbol = name;
    for (QChar& c : symbol) {
        const char16_t u = c.unicode();
        // The ranges are spelled out because QChar::isLetter would also let accented and other
        // non-ASCII letters through.
        const bool fits = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_';
        if (!fits)
            c = u'_';
    }
    return symbol;
}

BuildRun MakeBuildRun(const BuilderState& state)
{
    BuildRun run;
    // Upper-cased before the symbol is derived from it, so file names and symbol agree in case:
    // the name "door-bell" gives DOOR-BELL and the symbol DOOR_BELL.
    run.name = SplitPath(state.Project.ProjectPath(), QStringLiteral("010")).toUpper();
    run.symbol = ProjectSymbolName(run.name);
    run.projectFolder = SplitPath(state.Project.ProjectPath(), QStringLiteral("100"));
    run.binFolder = ProgramBinFolder();
    return run;
}

// Builds the closing message from the flags of methods used. The binary text lists the settings to
// make and is returned even when no flag is set; the linkable text appears only for a mix of KZ
// methods or a need for zero-wait memory.
std::optional<QString> CompressionMethodsReport(const BuildRun& run, bool binaryOutput)
{
    const bool zeroWait = run.UsedKZL || run.UsedKZW;
    if (binaryOutput) {
        QString text = QStringLiteral("The following compression methods were used. You may need to edit CONFIG.MCA")
                       + kCrLf + QStringLiteral("to cause the correct KZ modules to load:");
        const std::pair<bool, const char*> lines[] = {{run.UsedKZL, "USE_KZL .EQU 1"},
                                                      {run.UsedKZW, "USE_KZW .EQU 1"},
                                                      {run.UsedKZM, "USE_KZM .EQU 1"},
                                                      {run.UsedKZH, "USE_KZH .EQU 1"},
                                                      {run.UsedPCM, "USE_PCM .EQU 1"}};
        for (const auto& [used, line] : lines) {
            if (used)
                text += kCrLf + QString::fromLatin1(line);
        }
        if (zeroWait)
            text += kCrLf + kCrLf
                    + QStringLiteral("NOTE: KZL or KZW requires using a zero-wait-state version of the Trellic "
                                     "library, tl5391zws.mcl or tl432.mcl");
        return text;
    }

    // KZM or KZH alone, or PCM only, needs no remark. Past this test the text cannot end up empty:
    // either two methods are in use or the zero-wait note applies.
    if (!zeroWait && !(run.UsedKZM && run.UsedKZH))
        return std::nullopt;
    const std::pair<bool, const char*> methods[] = {{run.UsedKZL, "    KZL"},
                                                    {run.UsedKZW, "    KZW"},
                                                    {run.UsedKZM, "    KZM"},
                                                    {run.UsedKZH, "    KZH (KZ-2 to KZ-6)"}};
    QString text;
    // The flags are added up as numbers. KZM with KZH makes 2 and gives the list without the note,
    // KZL alone makes 1 and gives only the note, and KZL with KZM gives both.
    if (run.UsedKZL + run.UsedKZW + run.UsedKZM + run.UsedKZH > 1) {
        text = QStringLiteral("The following KZ compression methods were used:");
        for (const auto& [used, line] : methods) {
            if (used)
                text += kCrLf + QString::fromLatin1(line);
        }
        text += kCrLf + QStringLiteral("You can reduce the program ROM size by using only one compression method.");
    }
    if (zeroWait)
        text += kCrLf
                + QStringLiteral("NOTE: when this speech file is included in a project, the KZL and/or KZW "
                                 "technology ")
                + kCrLf
                + QStringLiteral("will require using a zero-wait-state version of the Trellic library, "
                                 "tl5391zws.mcl or tl432.mcl");
    return text;
}

// Without an open project the command ends silently, before the log window is fetched or the bin
// folder searched.
void BuildProject(BuilderState& state, platform::UserInterface& ui, BuildDialogs& dialogs,
                  const CompressSoundsCall& compressSounds)
{
    if (!state.Project.hasProject())
        return;
    BuildCommand(state, ui, dialogs, compressSounds).run();
}

void registerBuildCommands(platform::CommandRegistry& registry, const BuildCommandContext& context)
{
    // The context is captured by copy, so it may go once this returns. Its state, ui and dialogs
    // are still references, and what they refer to must live as long as the command can be called.
    registry.add(QStringLiteral("Build"),
                 [context] { BuildProject(context.state, context.ui, context.dialogs, context.compressSounds); });
}
