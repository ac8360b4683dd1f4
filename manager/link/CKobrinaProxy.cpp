/*
 * Drives a voice module that sits behind a robot controller: single bytes go to the controller's
 * serial monitor, and module commands pass through one mailbox byte in its RAM. The memory
 * operations are built from ControllerEcho and ControllerExchange, which send one byte and read
 * one back under the link's recursive lock. SendCommand, ReceiveReply and ReceiveArgs use those
 * operations and take turns with the relay program by the value the mailbox holds. The port must
 * be open first; Detect identifies the controller, CheckBridge looks for the relay program's name
 * and DownloadBridge loads the program that carries it.
 */
#include "manager/link/CKobrinaProxy.h"

#include "manager/link/BridgeProgress.h"
#include "manager/link/LinkError.h"
#include "manager/link/RelayFile.h"

#include <cstring>

using platform::CSerial;

namespace {

// Numbers travel through the mailbox offset by this base: 0 goes out as 0x41 and 3 as 0x44, and
// ReceiveArgs subtracts it again.
constexpr std::uint8_t kControllerValueBase = 0x41;
// Monitor commands.
constexpr std::uint8_t kIdentify = 0xF0;
constexpr std::uint8_t kReadRam = 0xF7;
constexpr std::uint8_t kWriteRam = 0xF8;
constexpr std::uint8_t kReadProgram = 0xF2;
constexpr std::uint8_t kReadAux = 0xB3;
constexpr std::uint8_t kWriteProgram = 0xF4;
constexpr std::uint8_t kWriteProgramSpace = 0x0B;
constexpr std::uint8_t kWriteByte = 0xE3;
constexpr std::uint8_t kBeginDownload = 0xEC;
constexpr std::uint8_t kEndDownload = 0xFC;
// Mailbox values.
constexpr std::uint8_t kMailboxLeave = 0;
constexpr std::uint8_t kMailboxAck = 1;
constexpr std::uint8_t kMailboxAttention = 2;
// While the mailbox holds this value the next move is the relay program's, so ReceiveReply takes
// any other value as the answer.
constexpr std::uint8_t kMailboxNext = 3;
// The relay program the manager expects names itself so in its header.
constexpr char kRelayName[] = "$Tarvo.1";
constexpr int kRelayNameSize = 8;
// Relay program file.
constexpr int kRecordCountOffset = 125;
constexpr int kRecordsOffset = 129;
constexpr int kRecordSize = 35;
constexpr int kHeaderSize = 16;
constexpr int kBlockSize = 128;
constexpr int kControllerBaud = 9600;
constexpr int kDownloadBaud = 115200;

// Low byte first: 0x34, 0x12 gives 0x1234. The casts keep a byte above 0x7F from being
// sign-extended, and the caller must have checked that at + 1 is inside the file.
int little16(const QByteArray& file, int at) { return std::uint8_t(file[at]) | (std::uint8_t(file[at + 1]) << 8); }

}  // namespace

// Relies on the declaration order of the members: port is made before serial is bound to it, and
// timing is copied before readTimeout is taken from it.
LockedSerialLink::LockedSerialLink(const LinkTiming& linkTiming,
                                   std::unique_ptr<platform::SerialLineSignals> lineSignals,
                                   const SerialPortMaker& makePort)
    : port(MakeSerialPort(makePort, std::move(lineSignals))), serial(*port), timing(linkTiming),
      readTimeout(int(timing.readTimeout.count()))
{
}

CKobrinaProxy::CKobrinaProxy(ModuleSettings& settings, const LinkTiming& timing,
                             std::unique_ptr<platform::SerialLineSignals> lineSignals, const SerialPortMaker& makePort)
    : m_link(timing, std::move(lineSignals), makePort), m_settings(settings)
{
}

