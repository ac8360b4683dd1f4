/*
 * Turns the built project into a HEX image joined with the test application, puts it on the board
 * over the serial port, and can later ask the board to play a sound. A download runs in two
 * halves: the first checks the settings, runs the outside linker and loads the image into memory;
 * the second talks to the board's loader to identify, erase, program and verify. Failures travel
 * up as a status whose text may be empty, and one place shows them and closes the window. The play
 * command shares the port and backs off while it is open.
 */
#include "builder/soundtable/BoardDownload.h"

#include "builder/document/Helpers.h"
#include "builder/soundtable/BoardLoader.h"
#include "builder/soundtable/BuildProject.h"
#include "builder/soundtable/IntelHex.h"
#include "platform/LineEnd.h"
#include "platform/UserInterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <utility>

namespace {

const QString kResponseFile = QStringLiteral("temp_.cfl");
const QString kWindowCaption = QStringLiteral("Download");
const QString kWindowFirstLine = QStringLiteral("Linking project %1.HEX ...");
const QString kMustBeBuilt = QStringLiteral("Error: to use the download feature, the project must be built");
const QString kNoObjectModule =
    QStringLiteral("Error: unable to locate .MCO file created by BUILD in project directory.");
const QString kNoLibraryFolder =
    QStringLiteral("Error: the folder of the Trellic library is not set.\r\n"
                   "The download needs the library's test application (bin/ph4/EVALPLAY.HEX, or bin/ph4/EVALPLAY.MCL "
                   "with lib/tl5391.mcl) from that folder.\r\n"
                   "Set the folder under \"Trellic Path\" in File, Options (\"Find\" looks it up).");
const QString kLinkError = QStringLiteral("Error during linking! See ");
const QString kDownloadFailed = QStringLiteral("Error during download!");
const QString kZeroWaitTitle = QStringLiteral("Zero Wait States Required");
const QString kTooBigTitle = QStringLiteral("Project Too Big for 0WS SRAM");
// Counted in bytes: 0x80000 is 524288, or 512 KB, so the last address that still fits is 0x7FFFF.
constexpr qint32 kZeroWaitRamLimit = 0x80000;
// An error of the download shown under its own title as a notice rather than a "Download Error".
constexpr int kDownloadNotice = 1;
// The play command talks to the running test application at this fixed rate, while the download
// talks to the loader at the rate from the settings.
constexpr int kPlayBaudRate = 9600;

// What the log shows while the loader does not answer yet.
const QStringList kPressProgramLines = {
    QStringLiteral("Press PROGRAM button to start download, or, for the"),
    QStringLiteral("Quillet Programmer, switch power OFF, then select"),
    QStringLiteral("Download Mode, then switch power ON ..."),
};

const QStringList kInstructions = {
    QStringLiteral("Done!"),
    QStringLiteral("** DEMO/EVAL BOARD INSTRUCTIONS **"),
    QStringLiteral("Press RESET to start test application"),
    QStringLiteral("Then press button A to play current phrase"),
    QStringLiteral("Then press button B to back up one phrase"),
    QStringLiteral("Then press button C to advance one phrase"),
    QStringLiteral("Then press button D to change volume level:"),
    QStringLiteral("     0 dB, -12 dB, -6 dB, -3 dB"),
    QStringLiteral("Or, select a checkmarked sound and press CTRL+R"),
    QString(),
    QStringLiteral("** QUILLET PROGRAMMER INSTRUCTIONS **"),
    QStringLiteral("Switch power OFF, select RUN mode, then switch power ON"),
    QStringLiteral("Select a checkmarked sound and press CTRL+R"),
};

// Puts quotes around the text but escapes nothing inside it, which is why link() passes the file
// names through FitsQuotedLine before it writes them out.
QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// One download, meant to be run once per object. link() leaves the image, its highest address and
// its page count in the members, and program() depends on all three, so the halves cannot be
// swapped or run alone.
class Download {
public:
    explicit Download(BoardContext& context) : c(context), s(context.state) {}

    // Fails with what the user is told, the window left open for it; an error without a text is a download the
    // user ended.
    platform::Status run()
    {
        // Cleared before anything can fail, so that every early exit leaves the board marked as
        // not loaded. Only program() sets it again, after the last page has been written.
        s.BoardLoaded = kFlagFalse;
        platform::Status done = link();
        if (done)
            done = program();
        // The linker's command file is of no use once the download has ended, however it ended.
        if (!m_projectFolder.isEmpty())
            QFile::remove(m_projectFolder + QLatin1Char('/') + kResponseFile);
        return done;
    }

