#pragma once

#include "builder/window/WindowDialogs.h"
#include "platform/PortList.h"
#include "platform/UserInterface.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;

// The Options dialog: wave editor, chip-library folder, serial port and rate of the board download.
// A path box is checked when the focus leaves it for any other control of the dialog: a path that does
// not exist is refused with an error box, the box is emptied and keeps the focus, and a button clicked
// to leave it does nothing on that click. OK and Cancel close the dialog; values() then holds what it
// shows. The controls carry their names (txtWavEditor, txtKT7Path, cbxPort, ...) as object names.
// Beside the port number, `cbxPortDevice` shows the device that number stands for: any port the system lists
// (kept up to date as adapters come and go) or a path typed in.
class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    OptionsDialog(const OptionsDialogInput& input, platform::UserInterface& ui, QWidget* owner = nullptr,
                  int portRescanDelayMs = platform::PortWatcher::kRescanDelayMs);
    ~OptionsDialog() override;

    // The values as the dialog shows them.
    OptionsValues values() const;

private:
    void build();
    void onFocusChanged(QWidget* old, QWidget* now);
    // Checks the box the user has been in and not yet left; false when it refused the path.
    bool checkPendingBox();
    bool checkBox(QLineEdit* box);
    void showPortDevice(int index);
    // Lists the system's ports and the extra port paths, keeping the device shown.
    void fillPortDevices();

    void browseEditor();
    void browseLibrary();
    void findLibrary();
    void confirm();
    void cancel();

    OptionsDialogInput m_input;
    platform::UserInterface& m_ui;

    QLineEdit* m_wavEditor = nullptr;
    QLineEdit* m_kt7Path = nullptr;
    QComboBox* m_port = nullptr;
    QComboBox* m_portDevice = nullptr;
    QComboBox* m_baudRate = nullptr;
    platform::PortWatcher* m_portWatcher = nullptr;
    // The device of each port number as the dialog holds it (element 0 unused).
    std::array<QString, 9> m_devices;
    bool m_showingDevice = false;

    QPointer<QLineEdit> m_pendingBox;
    bool m_checking = false;
};
