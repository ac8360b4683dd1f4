/*
 * Talks to a voice module through a relay program running on a BASIC Stamp. Detect resets the
 * Stamp and identifies its model, CheckBridge lets it run and waits for the relay's start sign,
 * and EnterControlMode does both before it opens the relay session. After that, commands,
 * arguments and language bytes pass through SendAck, which expects each byte back twice: as echo
 * and as acknowledgement. DownloadBridge instead writes a new relay program while the Stamp is
 * still in identification. Failures are reported as false, with the reason in the platform's last
 * error.
 */
#include "manager/link/CBasicStampProxy.h"

#include "manager/link/BridgeProgress.h"
#include "manager/link/LinkError.h"
#include "manager/link/RelayFile.h"

using platform::CSerial;

namespace {

// Values travel as this base plus the value, in both directions: 0 is 'A', 3 is 'D' (0x44) and -1
// is '@' (0x40).
constexpr std::uint8_t kStampValueBase = 0x41;
// Relay protocol bytes.
constexpr std::uint8_t kRelayStart = 'U';
// Sent ahead of each command byte: this mark when more bytes follow, kMarkLast when the next byte
// ends the command.
constexpr std::uint8_t kMarkNext = 1;
constexpr std::uint8_t kMarkLast = 2;
constexpr std::uint8_t kFetchNext = 3;
constexpr std::uint8_t kSpeakNow = 4;
constexpr std::uint8_t kSaveLanguage = 5;
constexpr std::uint8_t kLoadLanguage = 6;
// The relay program sends this when it starts.
constexpr std::uint8_t kRelayStarted = '"';
// Tokenized program file: the packet count, then the 18-byte packets.
constexpr int kPacketCountOffset = 943;
constexpr int kPacketSize = 18;
constexpr int kStampBaud = 9600;

// The models after the BS2, in the order they are tried: the letter that asks for them and the speed
// they are asked at. The first three letters of the BS2p family come back in either case.
struct StampModel {
    const char* name;
    std::uint8_t letter;
    bool eitherCase;
    int baud;
};
// The model asked at 19200 must stay last, because IdentifyStamp does not go back to 9600 between
// models.
constexpr StampModel kLaterModels[] = {
    {"BASIC Stamp 2e", 'e', false, 9600}, {"BASIC Stamp 2sx", 'X', false, 9600}, {"BASIC Stamp 2p", 'P', true, 9600},
    {"BASIC Stamp 2pe", 'I', true, 9600}, {"BASIC Stamp 2px", 'T', true, 19200},
};

bool isUpper(std::uint8_t c) { return c >= 'A' && c <= 'Z'; }
std::uint8_t toUpper(std::uint8_t c) { return c >= 'a' && c <= 'z' ? std::uint8_t(c - 0x20) : c; }

}  // namespace

// The settings are kept by reference and must outlive the proxy.
CBasicStampProxy::CBasicStampProxy(ModuleSettings& settings, const LinkTiming& timing,
                                   std::unique_ptr<platform::SerialLineSignals> lineSignals,
                                   const SerialPortMaker& makePort)
    : m_link(timing, std::move(lineSignals), makePort), m_settings(settings)
{
}

bool CBasicStampProxy::OpenLink(const QString& port)
{
    CSerial& serial = m_link.serial;
    if (serial.OpenLink(port.toStdString()) != CSerial::ErrorNone)
        return false;
    if (serial.Configure(kStampBaud, 8, CSerial::ParityNone, CSerial::OneStopBit) != CSerial::ErrorNone
        || serial.SetHandshaking(CSerial::HandshakeNone) != CSerial::ErrorNone
        || serial.SetEventMask(CSerial::kEventBreak) != CSerial::ErrorNone
        || serial.SetReadTimeoutMode(CSerial::ReadBlocking) != CSerial::ErrorNone) {
        // Closing the port may overwrite the last error, so the reason for the failed setup is put
        // aside and restored.
        const std::int32_t reason = platform::lastError();
        serial.CloseLink();
        platform::setLastError(reason);
        return false;
    }
    return true;
}

bool CBasicStampProxy::CloseLink() { return m_link.serial.CloseLink() == CSerial::ErrorNone; }

void CBasicStampProxy::Purge() { m_link.serial.Purge(); }

bool CBasicStampProxy::ReadByteWithin(std::uint8_t& byte, int milliseconds)
{
    return m_link.ReadByte(byte, milliseconds);
}

