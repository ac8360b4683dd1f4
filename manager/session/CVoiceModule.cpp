/*
 * Carries out the voice module's operations over a serial link: a command letter with small values
 * goes out, a reply letter comes back, and some replies have further values to fetch. Connect
 * picks the proxy that the exchanges run through. Each operation holds the session lock, so
 * exchanges of different threads do not mix. Failures meet in fail(), which stores the message and
 * usually leaves a box for release() to show after the outermost unlock; a question goes through
 * ask(), which gives up the lock while it waits. Recognition and training share listen().
 */
#include "manager/session/CVoiceModule.h"

#include "manager/link/LinkError.h"
#include "manager/session/PromptWindow.h"
#include "manager/session/UiThreadWait.h"
#include "platform/CSerial.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

// A group holds at most 32 commands, so every command index the module reports is below 32.
constexpr int kMaxCommands = 32;
// The session keeps at most 38 sound-table label values (the voice data has room for 39).
constexpr int kMaxSoundTableLabel = 38;
// Sizes the label buffer in ReadCommand and limits what RenameCommand sends.
constexpr int kMaxCommandLabel = 20;
// Time-outs count tenths of a second, as m_timeoutBase does.
constexpr int kReplyTimeout = 30;    // 3 s
constexpr int kPlayTimeout = 100;    // 10 s
constexpr int kResetTimeout = 600;   // 60 s
constexpr int kRecognizeExtra = 20;  // on top of the module's own time-out
constexpr int kTrainExtra = 10;
constexpr int kResetEverything = 17;  // the argument of "r": all groups

// Box titles come with the user-interface language.
const char* const kErrorTitle = QT_TRANSLATE_NOOP("CVoiceModule", "Error");
const char* const kWarningTitle = QT_TRANSLATE_NOOP("CVoiceModule", "Warning");
const char* const kInformationTitle = QT_TRANSLATE_NOOP("CVoiceModule", "Information");
const char* const kConfirmationTitle = QT_TRANSLATE_NOOP("CVoiceModule", "Confirmation");

QString title(const char* text) { return QCoreApplication::translate("CVoiceModule", text); }

// A message in the user-interface language; with arguments, its translation is the format.
template <typename... Args> QString say(const char* source, Args... args)
{
    // Without arguments the text does not pass through asprintf, so the %1 that
    // offerBridgeDownload fills in with arg() survives. With arguments, a translation has to keep
    // the same conversions in the same order.
    if constexpr (sizeof...(args) == 0)
        return title(source);
    else
        return QString::asprintf(title(source).toUtf8().constData(), args...);
}

bool isIndex(int value) { return value >= 0 && value < kMaxCommands; }

// Label values count from "A": {0, 29, 1} gives "A^B", the module form of "A1". RenameCommand does
// the reverse.
QString fromValues(const int* values, int count)
{
    QString text;
    text.reserve(count);
    for (int i = 0; i < count; ++i)
        text.append(QChar(char16_t(std::uint8_t(0x41 + values[i]))));
    return text;
}

}  // namespace

// In the source language; ShowPrompt shows them translated.
const QString CVoiceModule::kSpeakNowText = QString::fromLatin1(QT_TRANSLATE_NOOP("CVoiceModule", "Speak now..."));
const QString CVoiceModule::kErasingText =
    QString::fromLatin1(QT_TRANSLATE_NOOP("CVoiceModule", "Erasing memory...\n"));

// Holds the session lock; the boxes left while it was held are shown once the thread has let go of it.
class CVoiceModule::Locker {
public:
    explicit Locker(const CVoiceModule& module) : m_module(module) { m_module.acquire(); }
    ~Locker() { m_module.release(); }
    Locker(const Locker&) = delete;
    Locker& operator=(const Locker&) = delete;

private:
    const CVoiceModule& m_module;
};

CVoiceModule::CVoiceModule(ModuleSettings& settings, platform::UserInterface& ui, BridgeProgress* progress,
                           const LinkTiming& timing, const SerialPortMaker& makePort)
    : m_progress(progress), m_kobrina(settings, timing, nullptr, makePort),
      m_stamp(settings, timing, nullptr, makePort), m_tarvo(settings, timing, nullptr, makePort), m_settings(settings),
      m_ui(ui)
{
    // Connect tries the proxies in this order and stays with the first one that detects its
    // device.
    m_proxies = {&m_kobrina, &m_stamp, &m_tarvo};
}

void CVoiceModule::setPromptWindow(PromptWindow* window)
{
    Locker lock(*this);
    m_prompt = window;
}

void CVoiceModule::setConnectionLostListener(std::function<void()> listener)
{
    Locker lock(*this);
    m_lostListener = std::move(listener);
}

// The lock is re-entrant and m_depth counts its holds: release() needs the count to know the
// outermost one, and ask() to undo them all. It is touched only while the lock is held.
void CVoiceModule::acquire() const
{
    lockDispatching(m_lock);
    ++m_depth;
}