bool CKobrinaProxy::OpenLink(const QString& port)
{
    std::lock_guard guard(m_link.lock);
    CSerial& serial = m_link.serial;
    if (serial.OpenLink(port.toStdString()) != CSerial::ErrorNone)
        return false;
    if (serial.Configure(kControllerBaud, 8, CSerial::ParityNone, CSerial::OneStopBit) != CSerial::ErrorNone
        || serial.SetHandshaking(CSerial::HandshakeNone) != CSerial::ErrorNone
        || serial.SetReadTimeoutMode(CSerial::ReadBlocking) != CSerial::ErrorNone
        || serial.Purge() != CSerial::ErrorNone) {
        // The reason is taken before closing and put back after, so the caller sees why the setup
        // failed and not what CloseLink left behind.
        const std::int32_t reason = platform::lastError();
        serial.CloseLink();
        platform::setLastError(reason);
        return false;
    }
    return true;
}

bool CKobrinaProxy::CloseLink()
{
    std::lock_guard guard(m_link.lock);
    return m_link.serial.CloseLink() == CSerial::ErrorNone;
}

void CKobrinaProxy::Purge()
{
    std::lock_guard guard(m_link.lock);
    m_link.serial.Purge();
}

// Sends one byte and waits up to readTimeout for one byte back. Success is judged by the count
// read, not by Read's result, so a time-out with nothing received is a failure. The lock is
// recursive because callers already hold it for their whole sequence.
bool CKobrinaProxy::ControllerExchange(std::uint8_t byte, std::uint8_t& reply)
{
    std::lock_guard guard(m_link.lock);
    if (m_link.serial.Write(&byte, 1, nullptr, CSerial::kInfinite) != CSerial::ErrorNone)
        return false;
    m_link.serial.Flush();
    std::uint32_t count = 0;
    m_link.serial.Read(&reply, 1, &count, std::uint32_t(m_link.readTimeout));
    return count == 1;
}

// The monitor confirms a byte by returning it, so a different byte means the two sides are out of
// step and the operation stops there.
bool CKobrinaProxy::ControllerEcho(std::uint8_t byte)
{
    std::uint8_t reply = 0;
    if (!ControllerExchange(byte, reply))
        return false;
    if (reply != byte) {
        platform::setLastError(LinkError::kCanNotComplete);
        return false;
    }
    return true;
}

// Command, low address byte and high address byte are each echoed; the 0x00 that follows only
// fetches the value, so its answer is not compared. Reading the mailbox at 320 (0x0140) sends
// 0xF7, 0x40, 0x01, 0x00. The lock spans all four exchanges, since a foreign byte between them
// would be taken as part of the address.
bool CKobrinaProxy::readMemory(std::uint8_t command, std::uint16_t address, std::uint8_t& value)
{
    std::lock_guard guard(m_link.lock);
    return ControllerEcho(command) && ControllerEcho(std::uint8_t(address & 0xFF))
           && ControllerEcho(std::uint8_t(address >> 8)) && ControllerExchange(0x00, value);
}

bool CKobrinaProxy::ReadControllerRam(std::uint16_t address, std::uint8_t& value)
{
    return readMemory(kReadRam, address, value);
}

bool CKobrinaProxy::ReadControllerProgram(std::uint16_t address, std::uint8_t& value)
{
    return readMemory(kReadProgram, address, value);
}

bool CKobrinaProxy::ReadControllerAux(std::uint16_t address, std::uint8_t& value)
{
    return readMemory(kReadAux, address, value);
}

bool CKobrinaProxy::WriteControllerRam(std::uint16_t address, std::uint8_t value)
{
    std::lock_guard guard(m_link.lock);
    return ControllerEcho(kWriteRam) && ControllerEcho(std::uint8_t(address & 0xFF))
           && ControllerEcho(std::uint8_t(address >> 8)) && ControllerEcho(value);
}

// Takes six echoed bytes: unlike a RAM write, a space byte follows the command and the value is
// sent twice.
bool CKobrinaProxy::WriteControllerProgram(std::uint16_t address, std::uint8_t value)
{
    std::lock_guard guard(m_link.lock);
    return ControllerEcho(kWriteProgram) && ControllerEcho(kWriteProgramSpace)
           && ControllerEcho(std::uint8_t(address & 0xFF)) && ControllerEcho(std::uint8_t(address >> 8))
           && ControllerEcho(value) && ControllerEcho(value);
}

bool CKobrinaProxy::WriteControllerByte(std::uint8_t address, std::uint8_t value)
{
    std::lock_guard guard(m_link.lock);
    return ControllerEcho(kWriteByte) && ControllerEcho(address) && ControllerEcho(value);
}