// Sends one byte and requires it to come back unchanged. The echo must be read even where it is of
// no interest, or it would be taken for the next reply.
bool CBasicStampProxy::SendEcho(std::uint8_t byte)
{
    m_link.timing.sleep(m_link.timing.stampEchoPause);
    if (m_link.serial.Write(&byte, 1, nullptr, CSerial::kInfinite) != CSerial::ErrorNone)
        return false;
    m_link.serial.Flush();
    std::uint8_t echo = 0;
    if (!ReadByteWithin(echo, m_link.readTimeout))
        return false;
    if (echo != byte) {
        platform::setLastError(LinkError::kCanNotComplete);
        return false;
    }
    return true;
}

// Reads two bytes for the one sent: after writing 1 it expects the echo 1 and then the relay's own
// 1.
bool CBasicStampProxy::SendAck(std::uint8_t byte)
{
    std::uint8_t ack = 0;
    if (!SendEchoRead(byte, ack))
        return false;
    if (ack != byte) {
        platform::setLastError(LinkError::kCanNotComplete);
        return false;
    }
    return true;
}

bool CBasicStampProxy::SendEchoRead(std::uint8_t byte, std::uint8_t& reply)
{
    return SendEcho(byte) && ReadByteWithin(reply, m_link.readTimeout);
}

// The break begins before the DTR pulse and ends after it, so the Stamp comes out of reset with
// the line still held. Just the first step is checked; the results of the later ones are ignored.
bool CBasicStampProxy::ResetStamp()
{
    CSerial& serial = m_link.serial;
    const LinkTiming& timing = m_link.timing;
    serial.ClearError();
    if (serial.Escape(CSerial::EscapeSetBreak) != CSerial::ErrorNone)
        return false;
    serial.Escape(CSerial::EscapeSetDtr);
    timing.sleep(timing.stampResetDtr);
    serial.Escape(CSerial::EscapeClearDtr);
    timing.sleep(timing.stampResetBreak);
    serial.Escape(CSerial::EscapeClearBreak);
    timing.sleep(timing.stampResetSettle);
    // Drops whatever arrived during the reset, so that the next byte read belongs to the
    // identification.
    serial.Purge();
    serial.ClearError();
    return true;
}

// Returns the model's name, or an empty string when no model answers. The BS2 is tried first with
// its three-letter exchange, then the later models with one letter each.
QString CBasicStampProxy::IdentifyStamp(std::uint8_t& version)
{
    version = 0;
    std::uint8_t reply = 0;
    // Each expected reply is the two's complement of the letter sent: 'B' is 0x42, and 0x42 + 0xBE
    // = 0x100. The answer to the closing 0 is the version.
    if (ResetStamp() && SendEcho('B') && ReadByteWithin(reply, m_link.readTimeout) && reply == 0xBE
        && SendEchoRead('S', reply) && reply == 0xAD && SendEchoRead('2', reply) && reply == 0xCE
        && SendEchoRead(0, reply)) {
        version = reply;
        return QStringLiteral("BASIC Stamp 2");
    }
    for (const StampModel& model : kLaterModels) {
        // Each model starts from a reset, since the failed attempt before it may have left the
        // Stamp in the middle of an exchange.
        if (!ResetStamp())
            continue;
        if (model.baud != kStampBaud
            && m_link.serial.Configure(model.baud, 8, CSerial::ParityNone, CSerial::OneStopBit) != CSerial::ErrorNone)
            continue;
        std::uint8_t c = 0;
        if (!SendEcho(model.letter) || !ReadByteWithin(c, m_link.readTimeout))
            continue;
        if (!model.eitherCase) {
            if (c < model.letter)
                continue;
            // The distance from the letter is the minor version: for 'e', a reply of 'e' gives
            // 0x10 and 'f' gives 0x11, shown as 1.0 and 1.1.
            version = std::uint8_t(c - model.letter + 0x10);
        } else {
            const std::uint8_t upper = toUpper(c);
            if (upper < model.letter)
                continue;
            // The case of the reply selects the major version: for 'P', the reply 'Q' gives 0x11
            // (1.1) and 'q' gives 0x91 (9.1).
            version = std::uint8_t((isUpper(c) ? 0x10 : 0x90) + upper - model.letter);
        }
        // The result is ignored, because the model and version are already known.
        SendEcho(0);
        return QString::fromLatin1(model.name);
    }
    return {};
}

