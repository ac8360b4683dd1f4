#pragma once

#include "manager/link/CBasicStampProxy.h"
#include "manager/link/CKobrinaProxy.h"
#include "manager/link/CTarvoProxy.h"
#include "manager/link/LinkTiming.h"
#include "manager/link/ModuleSettings.h"
#include "manager/session/VoiceValues.h"
#include "platform/UserInterface.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class BridgeProgress;
class PromptWindow;

// The manager's one connection with the voice module. It finds the module on the chosen port and carries
// out every command of the module protocol: a command letter with its argument values, a reply letter and
// the values after it. Each operation takes the session lock, discards stale input, sends, waits, decodes
// and shows its own failure message, so callers only look at the result and the outputs.
//
// The lock is held around every exchange, so the user-interface thread and the reader threads never
// interleave exchanges. It is re-entrant. Callers that also lock a record of the voice data take the
// record's lock first. A failure box waits until the thread has let go of the lock, and a question lets
// go of it while it is asked: a thread holding the lock never waits for the user-interface thread, which
// may itself be waiting for the lock.
//
// A failure that shows the device has gone (the port hung up) is not shown: the session marks the
// connection lost, tells its listener once and fails every later operation quietly until the next
// Connect.
class CVoiceModule {
public:
    // The settings give the port to connect to; a relay program download reports to `progress`; the
    // timing is the pace of the link to the module and its bridges; the maker, when given, makes their ports.
    CVoiceModule(ModuleSettings& settings, platform::UserInterface& ui, BridgeProgress* progress,
                 const LinkTiming& timing = {}, const SerialPortMaker& makePort = {});
    CVoiceModule(const CVoiceModule&) = delete;
    CVoiceModule& operator=(const CVoiceModule&) = delete;

    // The prompt window and wait cursor of the user interface; none shows nothing.
    void setPromptWindow(PromptWindow* window);
    // Called once, on the thread whose exchange found the device gone, when the connection is lost.
    void setConnectionLostListener(std::function<void()> listener);
    // The device went away during this connection.
    bool connectionLost() const { return m_lost; }

    bool Connect();
    void ClosePort();
    bool EnterControlMode();
    bool LeaveControlMode();
    bool ReadGroupMask(std::uint32_t& mask);
    bool ReadCommandCount(int group, int& count);
    bool ReadSoundTable(QString& label, int& count);
    bool ReadCommand(int group, int index, QString& label, int& trainings, bool& hasConflict, int& conflict);
    bool CreateCommand(int group, int index);
    bool RemoveCommand(int group, int index);
    bool EraseTraining(int group, int index);
    // Sends the label as the module spells it and leaves that spelling in `label` (upper case, cut at
    // the first character the module does not take).
    bool RenameCommand(int group, int index, QByteArray& label);
    bool PlaySentence(int index, int volume);
    bool RecognizeWord(int wordSet, int& result);
    bool RecognizeCommand(int group, int& result);
    bool TrainCommand(int group, int index, int& result, int& error);
    bool SetTimeout(int seconds);
    bool SetLanguage(int language);
    bool LoadLanguage(int& language);
    bool ReadVersionId(int& id);
    bool ResetAll();

    // Shows the message text in a box whose title follows the icon, optionally with the text of the
    // thread's last error appended; returns the box's answer.
    platform::MessageAnswer ReportError(bool withSystemText, platform::MessageIcon icon,
                                        platform::MessageButtons buttons = platform::MessageButtons::Ok);
    // Shows the prompt window with `text`, or takes it away for a null text; with `tellProxy` the current
    // proxy hears of it first.
    void ShowPrompt(const QString& text, bool tellProxy);
    // A bridge was found whose relay program does not answer: offers to load it.
    bool OfferBridgeDownload();
    // The text of a module error code; null for a code without one.
    static const char* GetErrorText(int code);

    // The proxy that found the device (or is being tried); null while disconnected.
    CVoiceProxy* currentProxy() const;
    // The last message formatted, shown or not (recognition results are left here).
    QString messageText() const;
    // The reply time-out base in units of 100 ms.
    int replyTimeoutBase() const;

    // Speak-now and erase prompts, as shown.
    static const QString kSpeakNowText;
    static const QString kErasingText;

private:
    class Locker;
    enum class Listen {
        Word,
        Command,
        Train
    };

    // OfferBridgeDownload; a download that failed leaves the path of its relay program file.
    bool offerBridgeDownload(QString& failedRelayFile);
    // Recognition and training share their replies; the prompt is up while the module listens.
    bool listen(Listen mode, int argument, int index, int& result, int* error);

    struct PendingBox {
        QString title;
        QString text;
        platform::MessageIcon icon;
    };

    void acquire() const;
    void release() const;
    // Shows the boxes the operations left while the lock was held; called with the lock free.
    void showBoxes(const std::vector<PendingBox>& boxes) const;
    // A box with an answer: asked with the lock let go (the boxes waiting go first), taken again after.
    platform::MessageAnswer ask(platform::MessageIcon icon, platform::MessageButtons buttons);
    // True when the last error says the device is gone; the first time, the listener hears of it.
    bool noteDeviceGone();
    bool begin();
    bool send(std::uint8_t letter, const std::vector<int>& values);
    bool receiveReply(std::uint8_t& reply, int timeout);
    bool receiveArgs(int* values, int count);
    // Sends a command whose one good reply is "o"; a failed send or wait shows `failure`.
    bool sendExpectingOk(std::uint8_t letter, const std::vector<int>& values, const QString& failure);
    bool fail(const QString& text, bool withSystemText, platform::MessageIcon icon);
    bool unexpected(std::uint8_t reply);
    QString portName() const;

    mutable std::recursive_timed_mutex m_lock;
    // Both under the lock: how deep the holder is in it, and its boxes still to show.
    mutable int m_depth = 0;
    mutable std::vector<PendingBox> m_pendingBoxes;
    std::atomic<bool> m_lost{false};
    bool m_linkUp = false;  // from a successful Connect to ClosePort
    std::function<void()> m_lostListener;
    QString m_message;
    QString m_title;
    int m_timeoutBase = 30;
    BridgeProgress* m_progress;
    CVoiceProxy* m_current = nullptr;
    // The bridged proxies (robot controller, then BASIC Stamp) come before the direct link, which is
    // tried last.
    CKobrinaProxy m_kobrina;
    CBasicStampProxy m_stamp;
    CTarvoProxy m_tarvo;
    std::vector<CVoiceProxy*> m_proxies;
    ModuleSettings& m_settings;
    platform::UserInterface& m_ui;
    PromptWindow* m_prompt = nullptr;
};