// On failure the array may be partly filled, so it is valid only when the result is true.
bool CKobrinaProxy::IdentifyController(std::uint8_t (&identity)[6])
{
    std::lock_guard guard(m_link.lock);
    if (!ControllerEcho(kIdentify) || !ControllerExchange(0x00, identity[0]))
        return false;
    // Each byte received is sent back for the next.
    for (int i = 1; i < 6; ++i) {
        if (!ControllerExchange(identity[i - 1], identity[i]))
            return false;
    }
    return true;
}

bool CKobrinaProxy::Detect()
{
    m_name.clear();
    m_version.clear();
    m_bridgeFile.clear();
    std::uint8_t b[6] = {};
    // The identification has its own time-out. The normal one is restored before either return,
    // and the error is carried across the restoring.
    m_link.readTimeout = int(m_link.timing.controllerIdentifyReadTimeout.count());
    const bool identified = IdentifyController(b);
    const std::int32_t reason = platform::lastError();
    m_link.readTimeout = int(m_link.timing.readTimeout.count());
    platform::setLastError(reason);
    if (!identified)
        return false;
    // Only a controller answering 2, 2 and a nonzero third byte is accepted. The first byte serves
    // this check alone; an answer of 2, 2, 1 gives a version text starting "Ver 2.1".
    if (b[0] != 2 || b[1] != 2 || b[2] == 0) {
        platform::setLastError(LinkError::kBadUnit);
        return false;
    }
    m_name = QStringLiteral("KBC1000");
    m_version = QString::asprintf("Ver %d.%d - Rom(%dK) Ram(%d) Stack(%d)", b[1], b[2], b[3], b[4], b[5]);
    m_bridgeFile = m_settings.ReadDeviceBridge(m_name);
    m_template = m_settings.ReadDeviceTemplate(m_name);
    return true;
}

bool CKobrinaProxy::CheckBridge()
{
    std::uint8_t header[kHeaderSize] = {};
    for (int i = 0; i < kHeaderSize; ++i) {
        if (!ReadControllerProgram(std::uint16_t(i), header[i]))
            return false;
    }
    if (header[0] == 0xFF) {
        // Read as the monitor expects it; it does not change the answer.
        std::uint8_t aux = 0;
        for (int i = 0; i < kRelayNameSize; ++i) {
            if (!ReadControllerAux(std::uint16_t(i), aux))
                return false;
        }
    }
    // Compares the eight characters without the terminating zero; the other eight header bytes do
    // not matter here.
    if (std::memcmp(header, kRelayName, kRelayNameSize) != 0) {
        platform::setLastError(LinkError::kCanNotComplete);
        return false;
    }
    return true;
}

CKobrinaProxy::RelayImage CKobrinaProxy::ReadRelayImage(const QByteArray& file)
{
    RelayImage image;
    // The count at 125 and the size at 127 take up the last four bytes before offset 129, so this
    // check makes both reads valid.
    if (file.size() < kRecordsOffset) {
        platform::setLastError(LinkError::kBadFormat);
        return {};
    }
    // The header lies behind the records: with a count of 2 it starts at 129 + 2 * 35 = 199.
    const qsizetype headerAt = kRecordsOffset + qsizetype(kRecordSize) * little16(file, kRecordCountOffset);
    const int size = little16(file, kRecordCountOffset + 2);
    // The size counts the header and the program after it.
    if (headerAt + kHeaderSize > file.size() || headerAt + size > file.size()) {
        platform::setLastError(LinkError::kBadFormat);
        return {};
    }
    image.size = std::uint16_t(size);
    QByteArray block = file.mid(headerAt, kHeaderSize);
    // The file's own name is overwritten by one of equal length, so the header stays 16 bytes and
    // CheckBridge will find the expected name after the download.
    block.replace(0, kRelayNameSize, QByteArray(kRelayName, kRelayNameSize));
    // As the file is read block by block: a block that fills up is followed by another, so a program
    // that ends on a block's end is followed by a block of zeros.
    qsizetype at = headerAt + kHeaderSize;
    // The first block already holds the 16 header bytes, leaving room for 112 bytes of program;
    // later blocks take 128.
    qsizetype wanted = kBlockSize - kHeaderSize;
    for (;;) {
        const QByteArray part = file.mid(at, wanted);
        block += part;
        block.append(kBlockSize - block.size(), '\0');
        image.blocks.push_back(block);
        if (part.size() < wanted)
            break;
        at += part.size();
        wanted = kBlockSize;
        block.clear();
    }
    return image;
}