// Clears the old name first, so a failed detection does not leave the previous Stamp's name
// behind. The shorter or longer identification timeout applies just during the search.
bool CBasicStampProxy::Detect()
{
    m_name.clear();
    m_version.clear();
    m_bridgeFile.clear();
    m_link.SetReadTimeout(int(m_link.timing.stampIdentifyReadTimeout.count()));
    std::uint8_t version = 0;
    m_name = IdentifyStamp(version);
    // Taken before the settings are read and the timeout is changed, as those calls may replace
    // the reason.
    const std::int32_t reason = platform::lastError();
    if (!m_name.isEmpty()) {
        m_bridgeFile = m_settings.ReadDeviceBridge(m_name);
        m_template = m_settings.ReadDeviceTemplate(m_name);
    }
    m_link.SetReadTimeout(int(m_link.timing.readTimeout.count()));
    platform::setLastError(reason);
    if (m_name.isEmpty())
        return false;
    // The high half of the byte is the major number and the low half the minor: 0x11 reads "Ver
    // 1.1".
    m_version = QString::asprintf("Ver %d.%d", version >> 4, version & 0x0F);
    return true;
}

// Expects the Stamp to be in identification, as Detect leaves it.
bool CBasicStampProxy::CheckBridge()
{
    SendEcho(0);  // the Stamp leaves its identification and runs its program
    // Identification may have left the link at 19200, while the relay is spoken to at 9600.
    if (m_link.serial.Configure(kStampBaud, 8, CSerial::ParityNone, CSerial::OneStopBit) != CSerial::ErrorNone)
        return false;
    m_link.timing.sleep(m_link.timing.stampStartPause);
    // Bytes from the start-up pause are dropped; the first byte after them has to be the start
    // sign, and any other fails the check.
    m_link.serial.Purge();
    std::uint8_t started = 0;
    if (!ReadByteWithin(started, int(m_link.timing.stampRelayStartTimeout.count())))
        return false;
    if (started != kRelayStarted) {
        platform::setLastError(LinkError::kCanNotComplete);
        return false;
    }
    return true;
}

// Packets start at offset 944 and end at a zero byte or the end of the file. A file of 980 bytes
// yields two at most (944 and 962); one of 970 is refused, as its second packet would end at 980.
// The count byte is handed back but not compared with the packets found.
std::vector<QByteArray> CBasicStampProxy::ReadRelayPackets(const QByteArray& file, int& packetCount)
{
    packetCount = 0;
    std::vector<QByteArray> packets;
    if (file.size() <= kPacketCountOffset) {
        platform::setLastError(LinkError::kBadFormat);
        return {};
    }
    packetCount = std::uint8_t(file[kPacketCountOffset]);
    for (qsizetype at = kPacketCountOffset + 1; at < file.size() && file[at] != 0; at += kPacketSize) {
        // A packet cut short would be filled up with bytes of the one before it.
        if (at + kPacketSize > file.size()) {
            platform::setLastError(LinkError::kBadFormat);
            return {};
        }
        packets.push_back(file.mid(at, kPacketSize));
    }
    if (packets.empty())
        platform::setLastError(LinkError::kBadFormat);
    return packets;
}

// The bytes of a packet must add up to 0 modulo 256, for example 0x300; one that does not is
// refused before anything is sent.
bool CBasicStampProxy::SendStampPacket(const QByteArray& packet)
{
    std::uint8_t sum = 0;
    for (char byte : packet)
        sum = std::uint8_t(sum + std::uint8_t(byte));
    if (sum != 0) {
        platform::setLastError(LinkError::kCrc);
        return false;
    }
    CSerial& serial = m_link.serial;
    if (serial.Write(packet.constData(), std::uint32_t(packet.size()), nullptr, CSerial::kInfinite)
        != CSerial::ErrorNone)
        return false;
    serial.Flush();
    // Room for the echoed packet plus one status byte, 19 in all.
    std::uint8_t answer[kPacketSize + 1] = {};
    std::uint32_t count = 0;
    // The result of the read is not used; the byte count shows whether the whole answer came in
    // time.
    serial.Read(answer, sizeof answer, &count, std::uint32_t(m_link.readTimeout));
    if (count < sizeof answer) {
        platform::setLastError(LinkError::kBadLength);
        return false;
    }
    if (QByteArray(reinterpret_cast<const char*>(answer), kPacketSize) != packet) {
        platform::setLastError(LinkError::kCanNotComplete);
        return false;
    }
    // The echo proves that the packet arrived intact; a status other than 0 reports that the Stamp
    // did not accept it.
    if (answer[kPacketSize] != 0) {
        platform::setLastError(LinkError::kWriteFault);
        return false;
    }
    return true;
}

