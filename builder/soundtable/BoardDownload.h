#pragma once

#include "builder/document/BuilderState.h"
#include "builder/document/BuilderView.h"
#include "builder/soundtable/BoardCountDown.h"
#include "platform/CSerial.h"
#include "platform/Commands.h"
#include "platform/LongOperation.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace platform {
class UserInterface;
}

// The title of every error box of the download.
inline const QString kDownloadErrorTitle = QStringLiteral("Download Error");

// What the download and the play command run with. The port is the board's one serial port: the play
// command leaves it alone while a download holds it open.
struct BoardContext {
    BuilderState& state;
    platform::UserInterface& ui;
    // The window "Download Project": its log, its progress from 0 to 100 and its one button, whose caption
    // says what a press does ("Cancel", "Skip", "&OK"). The download yields through it.
    platform::LongOperationMonitor& window;
    platform::CSerial& port;
    BoardCountDown& countDown;
    QString binFolder;  // the program's folder of outside programs, where the HEX maker is
};

// Command "Download": links the test application with the project's object module into a HEX image, then
// programs and verifies the demo/eval board through its loader. `BoardLoaded` is true afterwards only when
// the board holds the image.
void DownloadProject(BoardContext& context);

// The download's message when serial port `port` (its device `device`) cannot be opened and set up; `code` is
// the serial port's error. Names the device and the system's reason, and on a refusal the group to join.
QString PortOpenErrorText(int port, const QString& device, int32_t code);

// Command "PlayRs232": asks the test application on the board to play the selected checked sound, numbered
// among the checked sounds. Does nothing while the port is open elsewhere; any failure ends silently.
// Tells the user in a box when the port cannot be opened or written.
void PlayOnBoard(const BuilderState& state, const BuilderView& view, platform::UserInterface& ui,
                 platform::CSerial& port);

// The board commands of the builder with the port, window and count-down they share.
class BoardCommands {
public:
    // `window` is the window the download shows; `binFolder` gives the folder of the outside programs as
    // each download begins.
    BoardCommands(BuilderState& state, platform::UserInterface& ui, std::function<BuilderView&()> view,
                  platform::LongOperationMonitor& window, std::function<QString()> binFolder);
    ~BoardCommands();

    // Wires "Download" and "PlayRs232".
    void registerIn(platform::CommandRegistry& registry);

private:
    BuilderState& m_state;
    platform::UserInterface& m_ui;
    std::function<BuilderView&()> m_view;
    platform::LongOperationMonitor& m_window;
    std::function<QString()> m_binFolder;
    platform::CSerial m_port;
    RefreshTickCountDown m_countDown;
};
