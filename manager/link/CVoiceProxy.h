#pragma once

#include <QString>
#include <cstdint>

class BridgeProgress;

// One way the voice module can hang on the chosen serial port (straight on the port, or behind a bridge
// that relays the module protocol). The session tries each kind when it connects and then sends every
// module exchange through the one that found its device.
//
// Every operation that returns bool leaves the reason of a false result in the calling thread's last
// error (platform::lastError()), which the session turns into text.
class CVoiceProxy {
public:
    // Opens and sets up the serial port.
    virtual bool OpenLink(const QString& port) = 0;
    virtual bool CloseLink() = 0;
    // Discards pending serial input and output.
    virtual void Purge() = 0;
    // Finds and identifies the device on the open port; refills name, version, relay file and template.
    virtual bool Detect() = 0;
    // Is the relay program on the device present and answering.
    virtual bool CheckBridge() = 0;
    // Loads the relay program into the device, reporting its progress (none: not reported).
    virtual bool DownloadBridge(const QString& path, BridgeProgress* progress) = 0;
    virtual QString GetName() = 0;
    virtual QString GetVersion() = 0;
    // The relay program file name; a null text when there is none.
    virtual QString GetBridgeFile() = 0;
    virtual QString GetTemplate() = 0;
    // Sends one module command letter with `count` argument values.
    virtual bool SendCommand(std::uint8_t letter, const int* values, int count) = 0;
    // Waits for the one-byte reply of the module; the time-out is in units of 100 ms.
    virtual bool ReceiveReply(std::uint8_t& reply, int timeout) = 0;
    // Fetches `count` values that follow the reply.
    virtual bool ReceiveArgs(int* values, int count) = 0;
    virtual bool SetSpeakNow(bool shown) = 0;
    virtual bool EnterControlMode() = 0;
    virtual bool LeaveControlMode() = 0;
    // Keeps the built-in command language permanently.
    virtual bool SaveLanguage(int language) = 0;
    virtual bool LoadLanguage(std::uint8_t& language) = 0;

protected:
    // Proxies are members of the session and are never deleted through this interface.
    ~CVoiceProxy() = default;
};