    // Whether the download's window is still open.
    bool windowOpen() const { return m_windowOpen; }

private:
    // The linking half: done with the image loaded and the window open.
    platform::Status link()
    {
        const QString name = SplitPath(s.Project.ProjectPath(), QStringLiteral("010")).toUpper();
        // Either of the two settings selects the ZWS variant of both the chip library and the
        // ready-made image, so the two names must be switched together.
        const bool zeroWait = isSet(s.Project.Build().UseKZL) || isSet(s.Project.Build().UseKZW);
        const QString library = zeroWait ? QStringLiteral("/lib/tl5391zws.mcl") : QStringLiteral("/lib/tl5391.mcl");
        const QString imageName = zeroWait ? QStringLiteral("EVALPLAYZWS.HEX") : QStringLiteral("EVALPLAY.HEX");
        // Without a folder the look-ups below would search the file system's root.
        if (s.Settings.KT7Path.trimmed().isEmpty()) {
            return platform::fail(kNoLibraryFolder);
        }
        const QString ph4Folder = s.Settings.KT7Path + QStringLiteral("/bin/ph4/");

        // A ready-made HEX image decides the route. When it is found, HEXMAKE merges the object
        // module with it, and neither EVALPLAY.MCL, the chip library nor MCLINK is looked for.
        // When it is absent, all three are required, and the first one missing ends the download
        // with its own message.
        const QString prebuilt = GetShortPath(FindFileAnyCase(ph4Folder + imageName));
        const bool imageRoute = !prebuilt.isEmpty();
        QString evalplay;
        QString chipLibrary;
        QString linker;
        if (!imageRoute) {
            evalplay = GetShortPath(FindFileAnyCase(ph4Folder + QStringLiteral("evalplay.mcl")));
            if (evalplay.isEmpty()) {
                return platform::fail(
                    QStringLiteral("Error: unable to locate ") + imageName
                    + QStringLiteral(" or EVALPLAY.MCL: expected to be at:") + kCrLf + ph4Folder + kCrLf
                    + QStringLiteral("You must select the path of the Trellic library using File and Options menu."));
            }
            chipLibrary = GetShortPath(FindFileAnyCase(s.Settings.KT7Path + library));
            if (chipLibrary.isEmpty()) {
                return platform::fail(
                    QStringLiteral("Error: unable to locate Trellic library file:") + kCrLf + s.Settings.KT7Path
                    + library + kCrLf
                    + QStringLiteral("You must select the path of the Trellic root directory using File and Options "
                                     "menu."));
            }
            linker = GetShortPath(FindProgram(s.Settings.ToolchainBinPath + QStringLiteral("/mclink.exe")));
            if (linker.isEmpty()) {
                return platform::fail(
                    QStringLiteral("Error: unable to locate path to linker MCLINK.EXE.") + kCrLf
                    + QStringLiteral("You must select path of the Phyton Tools using File and Options menu."));
            }
        } else {
            linker = GetShortPath(FindProgram(c.binFolder + QStringLiteral("/hexmake.exe")));
            if (linker.isEmpty()) {
                return platform::fail(QStringLiteral("Error: unable to locate path to linker HEXMAKE.EXE."));
            }
        }

        // The linker step below names its own address, 4000h, so the build must have left the
        // table as a CONST object module with a bottom address of 0 and not placed top down. Only
        // the first condition that fails is reported; a bottom address of 8000, for instance,
        // gives the message about loading at or above address 0.
        const BuildSettings& build = s.Project.Build();
        QString unmet;
        if (build.AddressSpace != QLatin1String("CONST"))
            unmet = QStringLiteral("with the address space CONST.");
        else if (isSet(build.BinaryOutput))
            unmet = QStringLiteral("with linkable output option.");
        else if (ParseHexDigits(build.LinkAddressBottom) != 0 || isSet(build.TopDown))
            unmet = QStringLiteral("with options set to load at or above address 0.");
        if (!unmet.isEmpty()) {
            return platform::fail(kMustBeBuilt + kCrLf + unmet);
        }
        // Set only after the checks above. While it is empty, run() knows that no command file can
        // have been written and removes nothing.
        m_projectFolder = SplitPath(s.Project.ProjectPath(), QStringLiteral("100"));
        // The object module, the HEX file and the command file are handed to the linker by bare
        // name, so they are found only if the project folder is the current one.
        QDir::setCurrent(m_projectFolder);
        const QString objectModule =
            FindFileAnyCase(m_projectFolder + QLatin1Char('/') + name + QStringLiteral(".mco"));
        if (objectModule.isEmpty()) {
            return platform::fail(kNoObjectModule);
        }
        m_name = name;

        // The two routes name their logs differently. For a project MY SOUNDS, HEXMAKE gets the
        // quoted name "MY SOUNDS.log", while the MCLINK route uses MYSOUNDS.log without the blank.
        // The error texts below use the same variable, so they point to the right file.
        QString nameWithoutBlanks = name;
        nameWithoutBlanks.remove(QLatin1Char(' '));
        // The segment the build named.
        const QString symbolName = ProjectSymbolName(name);
        const QString hexName = name + QStringLiteral(".hex");
        const QString log = imageRoute ? name + QStringLiteral(".log") : nameWithoutBlanks + QStringLiteral(".log");
        const QString objectName = QFileInfo(objectModule).fileName();
        // One option per line, in the syntax of the linker chosen above. With the symbol DEMO, the
        // placement line for MCLINK reads -S CONST(SegSNDTBL_DEMO>4000H%4000H); a segment name
        // that differs from the one in the object module would leave the table unplaced by this
        // option.
        const QStringList lines =
            imageRoute
                ? QStringList{QStringLiteral("-e"), QStringLiteral("-m ") + quoted(log),
                              QStringLiteral("-i ") + quoted(prebuilt),
                              QStringLiteral("-p 4000h -a ") + quoted(objectName),
                              QStringLiteral("-h ") + quoted(hexName)}
                : QStringList{QStringLiteral("-FI"),
                              QStringLiteral("-m"),
                              QStringLiteral("-E ") + quoted(name),
                              QStringLiteral("-S CONST(SegSNDTBL_") + symbolName + QStringLiteral(">4000H%4000H)"),
                              quoted(objectName),
                              quoted(evalplay),
                              quoted(chipLibrary)};
        // Names that belong to the route not taken are empty here. The check comes before the
        // window opens and before the command file is created, so a refused name leaves neither
        // behind.
        for (const QString& file : {name, prebuilt, evalplay, chipLibrary}) {
            if (!FitsQuotedLine(file)) {
                return platform::fail(
                    QStringLiteral("Error: the file name %1 cannot be written into the linker file %2.")
                        .arg(file, kResponseFile));
            }
        }

        // From here on a failure leaves the window open, and DownloadProject closes it after the
        // error box. The failures above happen without any window.
        c.window.start(kWindowCaption);
        m_windowOpen = true;
        c.window.appendLogLine(kWindowFirstLine.arg(name));
        c.window.yield();

        // The flush is part of the test because the write is buffered: a full disk may show only
        // when the bytes are really handed to the system. The file is closed before the linker
        // starts, since another program has to read it.
        QFile response(m_projectFolder + QLatin1Char('/') + kResponseFile);
        if (!response.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || response.write((lines.join(kCrLf) + kCrLf).toLocal8Bit()) < 0 || !response.flush()) {
            return platform::fail(QStringLiteral("Error: unable to create temp linker file temp_.cfl"));
        }
        response.close();
        // The old HEX file and log are deleted first. Otherwise a linker that ran but produced
        // nothing would pass the FileExists test below with the image of an earlier download.
        QFile::remove(m_projectFolder + QLatin1Char('/') + hexName);
        QFile::remove(m_projectFolder + QLatin1Char('/') + log);

        // HEXMAKE is told its log file by the -m line of the command file, so the command carries
        // a log name only on the MCLINK route.
        ShellCommand command{linker, {QStringLiteral("@") + kResponseFile}, imageRoute ? QString() : log};
        if (!RunShellCommand(command, s.Settings.DosWindows)) {
            return platform::fail(kLinkError + log);
        }
        // A press during linking ends the download with an empty text, which is how the rest of
        // the class marks an end chosen by the user.
        if (c.window.buttonPressed()) {
            return platform::fail(QString());
        }
        const QString hexPath = m_projectFolder + QLatin1Char('/') + hexName;
        if (!FileExists(hexPath)) {
            return platform::fail(kLinkError + log);
        }

        const platform::Result<HexExtent> loaded = LoadIntelHex(hexPath, m_image);
        if (!loaded)
            return loaded.failure();
        if (c.window.buttonPressed() || !loaded->hasData)
            return platform::fail(QString());
        // The highest address is that of the last byte, not a size. Dividing by the page size and
        // adding one includes the page that byte lies in: an address of exactly one page size
        // gives two pages. The page loops later read whole pages, so the image must reach to the
        // end of the last one.
        m_highest = loaded->highest;
        m_pages = m_highest / kFlashPageSize + 1;
        return {};
    }

