/*
 * Carries out one sound table job at a time: checks the project's files, writes a response file,
 * runs the builder, reads the labels it produced, and later hands the HEX file to the loader.
 * Refresh and Download wrap BuildSoundTable and DownloadSoundTable with button states and failure
 * messages, and both reach the external programs through RunProgram. m_process is set just while a
 * program runs, which is how a second start is refused and how Cancel chooses between stopping the
 * program and closing the dialog. m_tempBase must be made before a build, and m_hexPath must come
 * from a successful build before a download.
 */
#include "SoundTableUpdate.h"

#include "CAppSettings.h"
#include "platform/CSerial.h"
#include "platform/Commands.h"
#include "platform/FileNames.h"
#include "platform/LineEnd.h"
#include "platform/UserInterface.h"
#include "platform/Windows1252.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <cstdio>

namespace {

// tr looks texts up under this context, so it has to equal the one in the QT_TRANSLATE_NOOP
// entries; otherwise the lookup misses and the source text is shown.
constexpr char kContext[] = "CSoundTableDlg";
constexpr char kProcessingHeader[] = QT_TRANSLATE_NOOP("CSoundTableDlg", "Processing sound table \"%1\"...");
constexpr char kRunningBuilder[] = QT_TRANSLATE_NOOP("CSoundTableDlg", "Running sound table builder...");
constexpr char kOutdated[] = QT_TRANSLATE_NOOP("CSoundTableDlg", "Project file seems outdated, please open and build.");
constexpr char kCouldNotRun[] = QT_TRANSLATE_NOOP("CSoundTableDlg", "Could not run sound table builder.");
constexpr char kPathRefused[] = QT_TRANSLATE_NOOP(
    "CSoundTableDlg", "The path \"%1\" cannot be passed to the sound table builder: it holds a double quote or a "
                      "line break.");
// %1 is the whole path and %2 the first character that cannot be encoded.
constexpr char kPathNotEncodable[] = QT_TRANSLATE_NOOP(
    "CSoundTableDlg", "The path \"%1\" cannot be passed to the sound table builder: it holds the character "
                      "\"%2\", which its response file cannot hold.");
constexpr char kProgramMissing[] =
    QT_TRANSLATE_NOOP("CSoundTableDlg", "The program \"%1\" was not found in the folder \"%2\".");
constexpr char kNoOutput[] = QT_TRANSLATE_NOOP("CSoundTableDlg", "Sound table build failed, no output file.");
constexpr char kCouldNotOpen[] = QT_TRANSLATE_NOOP("CSoundTableDlg", "Could not open processed sound table.");
constexpr char kBuilt[] = QT_TRANSLATE_NOOP("CSoundTableDlg", "Sound table built successfully.");
constexpr char kDownloadingHeader[] = QT_TRANSLATE_NOOP("CSoundTableDlg", "Downloading sound table to \"%1\"...");
// The header once a build or download has failed or was cancelled, in place of the one that said it runs.
constexpr char kNotBuiltHeader[] = QT_TRANSLATE_NOOP("CSoundTableDlg", "Sound table \"%1\" was not built.");
constexpr char kNotDownloadedHeader[] =
    QT_TRANSLATE_NOOP("CSoundTableDlg", "Sound table was not downloaded to \"%1\".");
constexpr char kConnection[] = QT_TRANSLATE_NOOP("CSoundTableDlg", "Connection...");
constexpr char kDownloaded[] = QT_TRANSLATE_NOOP("CSoundTableDlg", "Sound table downloaded successfully.");
constexpr char kCanceled[] = QT_TRANSLATE_NOOP("CSoundTableDlg", "Operation has been canceled.");
constexpr char kUpdateTitle[] = QT_TRANSLATE_NOOP("CSoundTableDlg", "Update Sound Table");
constexpr char kProjectFilter[] = QT_TRANSLATE_NOOP("CSoundTableDlg", "Phonaset Project (*.vtp)");
constexpr char kErrorTitle[] = QT_TRANSLATE_NOOP("CSoundTableDlg", "Error");
constexpr char kWarningTitle[] = QT_TRANSLATE_NOOP("CSoundTableDlg", "Warning");
constexpr char kCannotOpenProject[] = QT_TRANSLATE_NOOP("CSoundTableDlg", "The project file '%1' could not be opened.");
constexpr char kBuildFailed[] =
    QT_TRANSLATE_NOOP("CSoundTableDlg", "Build failed, see status text on the top for a possible reason.\n");
constexpr char kDownloadFailed[] =
    QT_TRANSLATE_NOOP("CSoundTableDlg", "Download failed, see status text on the top for a possible reason.\n");
constexpr char kSystemError[] = QT_TRANSLATE_NOOP("CSoundTableDlg", "\nThe following system error occurred:\n");
constexpr char kTryAgain[] =
    QT_TRANSLATE_NOOP("CSoundTableDlg", "\nYou may check connection and settings and try again.");
constexpr char kProjectFolderNotKept[] =
    QT_TRANSLATE_NOOP("CSoundTableDlg", "The folder of the project could not be kept in the settings file.\n\n%1");

constexpr qsizetype kProjectExtensionLength = 4;  // ".vtp"
constexpr char kTempPrefix[] = "snd";
// MakeTempBase takes the length from sizeof, so this has to stay an array; a pointer would give
// the wrong length.
constexpr char kTempExtension[] = ".tmp";
constexpr char kObjectExtension[] = ".mco";
// Serves two headers: the project's own, which is input, and the one written under the temporary
// base, from which the labels are read.
constexpr char kHeaderExtension[] = ".h";
constexpr char kResponseExtension[] = ".rsp";
constexpr char kHexExtension[] = ".hex";
constexpr char kProjectSuffix[] = "vtp";

// Returns the source text itself when no translation is installed.
QString tr(const char* text) { return QCoreApplication::translate(kContext, text); }

// A program that is not there keeps its bare name, so the failure to start it names it.
// Empty when the folder has no such program.
QString findProgram(const QString& folder, const char* name)
{
    return platform::FindProgram(folder + QLatin1Char('/') + QLatin1String(name));
}

// Builds a new QFileInfo for each call, so a time asked for after the builder has run comes from
// the disk and not from an earlier cached look.
QDateTime modified(const QString& path) { return QFileInfo(path).fileTime(QFileDevice::FileModificationTime); }

// The project as the header names it: its file name without the extension.
QString projectTitle(const QString& projectPath)
{
    const QString projectName = QFileInfo(projectPath).fileName();
    return projectName.left(projectName.size() - kProjectExtensionLength);
}

}  // namespace

