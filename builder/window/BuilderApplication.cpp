#include "builder/window/BuilderApplication.h"

#include "builder/document/Helpers.h"
#include "builder/document/MidiFiles.h"
#include "builder/document/ProjectCommands.h"
#include "builder/document/SoundCommands.h"
#include "builder/document/SoundEditCommands.h"
#include "builder/document/SoundListCommands.h"
#include "builder/encoding/CompressionDetails.h"
#include "builder/encoding/EncoderFiles.h"
#include "builder/encoding/EncodingCommands.h"
#include "builder/encoding/InstrumentList.h"
#include "builder/encoding/MusicEncoding.h"
#include "builder/encoding/LipSyncCommands.h"
#include "builder/soundtable/BuildProject.h"
#include "builder/window/CommandLine.h"
#include "builder/window/CommandTable.h"
#include "builder/window/DescriptionText.h"
#include "builder/window/Playback.h"
#include "builder/window/SoundListEvents.h"
#include "builder/window/Version.h"
#include "builder/window/WindowDialogs.h"
#include "builder/window/WindowEvents.h"
#include "builder/window/settings/WebPage.h"
#include "platform/SingleInstance.h"
#include "platform/UserInterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QUrl>
#include <functional>

namespace {

const QString kNoProjectText = QStringLiteral("    --- No Project ---");
// The user guide, beside the program.
const QString kHelpFileName = QStringLiteral("Phonaset4.html");
const QString kWebSite = QStringLiteral("www.vexmoor.com");
const QString kDefaultInstanceKey = QStringLiteral("phonaset4");
const QString kTextViewerProgram = QStringLiteral("xdg-open");
const QString kTipsTool = QStringLiteral("Tips");
const QString kSettingsUnread =
    QStringLiteral("%1\n\nUntil you close it, the builder uses the default settings and writes to the settings file "
                   "only what you save in Options.");
constexpr int kInstanceAttempts = 3;

// The commands change the current folder before they run the outside programs, so a bin folder named
// relative to the folder the program started in is made absolute once, before any of them runs.
void makeBinFolderAbsolute(const QString& startFolder)
{
    const QString named = qEnvironmentVariable(kBinFolderVariable);
    if (!named.isEmpty() && QDir::isRelativePath(named))
        qputenv(kBinFolderVariable, QFile::encodeName(QDir(startFolder).absoluteFilePath(named)));
}

}  // namespace

QString BuilderApplication::instanceKey()
{
    const QString key = qEnvironmentVariable(kInstanceKeyVariable);
    return key.isEmpty() ? kDefaultInstanceKey : key;
}

BuilderApplication::BuilderApplication(const BuilderParts& parts, SettingsPlaces places, QObject* parent)
    : QObject(parent), m_state(parts.state), m_parts(parts), m_view(&parts.view), m_places(std::move(places)),
      m_gate(m_state, [this] { return m_view->textBoxFocused(); }), m_dispatcher(isBuilderCommand, &m_gate),
      m_encodingForms(parts.encoding), m_board(m_state, parts.ui, m_currentView, parts.download,
                                               [this] { return ProgramBinFolder(m_places.programFolder); })
{
    m_refreshTimer.setObjectName(QStringLiteral("tmrRefresh"));
    m_refreshTimer.setInterval(kRefreshMilliseconds);
    connect(&m_refreshTimer, &QTimer::timeout, this, &BuilderApplication::refresh);
    m_tick.setWiredQuery([this](const QString& name) { return isWired(name); });

    registerProjectCommands(m_dispatcher, {m_state, parts.ui, m_currentView, ResetInstrumentList, parts.housekeeping});
    const SoundCommandContext sound{m_state, parts.ui, m_currentView, parts.sound, m_encodingForms};
    registerSoundCommands(m_dispatcher, sound);
    registerMidiCommands(m_dispatcher, sound);
    registerSoundListCommands(m_dispatcher, sound);
    registerSoundEditCommands(m_dispatcher, sound);
    // The bin folder is looked up each time a batch runs.
    EncodingCommandContext encoding{m_state, parts.compress, m_currentView, QString(), MusicSoundEncoder(parts.ui)};
    registerEncodingCommands(m_dispatcher, encoding);
    registerMusicCommands(m_dispatcher, {m_state, parts.ui, parts.encoding, m_currentView});
    registerCompressionDetails(m_dispatcher, {m_state, parts.ui, m_currentView, m_encodingForms,
                                              [encoding] { CompressSounds(encoding, CompressMarkedRows); }});
    registerLipSyncCommands(m_dispatcher, {m_state, parts.ui, m_currentView, parts.compress, parts.lipSync, QString()});
    registerBuildCommands(m_dispatcher,
                          {m_state, parts.ui, parts.build, [encoding](int flags) { CompressSounds(encoding, flags); }});
    m_board.registerIn(m_dispatcher);
    registerPlaybackCommands(m_dispatcher, {m_state, parts.ui, m_currentView, parts.playback, parts.player,
                                            [encoding](int flags) { CompressSounds(encoding, flags); }});
    registerWindowCommands();
    disableUnwiredCommands();
    listenToWindow(parts.events);
    // A sound's row shows the sound as the project has it after every change.
    m_projectListener = m_state.Project.addListener([this](ProjectChange change, int index) {
        if (change == ProjectChange::Sound)
            m_view->refreshSoundRow(index);
    });
}