bool CBasicStampProxy::DownloadBridge(const QString& path, BridgeProgress* progress)
{
    QByteArray file;
    if (!readRelayFile(path, file))
        return false;
    // The whole file is checked before the Stamp is touched.
    int packetCount = 0;
    const std::vector<QByteArray> packets = ReadRelayPackets(file, packetCount);
    if (packets.empty())
        return false;

    m_link.SetReadTimeout(int(m_link.timing.stampIdentifyReadTimeout.count()));
    std::uint8_t version = 0;
    // Identification also readies the Stamp for the packets, which then go out at the speed the
    // model answered at.
    const bool found = !IdentifyStamp(version).isEmpty() && version != 0;
    m_link.SetReadTimeout(int(m_link.timing.readTimeout.count()));
    if (!found) {
        platform::setLastError(LinkError::kBadUnit);
        return false;
    }
    const std::uint32_t range = progress ? progress->AddRange(packetCount) : 0;
    // Stops at the first packet that fails. The progress range is removed on both ways out, and
    // the error is saved around that call so the caller sees the packet's reason.
    for (const QByteArray& packet : packets) {
        if (progress)
            progress->Advance(range, 1);
        if (!SendStampPacket(packet)) {
            const std::int32_t reason = platform::lastError();
            if (progress)
                progress->RemoveRange(range);
            platform::setLastError(reason);
            return false;
        }
    }
    if (progress)
        progress->RemoveRange(range);
    // Returns the link to the relay's speed in case the model was programmed at 19200.
    return m_link.serial.Configure(kStampBaud, 8, CSerial::ParityNone, CSerial::OneStopBit) == CSerial::ErrorNone;
}

QString CBasicStampProxy::GetName() { return m_name; }

QString CBasicStampProxy::GetVersion() { return m_version; }

QString CBasicStampProxy::GetBridgeFile() { return m_bridgeFile.isEmpty() ? QString() : m_bridgeFile; }

QString CBasicStampProxy::GetTemplate() { return m_template; }

// Sends a mark before each byte. For the values 1 and 5 the sequence is 1, letter, 1, 'B', 2, 'F'.
// Base plus value has to fit a byte, so values must lie between -65 and 190.
bool CBasicStampProxy::SendCommand(std::uint8_t letter, const int* values, int count)
{
    if (count == 0)
        return SendAck(kMarkLast) && SendAck(letter);
    if (!SendAck(kMarkNext) || !SendAck(letter))
        return false;
    for (int i = 0; i < count; ++i) {
        if (!SendAck(i == count - 1 ? kMarkLast : kMarkNext) || !SendAck(std::uint8_t(kStampValueBase + values[i])))
            return false;
    }
    return true;
}

bool CBasicStampProxy::ReceiveReply(std::uint8_t& reply, int timeout) { return m_link.ReadReply(reply, timeout); }

// Asks for each argument separately. On failure the entries already received stay written in
// values.
bool CBasicStampProxy::ReceiveArgs(int* values, int count)
{
    for (int i = 0; i < count; ++i) {
        std::uint8_t byte = 0;
        if (!SendAck(kFetchNext) || !ReadByteWithin(byte, m_link.readTimeout))
            return false;
        values[i] = int(byte) - kStampValueBase;
    }
    return true;
}

bool CBasicStampProxy::SetSpeakNow(bool shown) { return SendAck(kSpeakNow) && SendAck(shown ? '1' : '0'); }

bool CBasicStampProxy::EnterControlMode()
{
    // Detection resets the Stamp, so the relay program starts afresh.
    if (!Detect() || !CheckBridge())
        return false;
    // The relay gets a pause on both sides of the start byte, before it has to listen and before
    // the first command follows.
    m_link.timing.sleep(m_link.timing.stampControlPause);
    if (!SendAck(kRelayStart))
        return false;
    m_link.timing.sleep(m_link.timing.stampControlPause);
    return true;
}

// Detect resets the Stamp out of the relay session; the 0 then ends the identification. It fails
// when the Stamp no longer answers.
bool CBasicStampProxy::LeaveControlMode() { return Detect() && SendEcho(0); }

bool CBasicStampProxy::SaveLanguage(int language)
{
    // Just the low byte is sent, without the value base; LoadLanguage reads it back equally raw.
    return SendAck(kSaveLanguage) && SendAck(std::uint8_t(language & 0xFF));
}

bool CBasicStampProxy::LoadLanguage(std::uint8_t& language)
{
    return SendAck(kLoadLanguage) && ReadByteWithin(language, m_link.readTimeout);
}