// A box waits for the user, so it is shown after the unlock, or other threads could not use the
// session until it was answered. The swap happens under the lock and makes the boxes this thread's
// own. An inner release leaves them for the outermost.
void CVoiceModule::release() const
{
    std::vector<PendingBox> boxes;
    if (--m_depth == 0)
        boxes.swap(m_pendingBoxes);
    m_lock.unlock();
    showBoxes(boxes);
}

void CVoiceModule::showBoxes(const std::vector<PendingBox>& boxes) const
{
    for (const PendingBox& box : boxes)
        m_ui.message(box.title, box.text, box.icon);
}

// Puts a question in the middle of an operation. Each hold of this thread is undone first and
// taken again after the answer, so other threads can work with the session meanwhile and members
// may have changed when this returns.
MessageAnswer CVoiceModule::ask(MessageIcon icon, MessageButtons buttons)
{
    const int depth = m_depth;
    std::vector<PendingBox> boxes;
    boxes.swap(m_pendingBoxes);
    // Copied while still locked, because another thread's failure may overwrite both members
    // during the question.
    const QString title = m_title;
    const QString text = m_message;
    // Cleared before the unlocks, since the next thread to take the lock counts its own holds from
    // here.
    m_depth = 0;
    for (int i = 0; i < depth; ++i)
        m_lock.unlock();
    // Messages left earlier come before the question, in the order they arose.
    showBoxes(boxes);
    const MessageAnswer answer = m_ui.message(title, text, icon, buttons);
    for (int i = 0; i < depth; ++i)
        lockDispatching(m_lock);
    m_depth = depth;
    return answer;
}

// Tells from the last system error whether the device itself has gone. That counts only for a link
// Connect has completed; the return value is true on later errors of the same kind too, but the
// listener hears of the first one only.
bool CVoiceModule::noteDeviceGone()
{
    const std::int32_t code = platform::lastError();
    const bool gone = code == platform::CSerial::SystemError(EIO) || code == platform::CSerial::SystemError(ENXIO)
                      || code == platform::CSerial::SystemError(ENODEV);
    if (!gone || !m_linkUp)
        return false;
    // The exchange lets the listener be called once for each connection, until Connect clears the
    // flag. The session lock is held here, so the listener must not wait for a thread that needs
    // the session.
    if (!m_lost.exchange(true) && m_lostListener)
        m_lostListener();
    return true;
}

// Null when no device was found or the port has been closed.
CVoiceProxy* CVoiceModule::currentProxy() const
{
    Locker lock(*this);
    return m_current;
}

QString CVoiceModule::messageText() const
{
    Locker lock(*this);
    return m_message;
}

int CVoiceModule::replyTimeoutBase() const
{
    Locker lock(*this);
    return m_timeoutBase;
}

QString CVoiceModule::portName() const { return m_settings.GetComPort(); }

// Every module operation starts here: without a connection it fails as a closed port does.
bool CVoiceModule::begin()
{
    if (!m_current) {
        platform::setLastError(platform::CSerial::ErrorInvalidHandle);
        return false;
    }
    m_current->Purge();
    return true;
}

bool CVoiceModule::send(std::uint8_t letter, const std::vector<int>& values)
{
    if (!m_current) {
        platform::setLastError(platform::CSerial::ErrorInvalidHandle);
        return false;
    }
    return m_current->SendCommand(letter, values.data(), int(values.size()));
}

bool CVoiceModule::receiveReply(std::uint8_t& reply, int timeout)
{
    if (!m_current) {
        platform::setLastError(platform::CSerial::ErrorInvalidHandle);
        return false;
    }
    return m_current->ReceiveReply(reply, timeout);
}

bool CVoiceModule::receiveArgs(int* values, int count)
{
    if (!m_current) {
        platform::setLastError(platform::CSerial::ErrorInvalidHandle);
        return false;
    }
    return m_current->ReceiveArgs(values, count);
}

// The common end of a failed operation; it returns false so that callers can return its result
// directly. The last system error is read here twice, for the loss check and for the box, so a
// caller must not let another call change it first.
bool CVoiceModule::fail(const QString& text, bool withSystemText, MessageIcon icon)
{
    m_message = text;
    // A lost connection is told once, by whoever listens for it, not by every operation it breaks. A
    // failure without system text may be the device going too: the values after a good reply that
    // never came.
    if (m_lost || noteDeviceGone())
        return false;
    ReportError(withSystemText, icon);
    return false;
}

// For commands whose one good reply is "o" with no values. The caller's failure text covers a
// missing connection, a failed send and a missing reply; a different reply letter is reported by
// unexpected().
bool CVoiceModule::sendExpectingOk(std::uint8_t letter, const std::vector<int>& values, const QString& failure)
{
    Locker lock(*this);
    std::uint8_t reply = 0;
    if (!begin() || !send(letter, values) || !receiveReply(reply, kReplyTimeout))
        return fail(failure, true, MessageIcon::Critical);
    return reply == 'o' || unexpected(reply);
}

