#pragma once

#include "manager/link/CVoiceProxy.h"
#include "manager/link/LinkTiming.h"
#include "manager/link/ModuleSettings.h"
#include "manager/link/SerialLink.h"
#include "platform/CSerial.h"

#include <QByteArray>
#include <memory>
#include <mutex>

// The serial port of the robot controller with its own lock, which every controller exchange holds; it
// is taken inside the session's lock.
struct LockedSerialLink {
    explicit LockedSerialLink(const LinkTiming& linkTiming = {},
                              std::unique_ptr<platform::SerialLineSignals> lineSignals = nullptr,
                              const SerialPortMaker& makePort = {});

    std::recursive_mutex lock;
    std::unique_ptr<platform::CSerial> port;
    platform::CSerial& serial;
    LinkTiming timing;
    // Milliseconds.
    int readTimeout;
};

// The voice module behind the KBC1000 robot controller. The manager reads and writes single bytes of the
// controller's memories through the controller's serial monitor and passes every module command through
// a one-byte mailbox in its RAM that the relay program serves.
class CKobrinaProxy final : public CVoiceProxy {
public:
    explicit CKobrinaProxy(ModuleSettings& settings, const LinkTiming& timing = {},
                           std::unique_ptr<platform::SerialLineSignals> lineSignals = nullptr,
                           const SerialPortMaker& makePort = {});
    ~CKobrinaProxy() = default;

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

    // The monitor's memory operations.
    bool ReadControllerRam(std::uint16_t address, std::uint8_t& value);
    bool WriteControllerRam(std::uint16_t address, std::uint8_t value);
    bool ReadControllerProgram(std::uint16_t address, std::uint8_t& value);
    bool ReadControllerAux(std::uint16_t address, std::uint8_t& value);
    bool WriteControllerProgram(std::uint16_t address, std::uint8_t value);
    bool WriteControllerByte(std::uint8_t address, std::uint8_t value);
    bool IdentifyController(std::uint8_t (&identity)[6]);

    // A relay program file checked and cut into what is sent: the program size and the 128-byte blocks
    // (the header first, named as the relay program the manager expects); empty, with the reason in the
    // last error, when the file is short or its record count or program size runs past its end.
    struct RelayImage {
        std::uint16_t size = 0;
        std::vector<QByteArray> blocks;
    };
    static RelayImage ReadRelayImage(const QByteArray& file);

    // The mailbox in the controller's RAM and the byte that signals the speak-now prompt.
    static constexpr std::uint16_t kMailbox = 320;
    static constexpr std::uint8_t kSpeakNowByte = 52;
    static constexpr std::uint16_t kLanguageAddress = 20;

private:
    bool ControllerExchange(std::uint8_t byte, std::uint8_t& reply);
    bool ControllerEcho(std::uint8_t byte);
    bool readMemory(std::uint8_t command, std::uint16_t address, std::uint8_t& value);
    bool WaitMailboxAck();
    bool SendControllerBlock(const QByteArray& block);

    // Units of 100 ms: the mailbox acknowledgement and each reply value.
    int m_replyTimeout = 20;
    bool m_speakNow = false;
    LockedSerialLink m_link;
    QString m_name;
    QString m_version;
    QString m_bridgeFile;
    QString m_template;
    ModuleSettings& m_settings;
};