// Asks with '?' and sends only after '!'. The data is followed by one checksum byte, so 129 bytes
// go out for a 128-byte block. No answer to the block is read here. The caller must hold the lock,
// because the final write does not take it itself.
bool CKobrinaProxy::SendControllerBlock(const QByteArray& block)
{
    std::uint8_t reply = 0;
    if (!ControllerExchange('?', reply))
        return false;
    if (reply != '!') {
        platform::setLastError(LinkError::kCanNotComplete);
        return false;
    }
    // The sum wraps modulo 256: bytes 0xFF and 0x02 give 0x01.
    std::uint8_t sum = 0;
    for (char byte : block)
        sum = std::uint8_t(sum + std::uint8_t(byte));
    QByteArray bytes = block;
    bytes.append(char(sum));
    if (m_link.serial.Write(bytes.constData(), std::uint32_t(bytes.size()), nullptr, CSerial::kInfinite)
        != CSerial::ErrorNone)
        return false;
    m_link.serial.Flush();
    return true;
}

bool CKobrinaProxy::DownloadBridge(const QString& path, BridgeProgress* progress)
{
    QByteArray file;
    if (!readRelayFile(path, file))
        return false;
    // A broken file is refused before anything is sent: a controller given only its first block would be
    // taken for a working bridge at every later Connect.
    const RelayImage image = ReadRelayImage(file);
    if (image.blocks.empty())
        return false;

    const std::uint32_t range = progress ? progress->AddRange((image.size + kBlockSize - 1) / kBlockSize) : 0;
    bool sent = false;
    bool ended = false;
    std::int32_t reason = 0;
    {
        // Nothing else reaches the controller during the download.
        std::lock_guard guard(m_link.lock);
        // The order matters: the begin command is echoed at 9600 baud, then the port changes to
        // 115200, and the program size follows at the new speed, low byte first. Any failing step
        // skips the blocks.
        const bool begun =
            ControllerEcho(kBeginDownload)
            && m_link.serial.Configure(kDownloadBaud, 8, CSerial::ParityNone, CSerial::OneStopBit) == CSerial::ErrorNone
            && ControllerEcho(std::uint8_t(image.size & 0xFF)) && ControllerEcho(std::uint8_t(image.size >> 8));
        if (begun) {
            sent = true;
            for (const QByteArray& block : image.blocks) {
                if (progress)
                    progress->Advance(range, 1);
                if (!SendControllerBlock(block)) {
                    sent = false;
                    break;
                }
            }
        }
        // Kept now, because reading the end byte below may change the last error; a failed
        // transfer should report its own cause.
        reason = platform::lastError();
        std::uint8_t end = 0;
        std::uint32_t count = 0;
        m_link.serial.Read(&end, 1, &count, std::uint32_t(m_link.readTimeout));
        if (count == 1) {
            m_link.timing.sleep(m_link.timing.controllerDownloadEnd);
            // Only an 'E' ends the download properly. The port then goes back to 9600 baud before
            // the end command, whose echo must arrive at that speed.
            if (end != 'E')
                platform::setLastError(LinkError::kCanNotComplete);
            else
                ended = m_link.serial.Configure(kControllerBaud, 8, CSerial::ParityNone, CSerial::OneStopBit)
                            == CSerial::ErrorNone
                        && ControllerEcho(kEndDownload);
        }
        // With all blocks sent, a failure can only come from the ending, so its error is the one
        // to report.
        if (sent)
            reason = platform::lastError();
    }
    if (progress)
        progress->RemoveRange(range);
    platform::setLastError(reason);
    return sent && ended;
}

QString CKobrinaProxy::GetName() { return m_name; }

QString CKobrinaProxy::GetVersion() { return m_version; }

QString CKobrinaProxy::GetBridgeFile() { return m_bridgeFile.isEmpty() ? QString() : m_bridgeFile; }