BuilderApplication::~BuilderApplication() { m_state.Project.removeListener(m_projectListener); }

void BuilderApplication::registerWindowCommands()
{
    m_dispatcher.add(QStringLiteral("Options"), [this] { showOptions(); });
    m_dispatcher.add(QStringLiteral("Exit"), [this] { exit(); });
    m_dispatcher.add(QStringLiteral("Edit"), [this] { editSelectedSound(); });
    for (const QString& tool : kViewTools)
        m_dispatcher.add(tool, [this, tool] { setViewMode(tool); });
    m_dispatcher.add(QStringLiteral("WaveEditor"), [this] { RunWeditor(QString()); });
    m_dispatcher.add(QStringLiteral("HelpContents"), [this] { RunHelp(); });
    m_dispatcher.add(QStringLiteral("WebMain"), [this] { OpenUrl(m_parts.ui, kWebSite); });
    m_dispatcher.add(QStringLiteral("About"), [this] { m_parts.window.about(); });
}

void BuilderApplication::listenToWindow(WindowEvents& events)
{
    connect(&events, &WindowEvents::commandTriggered, this, &BuilderApplication::runCommand);
    connect(&events, &WindowEvents::closeRequested, this, [this](bool* mayClose) { *mayClose = requestClose(); });
    connect(&events, &WindowEvents::soundCheckClicked, this, &BuilderApplication::soundCheckClicked);
    connect(&events, &WindowEvents::moveSelectionRequested, this, &BuilderApplication::moveSelection);
    connect(&events, &WindowEvents::checkToggleRequested, this, &BuilderApplication::toggleSelectedChecks);
    connect(&events, &WindowEvents::listDoubleClicked, this, &BuilderApplication::listDoubleClicked);
    connect(&events, &WindowEvents::projectTextChanged, this, &BuilderApplication::projectTextChanged);
    connect(&events, &WindowEvents::soundTextChanged, this, &BuilderApplication::soundTextChanged);
    connect(&events, &WindowEvents::descriptionFocusChanged, this, &BuilderApplication::descriptionFocusChanged);
}

void BuilderApplication::disableUnwiredCommands()
{
    // Until a project is open the window looks as after a tick without one; commands whose actions have
    // not been wired yet stay disabled for good.
    for (const BuilderCommand& command : builderCommands().rows()) {
        if (!isWired(command.name) || command.rule.enable != EnableRule::Always)
            m_view->setToolEnabled(command.name, false);
    }
}

void BuilderApplication::setToolEnabled(const QString& name, bool enabled)
{
    m_view->setToolEnabled(name, enabled && isWired(name));
}