// Also used when the letter was right but its values were missing or out of range, so the byte
// shown may be a valid reply. After a loss it returns early, and m_message keeps the text of the
// failure that revealed it.
bool CVoiceModule::unexpected(std::uint8_t reply)
{
    if (m_lost)
        return false;
    return fail(say(QT_TRANSLATE_NOOP("CVoiceModule", "Unexpected reply (%02x).\n"), unsigned(reply)), false,
                MessageIcon::Critical);
}

// Shows m_message under a title chosen by the icon. A Question keeps the title already in m_title,
// so the caller has to set it first. More than an OK button means the answer is needed now, so the
// call waits in ask().
MessageAnswer CVoiceModule::ReportError(bool withSystemText, MessageIcon icon, MessageButtons buttons)
{
    Locker lock(*this);
    switch (icon) {
    case MessageIcon::Critical:
        m_title = title(kErrorTitle);
        break;
    case MessageIcon::Exclamation:
        m_title = title(kWarningTitle);
        break;
    case MessageIcon::Information:
        m_title = title(kInformationTitle);
        break;
    default:
        break;  // keeps the title the caller set
    }
    if (withSystemText)
        m_message += QStringLiteral("\n\n") + LinkError::text(platform::lastError());
    if (buttons != MessageButtons::Ok)
        return ask(icon, buttons);
    // Only queued: the caller gets Ok before the user has seen the box, which release() shows.
    m_pendingBoxes.push_back({m_title, m_message, icon});
    return MessageAnswer::Ok;
}

// A null text hides the prompt and any other shows it. tellProxy also passes the state on to the
// proxy, which listen() wants and ResetAll does not. The text is a source string and is translated
// here.
void CVoiceModule::ShowPrompt(const QString& text, bool tellProxy)
{
    Locker lock(*this);
    if (tellProxy && m_current)
        m_current->SetSpeakNow(!text.isNull());
    if (!m_prompt)
        return;
    if (!text.isNull())
        m_prompt->showPrompt(title(text.toUtf8().constData()));
    else
        m_prompt->hidePrompt();
}

// Returns the untranslated source text, or null for a code without one; listen() then shows the
// code in hexadecimal.
const char* CVoiceModule::GetErrorText(int code)
{
    switch (code) {
    case 0x02:
        return QT_TRANSLATE_NOOP("CVoiceModule", "too long (memory overflow)");
    case 0x03:
        return QT_TRANSLATE_NOOP("CVoiceModule", "too noisy");
    case 0x04:
        return QT_TRANSLATE_NOOP("CVoiceModule", "spoke too soft");
    case 0x05:
        return QT_TRANSLATE_NOOP("CVoiceModule", "spoke too loud");
    case 0x06:
        return QT_TRANSLATE_NOOP("CVoiceModule", "spoke too soon");
    case 0x07:
        return QT_TRANSLATE_NOOP("CVoiceModule", "too many segments/too complex");
    case 0x09:
        return QT_TRANSLATE_NOOP("CVoiceModule", "invalid setup");
    case 0x11:
        return QT_TRANSLATE_NOOP("CVoiceModule", "recognition failed");
    case 0x12:
        return QT_TRANSLATE_NOOP("CVoiceModule", "recognition result is inaccurate");
    case 0x13:
        return QT_TRANSLATE_NOOP("CVoiceModule", "recognition result is doubtful");
    case 0x14:
        return QT_TRANSLATE_NOOP("CVoiceModule", "invalid SD/SV template");
    case 0x17:
        return QT_TRANSLATE_NOOP("CVoiceModule", "bad pattern durations");
    case 0x80:
        return QT_TRANSLATE_NOOP("CVoiceModule", "none of the above");
    default:
        return nullptr;
    }
}