    // Ends the download with the port closed and `text` to show, if any.
    platform::Status stop(const QString& text = QString())
    {
        // The port has to be closed on every way out, because PlayOnBoard does nothing while it is
        // open.
        c.port.CloseLink();
        return platform::fail(text);
    }

    // Opens the port, greets the loader, asks for version and flash type, and settles whether the
    // image fits before the first erase. A project that is too large or needs unsupported wait
    // states therefore leaves the board's flash untouched.
    platform::Status program()
    {
        platform::CSerial& port = c.port;
        const QString device = s.Settings.comPortDevice();
        // The chain stops at the first call that fails. Its error is fetched before the port is
        // closed, so that the message tells why the opening or the setup failed and not how the
        // closing went.
        if (port.OpenLink(device.toStdString()) != platform::CSerial::ErrorNone
            || port.Configure(s.Settings.ComRate) != platform::CSerial::ErrorNone
            || port.SetReadTimeoutMode(platform::CSerial::ReadBlocking) != platform::CSerial::ErrorNone) {
            const platform::CSerial::Result failure = port.GetLastError();
            port.CloseLink();
            return platform::fail(PortOpenErrorText(s.Settings.ComPort, device, failure));
        }

        // The yield does more than keep the window alive: the program's count-down runs on the
        // refresh tick, which gets its turn while the loader yields. Without it the waits for
        // replies would not run out.
        BoardLoader loader(port, c.countDown, [this] { c.window.yield(); });
        // The handshake tries for as long as it takes and returns false only when the button was
        // pressed, so no error text is needed here.
        const bool greeted = loader.handshake([this] { return c.window.buttonPressed(); },
                                              [this] {
                                                  for (const QString& line : kPressProgramLines)
                                                      c.window.appendLogLine(line);
                                              });
        if (!greeted)
            return stop();

        // Major version 0 is taken as a failed query, as no later step can choose a flash plan
        // without a version.
        const BoardVersion version = loader.QueryBoardVersion();
        if (version.major == 0)
            return stop(kDownloadFailed);
        c.window.appendLogLine(QStringLiteral("Target located, Version %1.%2").arg(version.major).arg(version.minor));
        c.window.yield();
        if (c.window.buttonPressed())
            return stop();

        // The version decides how the flash is asked for its type, and version and answer together
        // decide the limit and the way of erasing. An unrecognised short answer leaves the line
        // empty, and nothing is logged.
        const FlashPlan plan = planFlash(version, loader.QueryFlashId(flashQueryFor(version)));
        if (!plan.line.isEmpty())
            c.window.appendLogLine(plan.line);

        // Both sides count from 0, so an image whose last byte is at 0x20000 does not fit a limit
        // of 0x20000 and is reported as exceeding it by 0x20000 + 1 - 0x20000 = 1 byte.
        if (m_highest >= plan.FlashLimit) {
            return stop(QStringLiteral("Error: Data exceeds code flash size by %1 bytes.")
                            .arg(m_highest + 1 - plan.FlashLimit));
        }
        if (isSet(s.Project.Build().UseKZL) || isSet(s.Project.Build().UseKZW)) {
            const QString generated = QStringLiteral("The test application file ") + m_name
                                      + QStringLiteral(".hex was correctly generated.") + kCrLf
                                      + QStringLiteral("Since you are using KZL or KZW technology you need to use "
                                                       "zero wait states. ")
                                      + kCrLf;
            const QString alternative = QStringLiteral("You can use the PICE or a fast ROM emulator in the DIP socket "
                                                       "instead.");
            // These two refusals close the port themselves instead of calling stop(), because they
            // carry a title and the code kDownloadNotice. DownloadProject turns that code into an
            // information icon.
            if (!plan.zeroWait) {
                port.CloseLink();
                return platform::fail(kZeroWaitTitle,
                                      generated
                                          + QStringLiteral("The flash memory on this device does not support zero "
                                                           "wait states. ")
                                          + kCrLf + alternative,
                                      kDownloadNotice);
            }
            // Major version 4 runs such projects from its zero wait RAM, which has its own limit
            // besides that of the flash. A last address of 0x7FFFF passes, and 0x80000 is over by
            // one byte.
            if (version.major == 4 && m_highest >= kZeroWaitRamLimit) {
                port.CloseLink();
                return platform::fail(kTooBigTitle,
                                      generated
                                          + QStringLiteral("The 0WS RAM memory on the Demo/Eval v2 board is limited to "
                                                           "512KB. ")
                                          + kCrLf
                                          + QStringLiteral("The project exceeds the limit by %1 bytes.")
                                                .arg(m_highest + 1 - kZeroWaitRamLimit)
                                          + kCrLf + alternative,
                                      kDownloadNotice);
            }
            if (version.major == 4)
                c.window.appendLogLine(QStringLiteral("*** Using Zero Wait State SRAM! ***"));
        }

        c.window.appendLogLine(QStringLiteral("Downloading %1 bytes...").arg(m_highest + 1));
        if (const platform::Status programmed = ProgramFlash(loader, c.window, m_image, m_pages, plan); !programmed)
            return stop(programmed.error());
        // Set before verifying, so that a user who skips the check keeps a board that counts as
        // loaded. A real verification error has a text and takes the flag back below.
        s.BoardLoaded = kFlagTrue;
        c.window.appendLogLine(QStringLiteral("Verifying %1 bytes...").arg(m_highest + 1));
        c.window.setButton(QStringLiteral("Skip"));

        if (const platform::Status verified = VerifyFlash(loader, c.window, m_image, m_pages); !verified) {
            // The board does not hold what was sent, unless the user skipped the check.
            if (!verified.error().isEmpty())
                s.BoardLoaded = kFlagFalse;
            // A skipped check also leaves through here: the instructions and the wait for OK are
            // left out, and the window is closed by DownloadProject.
            return stop(verified.error());
        }

        QDir::setCurrent(m_projectFolder);
        // Closed before the wait for OK, so that the port is not held while the user reads the
        // instructions.
        port.CloseLink();
        QFile::remove(m_projectFolder + QLatin1Char('/') + kResponseFile);
        for (const QString& line : kInstructions)
            c.window.appendLogLine(line);
        c.window.setButton(QStringLiteral("&OK"));
        c.window.waitForButton();
        c.window.dismiss();
        // Tells DownloadProject that the window has already been dismissed here and must not be
        // dismissed a second time.
        m_windowOpen = false;
        return {};
    }