bool BuilderApplication::startUp(const QStringList& arguments, const QString& currentFolder, const QString& key)
{
    // Commands and forwarded command lines are dropped until the start-up is over.
    m_state.CommandBusy = kFlagTrue;
    makeBinFolderAbsolute(currentFolder);
    // The desktop's opener shows text files.
    m_state.Settings.TextViewerPath = QStandardPaths::findExecutable(kTextViewerProgram);
    m_refreshTimer.stop();

    // Single instance: hand the command line to the running instance and end, touching nothing.
    const QString line = commandLineText(arguments);
    m_instance = new platform::SingleInstance(key, this);
    // An instance that ends between our look and our message leaves the channel to us on the next try.
    for (int attempt = 0; attempt < kInstanceAttempts && !m_instance->listen(); ++attempt) {
        // The running instance cannot know our current folder, so the path goes over completed.
        if (m_instance->sendToRunning(kInstanceIdentity, completeCommandLinePath(line, currentFolder)))
            return false;
    }
    connect(m_instance, &platform::SingleInstance::messageReceived, this, &BuilderApplication::forwardedMessage);

    m_state.VersionText = BuilderVersionText();
    m_view->setToolCaption(kTipsTool, m_state.VersionText);

    // The boxes first: they do not depend on the settings.
    m_state.Project.setProjectDescription(kNoProjectText);
    m_view->showProjectDescription(kNoProjectText);
    m_view->showSoundText(QString());
    m_view->setSoundFrameEnabled(true);

    // The settings file, with the File menu's recent projects.
    const StartupSettingsResult settings = ReadStartupSettings(m_state, m_places);
    for (const RecentProjectMenuItem& item : settings.recentProjects) {
        const QString tool = QStringLiteral("FileList") + QString::number(item.number);
        m_view->setToolCaption(tool, item.caption);
        m_view->setToolVisible(tool, true);
    }
    // The builder goes on with the values it has; the user learns why changes may not be kept.
    m_settingsUnread = settings.unread;
    if (!settings.error.isEmpty())
        m_parts.ui.message(kProgramTitle, settings.unread ? kSettingsUnread.arg(settings.error) : settings.error,
                           platform::MessageIcon::Exclamation);

    setViewMode(QStringLiteral("ViewSize"));
    m_view->showCentered();
    m_encodingForms.ResetCompressionDialog();
    m_state.Project.setSoundList({});
    m_state.SoundClipboard.clear();
    m_view->rebuildSoundList();
    m_view->setCaption(kProgramTitle);

    // The command-line project: a project that cannot be loaded has its boxes shown, as from the Open command,
    // and leaves the builder started without it.
    QString project = commandLineProject(line, currentFolder);
    if (!project.isEmpty())
        OpenProject(m_state, m_parts.ui, *m_view, m_parts.housekeeping, project);

    m_state.Project.markBuildOutOfDate();
    m_state.BoardLoaded = kFlagFalse;
    m_refreshTimer.start();
    m_state.CommandBusy = kFlagFalse;
    return true;
}

bool BuilderApplication::requestClose()
{
    // A running command may be using the project: only Exit itself closes then.
    if (isSet(m_state.CommandBusy) && !m_exitRunning)
        return false;
    const bool ownBusy = !isSet(m_state.CommandBusy);
    if (ownBusy)
        m_state.CommandBusy = kFlagTrue;
    const bool cancelled = AskSaveChanges(m_state, m_parts.ui, *m_view);
    // The exit keys are kept whether or not the close goes on; over a file that could not be read they would
    // put this session's defaults in place of the user's recent projects.
    if (!m_settingsUnread) {
        if (const platform::Status kept = WriteExitSettings(m_state, m_places.settingsFile); !kept)
            m_parts.ui.message(kProgramTitle, kept.error(), platform::MessageIcon::Exclamation);
    }
    if (ownBusy)
        m_state.CommandBusy = kFlagFalse;
    if (cancelled)
        return false;
    m_refreshTimer.stop();
    return true;
}

void BuilderApplication::exit()
{
    m_exitRunning = true;
    m_view->closeWindow();
    m_exitRunning = false;
}

void BuilderApplication::forwardedMessage(qint64 senderProcessId, const QString& identity, const QString& message)
{
    if (isSet(m_state.CommandBusy))
        return;
    m_state.CommandBusy = kFlagTrue;
    if (senderProcessId != QCoreApplication::applicationPid() && identity.toLower().contains(kInstanceIdentity)) {
        m_view->bringToFront();
        QString project = forwardedProject(message);
        if (!project.isEmpty())
            OpenProject(m_state, m_parts.ui, *m_view, m_parts.housekeeping, project);
    }
    m_state.CommandBusy = kFlagFalse;
}

void BuilderApplication::setViewMode(const QString& tool)
{
    static const QHash<QString, SizeView> modes = {
        {QStringLiteral("ViewSize"), SizeView::Size},
        {QStringLiteral("ViewRate"), SizeView::Rate},
        {QStringLiteral("ViewDuration"), SizeView::Duration},
    };
    const auto mode = modes.constFind(tool);
    if (mode == modes.constEnd())
        return;
    for (const QString& viewTool : kViewTools)
        m_view->setToolChecked(viewTool, viewTool == tool);
    m_view->showSizeColumn(*mode);
}

void BuilderApplication::editSelectedSound()
{
    const std::optional<QString> file =
        waveEditorFile(m_state, m_view->countSelected(), m_view->firstSelected(), EditorTrigger::EditCommand);
    if (file)
        RunWeditor(*file);
}