// Opens the port with each proxy in turn until one detects its device, then checks the bridge and
// offers a download if the check fails. A port that cannot be opened ends the search, and a proxy
// that detects nothing closes the link before the next one tries.
bool CVoiceModule::Connect()
{
    Locker lock(*this);
    const QString port = portName();
    m_lost = false;
    // Stays false until the connection stands, so an error while detecting gets its own box here
    // and is not taken for a lost connection.
    m_linkUp = false;
    if (m_prompt)
        m_prompt->setWaitCursor(true);
    bool result = false;
    bool found = false;
    for (CVoiceProxy* proxy : m_proxies) {
        m_current = proxy;
        if (!proxy->OpenLink(port)) {
            // No device has been found, but this keeps the "could not detect" box from following
            // the one about the port.
            found = true;
            fail(say(QT_TRANSLATE_NOOP("CVoiceModule", "Could not open the port \"%s\".\n"), qUtf8Printable(port)),
                 true, MessageIcon::Critical);
            break;
        }
        if (!proxy->Detect()) {
            proxy->CloseLink();
            continue;
        }
        found = true;
        QString failedRelayFile;
        // The download is offered only when the check fails, and a true answer from the offer
        // completes the connection too.
        if (proxy->CheckBridge() || offerBridgeDownload(failedRelayFile)) {
            result = true;
            m_linkUp = true;
            break;
        }
        QString text = say(QT_TRANSLATE_NOOP("CVoiceModule", "Could not connect to device at port \"%s\".\n"),
                           qUtf8Printable(port));
        // The reason may be the file's, not the device's: the box says which file.
        if (!failedRelayFile.isEmpty())
            text += say(QT_TRANSLATE_NOOP("CVoiceModule", "Could not load the relay program file \"%s\".\n"),
                        qUtf8Printable(QDir::toNativeSeparators(failedRelayFile)));
        // Reported before CloseLink, because the box takes its system text from the last error.
        fail(text, true, MessageIcon::Critical);
        proxy->CloseLink();
        break;
    }
    // No call has failed here, each proxy just found nothing, so the box comes without system
    // text.
    if (!found) {
        m_current = nullptr;
        fail(say(QT_TRANSLATE_NOOP("CVoiceModule", "Could not detect device connected to port \"%s\".\n"),
                 qUtf8Printable(port)),
             false, MessageIcon::Critical);
    }
    if (m_prompt)
        m_prompt->setWaitCursor(false);
    return result;
}

bool CVoiceModule::OfferBridgeDownload()
{
    QString failedRelayFile;
    return offerBridgeDownload(failedRelayFile);
}

// Returns true when the connection may go on: after a download that worked, or when the user
// declines it. failedRelayFile is set only when a download was tried and failed, so that Connect
// can name the file.
bool CVoiceModule::offerBridgeDownload(QString& failedRelayFile)
{
    Locker lock(*this);
    // Without a device found there is nothing to offer.
    if (!m_current) {
        platform::setLastError(platform::CSerial::ErrorInvalidHandle);
        return false;
    }
    const QString file = m_current->GetBridgeFile();
    if (!file.isEmpty()) {
        m_message = say(QT_TRANSLATE_NOOP("CVoiceModule",
                                          "A '%1' device has been found, but the programming software is not "
                                          "responding or it is outdated.\n\nDo you want to download the updated "
                                          "software to the device?"))
                        .arg(m_current->GetName());
        // ReportError leaves the title alone for a question, so it is set here.
        m_title = title(kConfirmationTitle);
        switch (ReportError(false, MessageIcon::Question, MessageButtons::YesNoCancel)) {
        case MessageAnswer::Yes: {
            const QString path = m_settings.GetAppFolder() + QStringLiteral("/data/") + file;
            if (m_current->DownloadBridge(path, m_progress))
                return true;
            failedRelayFile = path;
            return false;
        }
        // Declining means going on with the software the device already has.
        case MessageAnswer::No:
            return true;
        default:
            return false;
        }
    }
    // Reached when the proxy names no file to download: the user is told to do it by hand and the
    // connection is not made.
    m_message = say(QT_TRANSLATE_NOOP("CVoiceModule",
                                      "A '%1' device has been found, but the programming software is not responding "
                                      "or it is outdated.\n\nYou need to manually download the updated software to "
                                      "the device (see instructions).\n"))
                    .arg(m_current->GetName());
    ReportError(false, MessageIcon::Exclamation);
    return false;
}

void CVoiceModule::ClosePort()
{
    Locker lock(*this);
    if (m_current && !m_current->CloseLink()) {
        m_message = say(QT_TRANSLATE_NOOP("CVoiceModule", "Error while closing the port \"%s\".\n"),
                        qUtf8Printable(portName()));
        ReportError(true, MessageIcon::Exclamation);
    }
    // Cleared even if closing failed. From here on begin() refuses operations with an
    // invalid-handle error.
    m_current = nullptr;
    m_linkUp = false;
}

bool CVoiceModule::EnterControlMode()
{
    Locker lock(*this);
    if (!begin() || !m_current->EnterControlMode())
        return fail(say(QT_TRANSLATE_NOOP("CVoiceModule", "Could not enter control mode.\n")), true,
                    MessageIcon::Critical);
    return true;
}

bool CVoiceModule::LeaveControlMode()
{
    Locker lock(*this);
    if (!begin() || !m_current->LeaveControlMode())
        return fail(say(QT_TRANSLATE_NOOP("CVoiceModule", "Could not leave control mode.\n")), true,
                    MessageIcon::Exclamation);
    return true;
}