QString CKobrinaProxy::GetTemplate() { return m_template; }

// Polls until the relay program has put 1 in the mailbox, sleeping before each read. With
// m_replyTimeout at 20 that is 40 reads; a failed read ends the wait at once.
bool CKobrinaProxy::WaitMailboxAck()
{
    for (int round = 0; round < 2 * m_replyTimeout; ++round) {
        m_link.timing.sleep(m_link.timing.controllerPoll);
        std::uint8_t value = 0;
        if (!ReadControllerRam(kMailbox, value))
            return false;
        if (value == kMailboxAck)
            return true;
    }
    platform::setLastError(LinkError::kWaitTimeout);
    return false;
}

// Each byte is written to the mailbox only after the previous one was acknowledged, since a second
// write would overwrite it. The order is attention, letter, then the values. The final 3 is not
// acknowledged: it hands the mailbox over for the reply.
bool CKobrinaProxy::SendCommand(std::uint8_t letter, const int* values, int count)
{
    m_link.timing.sleep(m_link.timing.controllerPoll);
    if (!WriteControllerRam(kMailbox, kMailboxAttention) || !WaitMailboxAck())
        return false;
    if (!WriteControllerRam(kMailbox, letter) || !WaitMailboxAck())
        return false;
    // Written after the letter is acknowledged and before the values. Its result is ignored, so a
    // failure here does not fail the command.
    if (m_speakNow)
        WriteControllerByte(kSpeakNowByte, 0);
    for (int i = 0; i < count; ++i) {
        if (!WriteControllerRam(kMailbox, std::uint8_t(kControllerValueBase + values[i])) || !WaitMailboxAck())
            return false;
    }
    if (!WriteControllerRam(kMailbox, kMailboxNext))
        return false;
    m_link.timing.sleep(m_link.timing.controllerPoll);
    return true;
}

// Reads once at once and then twice per unit of timeout: 0 gives one read, 20 gives 41. A negative
// timeout waits until a reply comes or a read fails.
bool CKobrinaProxy::ReceiveReply(std::uint8_t& reply, int timeout)
{
    const long long reads = 2LL * timeout + 1;
    for (long long read = 0; timeout < 0 || read < reads; ++read) {
        if (read > 0)
            m_link.timing.sleep(m_link.timing.controllerPoll);
        std::uint8_t value = 0;
        if (!ReadControllerRam(kMailbox, value))
            return false;
        if (value != kMailboxNext) {
            reply = value;
            return true;
        }
    }
    platform::setLastError(LinkError::kWaitTimeout);
    return false;
}

// Writing 3 before each value both requests it and marks the mailbox as unanswered, so the
// previous value cannot be read twice.
bool CKobrinaProxy::ReceiveArgs(int* values, int count)
{
    for (int i = 0; i < count; ++i) {
        std::uint8_t byte = 0;
        if (!WriteControllerRam(kMailbox, kMailboxNext) || !ReceiveReply(byte, m_replyTimeout))
            return false;
        values[i] = int(byte) - kControllerValueBase;
    }
    return true;
}

bool CKobrinaProxy::SetSpeakNow(bool shown)
{
    m_speakNow = shown;
    // The signal goes with the next command's letter; only its end is sent at once.
    return shown || WriteControllerByte(kSpeakNowByte, 1);
}

bool CKobrinaProxy::EnterControlMode()
{
    m_link.timing.sleep(m_link.timing.controllerWake);
    return WriteControllerRam(kMailbox, kMailboxAttention) && WaitMailboxAck();
}

// The leave value is written without waiting for an acknowledgement.
bool CKobrinaProxy::LeaveControlMode()
{
    return WriteControllerRam(kMailbox, kMailboxAttention) && WaitMailboxAck()
           && WriteControllerRam(kMailbox, kMailboxLeave);
}

// Only the low byte is stored, in the controller's program memory, just past the 16 header bytes
// CheckBridge reads.
bool CKobrinaProxy::SaveLanguage(int language)
{
    return WriteControllerProgram(kLanguageAddress, std::uint8_t(language & 0xFF));
}

bool CKobrinaProxy::LoadLanguage(std::uint8_t& language) { return ReadControllerProgram(kLanguageAddress, language); }