// The view and the user interface are kept as references and must outlive this object.
SoundTableUpdate::SoundTableUpdate(SoundTableSetup setup, SoundTableView& view, platform::UserInterface& ui)
    : m_setup(std::move(setup)), m_view(view), m_ui(ui)
{
}

SoundTableUpdate::~SoundTableUpdate() { RemoveTempFiles(); }

// Runs a whole build from the button. A call that arrives while a program runs is ignored, because
// it would delete the temporary files that program is using.
void SoundTableUpdate::Refresh()
{
    if (IsRunning())
        return;
    m_canceled = false;
    m_view.setButtons({});
    // Must come before MakeTempBase, which overwrites m_tempBase; after that the files of the
    // previous build could no longer be found.
    RemoveTempFiles();
    // Without a temporary name the build fails when it needs one; the reason is this one then.
    const platform::Status temp = MakeTempBase();
    const platform::Status built = BuildSoundTable();
    if (!built)
        m_view.setHeader(tr(kNotBuiltHeader).arg(projectTitle(m_setup.projectPath)));
    // A cancelled build gets the "not built" header but no message box. An error from the build
    // itself wins over the one from making the temporary name.
    if (!built && !m_canceled)
        ShowFailure(Operation::Build, built.error().isEmpty() ? temp.error() : built.error());
    // A good build enables all three buttons and focuses Download; a failed one keeps Download
    // disabled, leaves Refresh and the builder button usable and focuses Cancel.
    m_view.setButtons({built.ok(), true, true, built ? SoundTableFocus::Download : SoundTableFocus::Cancel});
}