void BuilderApplication::RunWeditor(const QString& file) { ::RunWeditor(m_state.Settings.WavEditor, file); }

void BuilderApplication::RunHelp()
{
    const QString path = QDir(m_places.programFolder).filePath(kHelpFileName);
    if (!QFileInfo::exists(path) || !m_parts.ui.openUrl(QUrl::fromLocalFile(path)))
        m_parts.ui.message(kProgramTitle, QStringLiteral("The help file '%1' could not be opened.").arg(path),
                           platform::MessageIcon::Exclamation);
}

void BuilderApplication::showOptions()
{
    const SettingsValues& settings = m_state.Settings;
    OptionsDialogInput input;
    input.values.wavEditor = settings.WavEditor;
    input.values.kt7Path = settings.KT7Path;
    input.values.comPort = settings.ComPort;
    input.values.comRate = settings.ComRate;
    input.values.comDevices = settings.ComDevices;
    input.programFolder = m_places.programFolder;
    input.registryFile = m_places.registryFile;
    const OptionsDialogResult result = m_parts.window.options(input);
    if (result.button != DialogButton::Ok)
        return;
    if (const platform::Status kept = WriteOptionsSettings(m_state.Settings, result.values, m_places.settingsFile);
        !kept)
        m_parts.ui.message(kOptionsTitle, kept.error(), platform::MessageIcon::Critical);
}

void BuilderApplication::descriptionFocusChanged(bool focused)
{
    // While a description box has the focus, the keyboard's cut, copy and paste work on its text.
    if (focused) {
        setToolEnabled(QStringLiteral("Cut"), false);
        setToolEnabled(QStringLiteral("Copy"), false);
        setToolEnabled(QStringLiteral("Paste"), false);
    } else if (m_state.Project.hasProject()) {
        setToolEnabled(QStringLiteral("Cut"), true);
        setToolEnabled(QStringLiteral("Copy"), true);
        if (!m_state.SoundClipboard.isEmpty())
            setToolEnabled(QStringLiteral("Paste"), true);
    }
}

void BuilderApplication::soundCheckClicked(int index, bool checked)
{
    // A running command may be working on the sounds: the box goes back to the sound's state.
    if (isSet(m_state.CommandBusy)) {
        m_view->refreshSoundRow(index);
        return;
    }
    applySoundCheckClick(m_state, index, checked);
}

void BuilderApplication::moveSelection(int direction)
{
    if (isSet(m_state.CommandBusy))
        return;
    if (direction < 0)
        MoveSelectionUp(m_state, *m_view);
    else
        MoveSelectionDown(m_state, *m_view);
}

bool BuilderApplication::toggleSelectedChecks()
{
    bool anySelected = false;
    bool anyChecked = false;
    for (int row = 1; row <= m_state.Project.SoundList().upperBound(); ++row) {
        if (!m_view->isRowSelected(row))
            continue;
        anySelected = true;
        anyChecked = anyChecked || isSet(m_state.Project.SoundList()[row].Checked);
    }
    if (!anySelected)
        return false;
    // Checking two sounds of one label leaves one of them unchecked, so "all checked" could never be reached.
    return runCommand(anyChecked ? QStringLiteral("Uncheck") : QStringLiteral("Check"));
}

void BuilderApplication::listDoubleClicked()
{
    const std::optional<QString> file =
        waveEditorFile(m_state, m_view->countSelected(), m_view->firstSelected(), EditorTrigger::DoubleClick);
    if (file)
        RunWeditor(*file);
}

void BuilderApplication::projectTextChanged(const QString& boxText)
{
    // The stored text changes only when the box no longer shows it, so line ends the box cannot show
    // stay as read; a box edited back to the stored text leaves that text in place.
    const QString& stored = m_state.Project.ProjectDescription();
    m_state.Project.setProjectDescription(boxText != descriptionForBox(stored) ? descriptionFromBox(boxText) : stored);
}

void BuilderApplication::soundTextChanged(const QString& boxText)
{
    if (m_state.Project.SoundList().isEmpty())
        return;
    const SoundArray& sounds = m_state.Project.SoundList();
    for (int i = 1; i <= sounds.upperBound(); ++i) {
        if (sounds[i].Handle == m_state.ShownSoundHandle) {
            if (boxText != descriptionForBox(sounds[i].Comment))
                m_state.Project.editSound(i)->Comment = descriptionFromBox(boxText);
            return;
        }
    }
}

void BuilderApplication::refresh() { m_tick.run(m_state, *m_view); }