// Asks with "m" and expects "k" with eight values that make up a 32-bit mask. The caller's mask is
// written only when all eight are good.
bool CVoiceModule::ReadGroupMask(std::uint32_t& mask)
{
    Locker lock(*this);
    std::uint8_t reply = 0;
    if (!begin() || !send('m', {}) || !receiveReply(reply, kReplyTimeout))
        return fail(say(QT_TRANSLATE_NOOP("CVoiceModule", "Could not read active group mask.\n")), true,
                    MessageIcon::Critical);
    int values[8];
    if (reply != 'k' || !receiveArgs(values, 8))
        return unexpected(reply);
    std::uint32_t result = 0;
    for (int i = 0; i < 8; ++i) {
        // Each value is one nibble of the mask.
        if (values[i] < 0 || values[i] > 15)
            return unexpected(reply);
        // The lowest nibble comes first: values 1, 0, 0, 0, 1, 0, 0, 0 give 0x00010001, bits 0 and
        // 16.
        result |= std::uint32_t(values[i]) << (4 * i);
    }
    mask = result;
    return true;
}

bool CVoiceModule::ReadCommandCount(int group, int& count)
{
    Locker lock(*this);
    std::uint8_t reply = 0;
    if (!begin() || !send('c', {group}) || !receiveReply(reply, kReplyTimeout))
        return fail(say(QT_TRANSLATE_NOOP("CVoiceModule", "Could not read command count for group %d.\n"), group), true,
                    MessageIcon::Critical);
    int value = 0;
    // Any count is passed on: the voice data takes one outside a group's room as none.
    if (reply != 'c' || !receiveArgs(&value, 1))
        return unexpected(reply);
    // Written only on success; CVoiceData::ReadGroupCount starts with -1 and relies on it staying
    // so after a failure.
    count = value;
    return true;
}

bool CVoiceModule::ReadSoundTable(QString& label, int& count)
{
    Locker lock(*this);
    std::uint8_t reply = 0;
    if (!begin() || !send('h', {}) || !receiveReply(reply, kReplyTimeout))
        return fail(say(QT_TRANSLATE_NOOP("CVoiceModule", "Could not read optional sound table.\n")), true,
                    MessageIcon::Critical);
    // This reply stands for no sound table and is a success, with no sentences and an empty label.
    if (reply == 'm') {
        count = 0;
        label.clear();
        return true;
    }
    if (reply != 'h')
        return unexpected(reply);
    int params[3];
    if (!receiveArgs(params, 3))
        return fail(say(QT_TRANSLATE_NOOP("CVoiceModule", "Could not read params for sound table.\n")), true,
                    MessageIcon::Critical);
    if (params[0] < 0 || params[1] < 0 || params[2] < 0)
        return fail(say(QT_TRANSLATE_NOOP("CVoiceModule", "Read invalid params for sound table.\n")), true,
                    MessageIcon::Critical);
    // Checked before the label is fetched, because values has room for 38 and no more.
    const int length = params[2];
    if (length > kMaxSoundTableLabel)
        return unexpected(reply);
    int values[kMaxSoundTableLabel];
    if (!receiveArgs(values, length))
        return fail(say(QT_TRANSLATE_NOOP("CVoiceModule", "Could not read label for sound table.\n")), true,
                    MessageIcon::Critical);
    // The count comes in two digits of base 32: 1 and 4 give 36. PlaySentence splits its index the
    // same way.
    count = params[0] * 32 + params[1];
    label = fromValues(values, length);
    return true;
}

// Reads one command: flags, the index of a similar command and the label's length, then the label
// itself. The results are gathered in locals and handed over at the end, so a failure leaves the
// caller's variables as they were.
bool CVoiceModule::ReadCommand(int group, int index, QString& label, int& trainings, bool& hasConflict, int& conflict)
{
    Locker lock(*this);
    std::uint8_t reply = 0;
    if (!begin() || !send('p', {group, index}) || !receiveReply(reply, kReplyTimeout))
        return fail(say(QT_TRANSLATE_NOOP("CVoiceModule", "Could not read command %d of group %d.\n"), index, group),
                    true, MessageIcon::Critical);
    if (reply != 'd')
        return unexpected(reply);
    int params[3];
    if (!receiveArgs(params, 3))
        return fail(
            say(QT_TRANSLATE_NOOP("CVoiceModule", "Could not read params for command %d of group %d.\n"), index, group),
            true, MessageIcon::Critical);
    int flags = params[0];
    // Both cases count as an untrained command without a conflict.
    if (flags < 0 || flags == 7)
        flags = 0;
    int similar = VALUE_NONE;
    bool flagged = false;
    // The low three bits hold the trainings and the next two the kind of conflict, where the
    // trigger word goes first. Flags 0x0A with index 3 mean two trainings and a likeness to
    // command 3; flags 0x12 with index 3 give the same trainings and ~3 = -4.
    if (flags & 0x10) {
        if (!isIndex(params[1]))
            return unexpected(reply);
        flagged = true;
        similar = ~params[1];  // the trigger word
    } else if (flags & 0x08) {
        if (!isIndex(params[1]))
            return unexpected(reply);
        flagged = true;
        similar = params[1];
    }
    const int length = params[2];
    int values[kMaxCommandLabel];
    QString text;
    // A length outside 1 to 20 fetches nothing and leaves the label empty; the command is still
    // read as good.
    if (length >= 1 && length <= kMaxCommandLabel) {
        if (!receiveArgs(values, length))
            return fail(say(QT_TRANSLATE_NOOP("CVoiceModule", "Could not read label for command %d of group %d.\n"),
                            index, group),
                        true, MessageIcon::Critical);
        text = fromValues(values, length);
    }
    trainings = flags & 7;
    hasConflict = flagged;
    conflict = similar;
    label = text;
    return true;
}