// Needs the HEX path of a successful build and does nothing without one. Success removes the
// temporary files and closes the dialog; failure keeps the dialog open.
void SoundTableUpdate::Download(bool slowTransfers)
{
    if (IsRunning() || m_hexPath.isEmpty())
        return;
    m_canceled = false;
    m_view.setButtons({});
    const platform::Status downloaded = DownloadSoundTable(slowTransfers);
    if (downloaded) {
        RemoveTempFiles();
        m_view.closeDialog(SoundTableClose::Ok);
        return;
    }
    m_view.setHeader(tr(kNotDownloadedHeader).arg(m_setup.port));
    if (!m_canceled)
        ShowFailure(Operation::Download, downloaded.error());
    // The HEX file is still there after a failure, so Download stays enabled and can be tried
    // again without a new build.
    m_view.setButtons({true, true, true, SoundTableFocus::Download});
}

void SoundTableUpdate::Cancel()
{
    // Set before the program is stopped. The failure path in RunProgram writes no status for a
    // cancelled run, so this text stays visible.
    m_view.setStatus(tr(kCanceled));
    if (m_process) {
        // Set here as well as in RunProgram, so a program that fails by itself just as it is being
        // cancelled does not raise a message box either.
        m_canceled = true;
        m_process->Cancel();
        // The dialog stays open: RunProgram is still waiting further up the call stack, and
        // Refresh or Download finishes the job when it returns.
        return;
    }
    RemoveTempFiles();
    m_view.closeDialog(SoundTableClose::Cancel);
}

void SoundTableUpdate::OpenInBuilder()
{
    // Only a project file goes to the desktop: another file would open in whatever program claims it.
    const bool isProject =
        QFileInfo(m_setup.projectPath).suffix().compare(QLatin1String(kProjectSuffix), Qt::CaseInsensitive) == 0;
    if (!isProject || !m_ui.openUrl(QUrl::fromLocalFile(m_setup.projectPath)))
        m_ui.message(tr(kWarningTitle), tr(kCannotOpenProject).arg(m_setup.projectPath),
                     platform::MessageIcon::Exclamation);
}

// Expects MakeTempBase to have run. Each check sets its own status text and stops the build, so a
// later step can rely on the files of the earlier ones.
platform::Status SoundTableUpdate::BuildSoundTable()
{
    // Cleared first, so a build that fails part way leaves no older HEX path for Download to use.
    m_hexPath.clear();
    m_view.setHeader(tr(kProcessingHeader).arg(projectTitle(m_setup.projectPath)));
    m_view.setStatus(tr(kRunningBuilder));

    const QString& project = m_setup.projectPath;
    // The project's companions share its path up to the last dot: "/p/demo.vtp" gives the stem
    // "/p/demo" and the object module "/p/demo.mco".
    const qsizetype dot = project.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? project : project.left(dot);
    // The builder spells its outputs in capitals ("NAME.MCO"); they are found in any letter case.
    const QString objectPath = platform::FindFileAnyCase(stem + QLatin1String(kObjectExtension));
    // The object module must be at least as new as the project. With the project saved at 10:05, a
    // module from 10:00 is outdated, while one from 10:05 passes because equal times are accepted.
    if (!QFileInfo(project).isFile() || objectPath.isEmpty() || modified(objectPath) < modified(project)) {
        m_view.setStatus(tr(kOutdated));
        return platform::fail(QString());
    }
    QString headerPath = platform::FindFileAnyCase(stem + QLatin1String(kHeaderExtension));
    // A missing header does not stop the build here; the program is given the expected name
    // instead.
    if (headerPath.isEmpty())
        headerPath = stem + QLatin1String(kHeaderExtension);
    if (platform::Status response = WriteResponseFile(headerPath, objectPath); !response)
        return response;

    // The paths travel in the response file, so the command line holds a single argument, "@"
    // followed by that file's path.
    if (platform::Status ran =
            RunProgram(kSoundTableProgram, {QLatin1Char('@') + m_tempBase + QLatin1String(kResponseExtension)});
        !ran)
        return ran;

    const QString hexPath = m_tempBase + QLatin1String(kHexExtension);
    // A successful exit is not taken as proof of output: the HEX file must exist and be no older
    // than the object module. The module is looked up again because it may have gone while the
    // program ran.
    if (!QFileInfo(objectPath).isFile() || !QFileInfo(hexPath).isFile() || modified(hexPath) < modified(objectPath)) {
        m_view.setStatus(tr(kNoOutput));
        return platform::fail(QString());
    }
    const platform::Result<QList<HeaderLabel>> labels = ReadHeaderLabels(m_tempBase + QLatin1String(kHeaderExtension));
    if (!labels) {
        m_view.setStatus(tr(kCouldNotOpen));
        return labels.failure();
    }
    m_view.setLabels(*labels);
    m_view.setStatus(tr(kBuilt));
    // Assigned last, after the labels could be read, so a non-empty path means that every step
    // succeeded.
    m_hexPath = hexPath;
    return {};
}