    BoardContext& c;
    BuilderState& s;
    QString m_name;
    QString m_projectFolder;
    QByteArray m_image;
    // Address of the last byte of data, counted from 0; messages add one to turn it into a number
    // of bytes.
    qint32 m_highest = 0;
    int m_pages = 0;
    bool m_windowOpen = false;
};

}  // namespace

void DownloadProject(BoardContext& context)
{
    // Errors of both halves end here, so this is the one place that picks the icon: information
    // for the wait state notices, critical for the rest.
    Download download(context);
    const platform::Status done = download.run();
    if (!done)
        context.ui.showError(done.failure(), kDownloadErrorTitle,
                             done.failure().code == kDownloadNotice ? platform::MessageIcon::Information
                                                                    : platform::MessageIcon::Critical);
    // The window stays open under the box, as the download's other windows do.
    if (download.windowOpen())
        context.window.dismiss();
}

// Builds the message in three lines, with a fourth when the system refused access. An error code
// without a known text is shown by its number, such as "error 5".
QString PortOpenErrorText(int port, const QString& device, int32_t code)
{
    const QString path = QString::fromStdString(platform::CSerial::DevicePathFor(device.toStdString()));
    QString reason = QString::fromStdString(platform::CSerial::ErrorText(code));
    if (reason.isEmpty())
        reason = QStringLiteral("error %1").arg(code);
    QString text = QStringLiteral("Error: unable to open com port ") + QString::number(port) + QStringLiteral(".")
                   + kCrLf + QStringLiteral("Port may be in use by another application.") + kCrLf
                   + QStringLiteral("Device %1: %2.").arg(path, reason);
    // Both codes mean that the device exists but the user may not open it. The group is read from
    // the device itself; Qt gives an empty name when it cannot tell, and then the usual Debian
    // group is used. The single arg call fills both places marked %1.
    if (code == platform::CSerial::SystemError(EACCES) || code == platform::CSerial::SystemError(EPERM)) {
        // Serial devices belong to a group (dialout on Debian) whose members may use them.
        QString group = QFileInfo(path).group();
        if (group.isEmpty())
            group = QStringLiteral("dialout");
        text += kCrLf
                + QStringLiteral("Your user may not use this device. Add it to the device's group \"%1\" (for "
                                 "example: sudo usermod -aG %1 $USER), then log in again.")
                      .arg(group);
    }
    return text;
}