// Changes the module only. CVoiceData::CreateEntry makes the same change in memory once this has
// succeeded, and RemoveEntry pairs with RemoveCommand in the same way.
bool CVoiceModule::CreateCommand(int group, int index)
{
    return sendExpectingOk(
        'g', {group, index},
        say(QT_TRANSLATE_NOOP("CVoiceModule", "Could not create command %d of group %d.\n"), index, group));
}

bool CVoiceModule::RemoveCommand(int group, int index)
{
    return sendExpectingOk(
        'u', {group, index},
        say(QT_TRANSLATE_NOOP("CVoiceModule", "Could not remove command %d of group %d.\n"), index, group));
}

bool CVoiceModule::EraseTraining(int group, int index)
{
    return sendExpectingOk(
        'e', {group, index},
        say(QT_TRANSLATE_NOOP("CVoiceModule", "Could not erase command %d of group %d.\n"), index, group));
}

// Sends the label as values counted from "A" and writes back into label what the module is given:
// small letters become capitals, and the first character the module does not take ends it. "ab"
// for command 5 of group 2 goes out as 2, 5, 2, 0, 1.
bool CVoiceModule::RenameCommand(int group, int index, QByteArray& label)
{
    Locker lock(*this);
    std::vector<int> values = {group, index, 0};
    const int limit = std::min<qsizetype>(label.size(), kMaxCommandLabel);
    for (int i = 0; i < limit; ++i) {
        char c = label[i];
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        label[i] = c;
        if (!((c >= 'A' && c <= 'Z') || c == '^' || c == '_')) {
            label.truncate(i);
            break;
        }
        values.push_back(int(std::uint8_t(c)) - 0x41);
    }
    // The length has its place before the characters but is known only after the loop has found
    // where the label ends; the 3 takes off group, index and the length itself.
    values[2] = int(values.size()) - 3;
    return sendExpectingOk(
        'n', values,
        say(QT_TRANSLATE_NOOP("CVoiceModule", "Could not rename command %d of group %d.\n"), index, group));
}

bool CVoiceModule::PlaySentence(int index, int volume)
{
    Locker lock(*this);
    // The index is split in base 32, so sentence 70 is sent as 2 and 6. Volume goes in steps of
    // 16, counted from 0: 16 to 31 give 0, 32 gives 1.
    if (!begin() || !send('w', {index / 32, index % 32, volume / 16 - 1}))
        return fail(say(QT_TRANSLATE_NOOP("CVoiceModule", "Could not play sentence %d.\n"), index), true,
                    MessageIcon::Critical);
    std::uint8_t reply = 0;
    if (!receiveReply(reply, kPlayTimeout)) {
        // The command was sent, so the call still counts as done; the loss is told by the listener
        // and no time-out box is added.
        if (m_lost || noteDeviceGone())
            return true;
        // The module may still be speaking: only a warning.
        m_message = say(QT_TRANSLATE_NOOP("CVoiceModule", "Timeout while playing sentence %d.\n"), index);
        ReportError(true, MessageIcon::Exclamation);
        return true;
    }
    return reply == 'o' || unexpected(reply);
}

// Only training writes through the error pointer, so recognition can pass null.
bool CVoiceModule::RecognizeWord(int wordSet, int& result) { return listen(Listen::Word, wordSet, 0, result, nullptr); }

bool CVoiceModule::RecognizeCommand(int group, int& result)
{
    return listen(Listen::Command, group, 0, result, nullptr);
}

bool CVoiceModule::TrainCommand(int group, int index, int& result, int& error)
{
    return listen(Listen::Train, group, index, result, &error);
}

bool CVoiceModule::SetTimeout(int seconds)
{
    Locker lock(*this);
    if (!sendExpectingOk('o', {seconds}, say(QT_TRANSLATE_NOOP("CVoiceModule", "Could not set timeout.\n"))))
        return false;
    // Set only after the module has accepted the time, so listen() waits in step with the module's
    // own time-out: 5 seconds give 50 tenths.
    m_timeoutBase = seconds * 10;
    return true;
}