// Passes m_hexPath on unchecked; Download has already made sure that it is not empty.
platform::Status SoundTableUpdate::DownloadSoundTable(bool slowTransfers)
{
    m_view.setHeader(tr(kDownloadingHeader).arg(m_setup.port));
    m_view.setStatus(tr(kConnection));
    // The loader opens the port by the path our serial class opens ("ttyUSB0" is "/dev/ttyUSB0").
    const QString portPath = QString::fromStdString(platform::CSerial::DevicePathFor(m_setup.port.toStdString()));
    QStringList arguments{QStringLiteral("-p"), portPath, QStringLiteral("-c"), m_hexPath};
    if (slowTransfers)
        arguments << QStringLiteral("-nofast");
    if (platform::Status ran = RunProgram(kLoaderProgram, arguments); !ran)
        return ran;
    m_view.setStatus(tr(kDownloaded));
    return {};
}

// Reserves a unique name by creating a real file. Its path without the extension becomes the base
// for the response file, the HEX file and the generated header.
platform::Status SoundTableUpdate::MakeTempBase()
{
    QTemporaryFile file(QDir::tempPath() + QLatin1Char('/') + QLatin1String(kTempPrefix) + QStringLiteral("XXXXXX")
                        + QLatin1String(kTempExtension));
    // The file must outlive this function, because its presence keeps the name taken.
    // RemoveTempFiles deletes it later, since it matches the same base.
    file.setAutoRemove(false);
    if (!file.open()) {
        // An empty base tells WriteResponseFile to refuse and RemoveTempFiles to do nothing.
        m_tempBase.clear();
        return platform::fail(file.errorString());
    }
    // sizeof counts the closing null, so 5 - 1 = 4 characters go: "/tmp/sndAbC123.tmp" becomes
    // "/tmp/sndAbC123".
    m_tempBase = file.fileName().chopped(qsizetype(sizeof kTempExtension) - 1);
    return {};
}

void SoundTableUpdate::RemoveTempFiles()
{
    if (m_tempBase.isEmpty())
        return;
    const QFileInfo base(m_tempBase);
    QDir folder = base.absoluteDir();
    // Matches by pattern, so files the builder adds under the base are caught too. The dot after
    // the base keeps out longer names that merely start alike, and matching case keeps out names
    // that differ in case.
    const QStringList files =
        folder.entryList({base.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::CaseSensitive);
    // The listed names are relative to the folder. A file that cannot be removed is left without a
    // report.
    for (const QString& file : files)
        folder.remove(file);
}

// Checks all three paths before it creates the file, so a refused path leaves no response file
// behind.
platform::Status SoundTableUpdate::WriteResponseFile(const QString& headerPath, const QString& objectPath)
{
    // The reason is left empty here; Refresh then shows the one MakeTempBase gave.
    if (m_tempBase.isEmpty()) {
        m_view.setStatus(tr(kCouldNotRun));
        return platform::fail(QString());
    }
    // The file's lines are the program's arguments: a quote or a line break in a path would split or end
    // one, and a character Windows-1252 lacks would name another file.
    for (const QString& path : {m_tempBase, headerPath, objectPath}) {
        if (path.contains(QLatin1Char('"')) || path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r'))) {
            m_view.setStatus(tr(kPathRefused).arg(path));
            return platform::fail(QString());
        }
        qsizetype bad = 0;
        if (!platform::encodeWindows1252(path, &bad)) {
            // A character outside the basic plane takes two UTF-16 units, so both are cut out to
            // show it whole. Passing both texts to one arg call keeps a "%2" inside the path from
            // being replaced.
            m_view.setStatus(tr(kPathNotEncodable).arg(path, path.mid(bad, path.at(bad).isHighSurrogate() ? 2 : 1)));
            return platform::fail(QString());
        }
    }
    // The program reads its arguments in this order: output base, header, object module.
    const QString text = QStringLiteral("-o ") + m_tempBase + kCrLf + QLatin1Char('"') + headerPath + QLatin1Char('"')
                         + kCrLf + QLatin1Char('"') + objectPath + QLatin1Char('"') + kCrLf;
    QFile file(m_tempBase + QLatin1String(kResponseExtension));
    // Dereferenced without a test because each path was encoded above and the text around them is
    // plain ASCII.
    const QByteArray bytes = *platform::encodeWindows1252(text);
    // Flushing brings out a write error, such as a full disk, while it can still be reported. The
    // file closes on return, before the program opens it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        m_view.setStatus(tr(kCouldNotRun));
        return platform::fail(reason);
    }
    return {};
}

