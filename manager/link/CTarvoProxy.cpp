/*
 * Talks to a voice module connected directly to the serial port, with no relay program between
 * them. Commands, replies and arguments go straight through the serial link's send and read
 * helpers, so the bridge operations have nothing to do or are refused. Detect fills in the name
 * and version that the getters return, and the language is kept in the manager's settings.
 */
#include "manager/link/CTarvoProxy.h"

#include "manager/link/LinkError.h"

using platform::CSerial;

namespace {

// Arguments are offset by this base both ways: 2 is sent as 0x43, and a received 0x43 becomes 2.
constexpr std::uint8_t kValueBase = 0x41;
constexpr std::uint8_t kFetchValue = 0x20;
constexpr char kDeviceName[] = "Tarvo";

}  // namespace

CTarvoProxy::CTarvoProxy(ModuleSettings& settings, const LinkTiming& timing,
                         std::unique_ptr<platform::SerialLineSignals> lineSignals, const SerialPortMaker& makePort)
    : m_link(timing, std::move(lineSignals), makePort), m_settings(settings)
{
}

bool CTarvoProxy::OpenLink(const QString& port) { return m_link.OpenModuleLink(port); }

bool CTarvoProxy::CloseLink() { return m_link.serial.CloseLink() == CSerial::ErrorNone; }

void CTarvoProxy::Purge() { m_link.serial.Purge(); }

bool CTarvoProxy::Detect()
{
    m_name.clear();
    m_version.clear();
    m_bridgeFile.clear();
    // A port without a module is passed over quickly.
    m_link.SetReadTimeout(int(m_link.timing.detectReadTimeout.count()));
    std::uint8_t id = 0;
    const bool found = m_link.DetectDirect(id);
    // Restoring the time-out must not hide why the detection failed, so the error is saved before
    // it and put back after.
    const std::int32_t reason = platform::lastError();
    if (found) {
        m_name = QString::fromLatin1(kDeviceName);
        m_version = QString::asprintf("Rev %d", int(id));
    }
    m_link.SetReadTimeout(int(m_link.timing.readTimeout.count()));
    platform::setLastError(reason);
    return !m_name.isEmpty();
}

bool CTarvoProxy::CheckBridge()
{
    return true;  // nothing sits between the port and the module
}

bool CTarvoProxy::DownloadBridge(const QString&, BridgeProgress*)
{
    platform::setLastError(LinkError::kBadUnit);
    return false;
}

QString CTarvoProxy::GetName() { return m_name; }

QString CTarvoProxy::GetVersion() { return m_version; }

QString CTarvoProxy::GetBridgeFile() { return m_bridgeFile.isEmpty() ? QString() : m_bridgeFile; }

QString CTarvoProxy::GetTemplate() { return m_template; }

// Stops at the first byte that fails, so the module may have received the letter and only some of
// the values.
bool CTarvoProxy::SendCommand(std::uint8_t letter, const int* values, int count)
{
    if (!m_link.SendWait(letter))
        return false;
    for (int i = 0; i < count; ++i) {
        if (!m_link.SendWait(std::uint8_t(kValueBase + values[i])))
            return false;
    }
    return true;
}

bool CTarvoProxy::ReceiveReply(std::uint8_t& reply, int timeout) { return m_link.ReadReply(reply, timeout); }

// Every value is requested by its own fetch byte; on failure the values already read stay in the
// array.
bool CTarvoProxy::ReceiveArgs(int* values, int count)
{
    for (int i = 0; i < count; ++i) {
        std::uint8_t byte = 0;
        if (!m_link.SendRead(kFetchValue, byte))
            return false;
        values[i] = int(byte) - kValueBase;
    }
    return true;
}

bool CTarvoProxy::SetSpeakNow(bool)
{
    return true;  // the module needs no word of the prompt
}

// Sends 'b' twice: the first answer may be any byte, but the second must be 'o'. Entering and
// leaving use the same exchange.
bool CTarvoProxy::controlMode()
{
    std::uint8_t any = 0;
    return m_link.SendRead('b', any) && m_link.SendExpect('b', 'o');
}

bool CTarvoProxy::EnterControlMode() { return controlMode(); }

bool CTarvoProxy::LeaveControlMode() { return controlMode(); }

bool CTarvoProxy::SaveLanguage(int language)
{
    // The module has no memory of its own for it: the language holds only while the program keeps it.
    if (const platform::Status kept = m_settings.WriteLangVR(language & 0xFF); !kept) {
        LinkError::keepSettingsFailure(kept.error());
        return false;
    }
    return true;
}

bool CTarvoProxy::LoadLanguage(std::uint8_t& language)
{
    language = std::uint8_t(m_settings.ReadLangVR() & 0xFF);
    return true;
}