bool CVoiceModule::SetLanguage(int language)
{
    Locker lock(*this);
    if (!sendExpectingOk('l', {language}, say(QT_TRANSLATE_NOOP("CVoiceModule", "Could not set language.\n"))))
        return false;
    // A second step through the proxy, after the module has already switched. If saving fails the
    // result is false, though the module goes on in the new language. m_current cannot be null
    // here, since the command before it succeeded under the same lock.
    if (!m_current->SaveLanguage(language))
        return fail(say(QT_TRANSLATE_NOOP("CVoiceModule", "Could not save language permanently.\n")), true,
                    MessageIcon::Critical);
    return true;
}

bool CVoiceModule::LoadLanguage(int& language)
{
    Locker lock(*this);
    std::uint8_t value = 0;
    // Goes straight to the proxy without a module command and so without begin(), which is why the
    // connection is checked here.
    if (!m_current) {
        platform::setLastError(platform::CSerial::ErrorInvalidHandle);
        return fail(say(QT_TRANSLATE_NOOP("CVoiceModule", "Could not load language settings.\n")), true,
                    MessageIcon::Critical);
    }
    if (!m_current->LoadLanguage(value))
        return fail(say(QT_TRANSLATE_NOOP("CVoiceModule", "Could not load language settings.\n")), true,
                    MessageIcon::Critical);
    language = value;
    return true;
}

bool CVoiceModule::ReadVersionId(int& id)
{
    Locker lock(*this);
    std::uint8_t reply = 0;
    if (!begin() || !send('x', {}) || !receiveReply(reply, kReplyTimeout))
        return fail(say(QT_TRANSLATE_NOOP("CVoiceModule", "Could not read version ID.\n")), true,
                    MessageIcon::Critical);
    int value = 0;
    if (reply != 'x' || !receiveArgs(&value, 1))
        return unexpected(reply);
    id = value;
    return true;
}

// Erases all groups in the module; the image in memory is not touched here. The reply may take up
// to a minute, so a prompt shows meanwhile and is gone before any box appears.
bool CVoiceModule::ResetAll()
{
    Locker lock(*this);
    if (!begin() || !send('r', {kResetEverything}))
        return fail(say(QT_TRANSLATE_NOOP("CVoiceModule", "Could not reset all memory.\n")), true,
                    MessageIcon::Critical);
    ShowPrompt(kErasingText, false);
    std::uint8_t reply = 0;
    const bool replied = receiveReply(reply, kResetTimeout);
    // Kept across ShowPrompt, whose calls may change the last error; the box should give the
    // reason the reply did not come.
    const std::int32_t reason = platform::lastError();
    ShowPrompt(QString(), false);
    if (!replied) {
        platform::setLastError(reason);
        return fail(say(QT_TRANSLATE_NOOP("CVoiceModule", "Could not reset all memory.\n")), true,
                    MessageIcon::Critical);
    }
    return reply == 'o' || unexpected(reply);
}