// Blocks until the program ends and turns its outcome into a status. An empty error means there is
// no system reason to show.
platform::Status SoundTableUpdate::RunProgram(const char* name, const QStringList& arguments)
{
    // The program may write to the same terminal; what we wrote so far comes first.
    std::fflush(nullptr);
    const QString program = findProgram(m_setup.programFolder, name);
    if (program.isEmpty()) {
        m_view.setStatus(tr(kProgramMissing).arg(QLatin1String(name), QDir::toNativeSeparators(m_setup.programFolder)));
        return platform::fail(QString());
    }
    // From here until the reset below IsRunning is true, and Cancel can reach the program from
    // events handled while Start waits.
    m_process = std::make_unique<CChildProcess>(program, arguments, m_setup.programFolder);
    const ProgramResult result = m_process->Start([this](const QString& line) {
        const QString text = line.trimmed();
        if (!text.isEmpty())
            m_view.programOutput().appendLogLine(text);
    });
    // Released before the result is judged, so IsRunning is false on each way out. The result is a
    // separate value and outlives the process object.
    m_process.reset();
    if (result.succeeded())
        return {};
    // Only a program that did not start or that crashed has a system error to pass on. A cancelled
    // run marks m_canceled, and a failed exit is left to the output already shown.
    switch (result.end) {
    case ProgramResult::End::NotStarted:
    case ProgramResult::End::Crashed:
        return platform::fail(result.errorText);
    case ProgramResult::End::Canceled:
        m_canceled = true;
        break;
    case ProgramResult::End::Exited:
        break;
    }
    return platform::fail(QString());
}

void SoundTableUpdate::ShowFailure(Operation operation, const QString& systemError)
{
    QString text = tr(operation == Operation::Build ? kBuildFailed : kDownloadFailed);
    // The first text ends with a line break and this one begins with one, which leaves a blank
    // line between them.
    if (!systemError.isEmpty())
        text += tr(kSystemError) + systemError;
    if (operation == Operation::Download)
        text += tr(kTryAgain);
    m_ui.message(tr(kErrorTitle), text, platform::MessageIcon::Critical, platform::MessageButtons::Ok);
}

// Closing the file dialog without a choice ends the command before the settings are touched.
void UpdateSoundTable(platform::UserInterface& ui, SoundTableDialog& dialog, CAppSettings& settings)
{
    platform::FileDialogRequest request;
    request.title = tr(kUpdateTitle);
    request.filter = tr(kProjectFilter);
    request.folder = CAppSettings::DialogFolder(settings.SoundTableFolder());
    const QStringList files = ui.openFiles(request);
    if (files.isEmpty())
        return;
    // Failing to keep the folder is reported but does not stop the command; just the starting
    // folder of a later run depends on it.
    if (const platform::Status folder = settings.SetSoundTableFolder(QFileInfo(files.first()).absolutePath()); !folder)
        ui.message(tr(kErrorTitle), tr(kProjectFolderNotKept).arg(folder.error()), platform::MessageIcon::Critical);
    dialog.run({files.first(), settings.GetAppFolder(), settings.GetComPort()});
}

void registerSoundTableCommand(platform::CommandRegistry& registry, platform::UserInterface& ui,
                               SoundTableDialog& dialog, CAppSettings& settings)
{
    // The references are captured, so the user interface, the dialog and the settings must live as
    // long as the registered command.
    registry.add(QStringLiteral("updateSoundTable"),
                 [&ui, &dialog, &settings] { UpdateSoundTable(ui, dialog, settings); });
}