namespace {

// Sends the test application the command to play sound `number`; the error names the port and the reason.
platform::Status sendPlayCommand(const BuilderState& state, platform::CSerial& port, int number)
{
    // Gives four digits with leading zeros for numbers below 10000: 7 becomes 0007 and the command
    // SND0007, while 1234 splits into 1, 2, 3 and 4.
    const QString digits = QString::number(number / 1000) + QString::number(number % 1000 / 100)
                           + QString::number(number % 100 / 10) + QString::number(number % 10);
    const std::string command = "SND" + digits.toStdString();
    const QString device = state.Settings.comPortDevice();
    const bool sent = port.OpenLink(device.toStdString()) == platform::CSerial::ErrorNone
                      && port.Configure(kPlayBaudRate) == platform::CSerial::ErrorNone
                      && port.Write(command.data(), uint32_t(command.size())) == platform::CSerial::ErrorNone;
    if (sent)
        port.Flush();
    // Read before the port is closed, for the same reason as in the download, and used only when
    // one of the three steps above failed. The port is closed either way.
    const platform::CSerial::Result failure = port.GetLastError();
    port.CloseLink();
    if (!sent)
        return platform::fail(PortOpenErrorText(state.Settings.ComPort, device, failure));
    return {};
}

}  // namespace

// Finds the number the board knows the sound by, which is its rank among the checked sounds and
// not its row. With rows 1, 3 and 4 checked and row 4 selected, the count reaches 3 and SND0003 is
// sent. Selected rows without a check are passed over, and of several selected ones the first
// checked row wins.
void PlayOnBoard(const BuilderState& state, const BuilderView& view, platform::UserInterface& ui,
                 platform::CSerial& port)
{
    int number = 0;
    int checked = 0;
    for (int index = 1; index <= state.Project.SoundList().upperBound(); ++index) {
        if (!isSet(state.Project.SoundList()[index].Checked))
            continue;
        ++checked;
        if (view.isRowSelected(index)) {
            number = checked;
            break;
        }
    }
    // Zero means that no checked row is selected. An open port belongs to a running download,
    // whose exchange with the loader a play command would disturb.
    if (number == 0 || port.IsOpen())
        return;
    // A play the board never received must not look like one it did.
    if (const platform::Status sent = sendPlayCommand(state, port, number); !sent)
        ui.showError(sent.failure(), QStringLiteral("Play RS232 Command"));
}

// State, user interface and window are kept as references and must outlive this object; the two
// functions are stored and called afresh for each command.
BoardCommands::BoardCommands(BuilderState& state, platform::UserInterface& ui, std::function<BuilderView&()> view,
                             platform::LongOperationMonitor& window, std::function<QString()> binFolder)
    : m_state(state), m_ui(ui), m_view(std::move(view)), m_window(window), m_binFolder(std::move(binFolder)),
      m_countDown(state)
{
}

BoardCommands::~BoardCommands() = default;

// Both handlers capture this object, so it must live for as long as the registry can run them.
// Each download gets a new context, but port and count-down are the members, which is what lets
// the play command notice a download in progress.
void BoardCommands::registerIn(platform::CommandRegistry& registry)
{
    registry.add(QStringLiteral("Download"), [this] {
        BoardContext context{m_state, m_ui, m_window, m_port, m_countDown, m_binFolder()};
        DownloadProject(context);
    });
    registry.add(QStringLiteral("PlayRs232"), [this] { PlayOnBoard(m_state, m_view(), m_ui, m_port); });
}