// One exchange in which the module listens to the user, for recognition in a word set or group and
// for training. True means something came of it and result says what: an index, ~index for the
// trigger word, VALUE_NONE for a training with nothing similar, or VALUE_UNKNOWN. The session lock
// is held for the whole wait, so other threads' operations stand still until the user has spoken.
bool CVoiceModule::listen(Listen mode, int argument, int index, int& result, int* error)
{
    Locker lock(*this);
    const bool train = mode == Listen::Train;
    const auto couldNot = [&] {
        switch (mode) {
        case Listen::Word:
            return say(QT_TRANSLATE_NOOP("CVoiceModule", "Could not recognize word in set %d.\n"), argument);
        case Listen::Command:
            return say(QT_TRANSLATE_NOOP("CVoiceModule", "Could not recognize commands in group %d.\n"), argument);
        case Listen::Train:
            break;
        }
        // Reached for training, whose case leaves the switch; its text names both command and
        // group.
        return say(QT_TRANSLATE_NOOP("CVoiceModule", "Could not train command %d of group %d.\n"), index, argument);
    };
    if (!begin())
        return fail(couldNot(), true, MessageIcon::Critical);

    std::uint8_t letter = 'i';
    std::vector<int> values = {argument};
    // The wait is longer than the module's own time-out, so the module can report that it ran out:
    // with a base of 50, recognition waits 70 tenths and training 60.
    int timeout = m_timeoutBase + kRecognizeExtra;
    if (mode == Listen::Command) {
        letter = 'd';
    } else if (train) {
        letter = 't';
        values.push_back(index);
        timeout = m_timeoutBase + kTrainExtra;
    }

    ShowPrompt(kSpeakNowText, true);
    std::uint8_t reply = 0;
    if (!send(letter, values) || !receiveReply(reply, timeout)) {
        // The prompt disables the window the box would be shown over: it goes first, or the box could
        // never be answered.
        const std::int32_t reason = platform::lastError();
        ShowPrompt(QString(), true);
        platform::setLastError(reason);
        return fail(couldNot(), true, MessageIcon::Critical);
    }
    // Hidden as soon as the reply is in, before the values are fetched and before any box is left.
    ShowPrompt(QString(), true);

    switch (reply) {
    case 'o':
        if (!train)
            return unexpected(reply);
        result = VALUE_NONE;
        return true;
    case 's':
    case 'r': {
        // "r" names a command of a group, which listening to a word set cannot yield.
        if (reply == 'r' && mode == Listen::Word)
            return unexpected(reply);
        int value = 0;
        if (!receiveArgs(&value, 1)) {
            // Something was recognized or trained even though its index was lost, so the call
            // returns true and drops the false from fail().
            result = VALUE_UNKNOWN;
            const char* text =
                mode == Listen::Word
                    ? QT_TRANSLATE_NOOP("CVoiceModule", "Recognized a word. Could not retrieve which one.\n")
                : mode == Listen::Command
                    ? QT_TRANSLATE_NOOP("CVoiceModule", "Recognized a command. Could not retrieve which one.\n")
                    : QT_TRANSLATE_NOOP("CVoiceModule",
                                        "Trained command similar to another. Could not retrieve which one.\n");
            fail(say(text), true, MessageIcon::Critical);
            return true;
        }
        // A word, command or trigger index outside a group's room would be taken for a command later.
        if (!isIndex(value))
            return unexpected(reply);
        // With "s" the index belongs to a word set when a word was asked for, and otherwise to the
        // trigger word. These successes leave their text in m_message for messageText() and show
        // no box.
        if (reply == 's') {
            switch (mode) {
            case Listen::Word:
                result = value;
                m_message = say(QT_TRANSLATE_NOOP("CVoiceModule", "Recognized word %d.\n"), value);
                break;
            case Listen::Command:
                // The complement keeps the trigger word apart from commands: indexes 0 to 31
                // become -1 to -32, below any command index.
                result = ~value;
                m_message = say(QT_TRANSLATE_NOOP("CVoiceModule", "Recognized trigger word.\n"));
                break;
            case Listen::Train:
                result = ~value;
                m_message =
                    say(QT_TRANSLATE_NOOP("CVoiceModule", "Trained command %d is similar to trigger word.\n"), index);
                break;
            }
        } else {
            result = value;
            m_message = train
                            ? say(QT_TRANSLATE_NOOP("CVoiceModule",
                                                    "Trained command %d is similar to command %d in the same group.\n"),
                                  index, value)
                            : say(QT_TRANSLATE_NOOP("CVoiceModule", "Recognized command %d.\n"), value);
        }
        return true;
    }
    case 'e': {
        int nibbles[2] = {-1, -1};
        const bool fetched = receiveArgs(nibbles, 2);
        // A code that did not arrive whole is handed to training as -1, which two nibbles cannot
        // produce.
        if (!fetched || nibbles[0] < 0 || nibbles[0] > 15 || nibbles[1] < 0 || nibbles[1] > 15) {
            if (train)
                *error = -1;
            return fail(
                say(train ? QT_TRANSLATE_NOOP("CVoiceModule",
                                              "Training ended with error. Could not retrieve error code.\n")
                          : QT_TRANSLATE_NOOP("CVoiceModule", "Recognition failed. Could not retrieve error code.\n")),
                true, MessageIcon::Critical);
        }
        // Here the high nibble comes first, unlike in the group mask: 1 and 2 give 0x12.
        const int code = nibbles[0] * 16 + nibbles[1];
        if (train)
            *error = code;
        if (const char* text = GetErrorText(code))
            m_message = say(train ? QT_TRANSLATE_NOOP("CVoiceModule", "Training error: %s.\n")
                                  : QT_TRANSLATE_NOOP("CVoiceModule", "Recognition error: %s.\n"),
                            qUtf8Printable(title(text)));
        else
            m_message = say(train ? QT_TRANSLATE_NOOP("CVoiceModule", "Training ended with error (%02x).\n")
                                  : QT_TRANSLATE_NOOP("CVoiceModule", "Recognition failed with error (%02x).\n"),
                            unsigned(code));
        // Goes past fail() on purpose: the module answered in full, so there is no lost device to
        // look for.
        ReportError(false, MessageIcon::Exclamation);
        return false;
    }
    case 't':
        // CVoiceData::TrainEntry tells a time-out from other failures by this value. Recognition
        // leaves result as the caller set it.
        if (train)
            result = VALUE_TIMEOUT;
        return fail(say(QT_TRANSLATE_NOOP("CVoiceModule", "Timeout expired.\n")), false, MessageIcon::Information);
    default:
        return unexpected(reply);
    }
}
