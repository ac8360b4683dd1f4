#pragma once

#include "manager/link/CVoiceProxy.h"
#include "manager/link/ModuleSettings.h"
#include "manager/link/SerialLink.h"

// The voice module wired straight to the serial port: each byte the host sends is written, flushed and
// followed by a pause; each value the module sends after its reply is fetched with a 0x20.
class CTarvoProxy final : public CVoiceProxy {
public:
    // The settings keep the built-in command language of a directly wired module. Without line
    // signals of its own the port sends them to the device.
    explicit CTarvoProxy(ModuleSettings& settings, const LinkTiming& timing = {},
                         std::unique_ptr<platform::SerialLineSignals> lineSignals = nullptr,
                         const SerialPortMaker& makePort = {});
    ~CTarvoProxy() = default;

    bool OpenLink(const QString& port) override;
    bool CloseLink() override;
    void Purge() override;
    bool Detect() override;
    bool CheckBridge() override;
    bool DownloadBridge(const QString& path, BridgeProgress* progress) override;
    QString GetName() override;
    QString GetVersion() override;
    QString GetBridgeFile() override;
    QString GetTemplate() override;
    bool SendCommand(std::uint8_t letter, const int* values, int count) override;
    bool ReceiveReply(std::uint8_t& reply, int timeout) override;
    bool ReceiveArgs(int* values, int count) override;
    bool SetSpeakNow(bool shown) override;
    bool EnterControlMode() override;
    bool LeaveControlMode() override;
    bool SaveLanguage(int language) override;
    bool LoadLanguage(std::uint8_t& language) override;

    // The read time-out of the link, in milliseconds.
    int readTimeout() const { return m_link.readTimeout; }

private:
    bool controlMode();

    SerialLink m_link;
    QString m_name;
    QString m_version;
    QString m_bridgeFile;
    QString m_template;
    ModuleSettings& m_settings;
};
