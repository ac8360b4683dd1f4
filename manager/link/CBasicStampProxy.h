#pragma once

#include "manager/link/CVoiceProxy.h"
#include "manager/link/ModuleSettings.h"
#include "manager/link/SerialLink.h"

#include <QByteArray>

// The voice module behind a BASIC Stamp 2 family module that runs the relay program. The Stamp's line
// echoes every byte it receives; the relay program acknowledges each one by sending it back once more.
// The Stamp model is found with its programming protocol's identification, after a reset by a DTR pulse
// with the break held, and the relay program is loaded with the same protocol's packet download.
class CBasicStampProxy final : public CVoiceProxy {
public:
    // The settings give the relay program file and template of each model. Without line signals of its
    // own the port sends the reset's break and DTR to the device.
    explicit CBasicStampProxy(ModuleSettings& settings, const LinkTiming& timing = {},
                              std::unique_ptr<platform::SerialLineSignals> lineSignals = nullptr,
                              const SerialPortMaker& makePort = {});
    ~CBasicStampProxy() = default;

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

    // The packets of a tokenized relay program file, each 18 bytes, in order; empty (with the reason
    // in the last error) when the file holds none or its last packet is cut short.
    static std::vector<QByteArray> ReadRelayPackets(const QByteArray& file, int& packetCount);

private:
    bool ResetStamp();
    // Tries the models in turn; the name of the first that answers (empty when none) and its version byte.
    QString IdentifyStamp(std::uint8_t& version);
    bool SendEcho(std::uint8_t byte);
    bool SendAck(std::uint8_t byte);
    bool SendEchoRead(std::uint8_t byte, std::uint8_t& reply);
    bool ReadByteWithin(std::uint8_t& byte, int milliseconds);
    bool SendStampPacket(const QByteArray& packet);

    SerialLink m_link;
    QString m_name;
    QString m_version;
    QString m_bridgeFile;
    QString m_template;
    ModuleSettings& m_settings;
};
