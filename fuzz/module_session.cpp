// The module session's replies as the bridges (robot controller, BASIC Stamp), the direct link and the
// session decode them, from a port whose peer replays the fuzzer's bytes (fuzz/ReplayReplies.h: each byte the
// program writes makes the next reply arrive). Once the replies run out, the next byte written finds the port
// gone. The session connects, then runs the module operations the reader passes and commands use. The peer
// lives in this process, so no time-out is waited for.
#include "fuzz/FuzzSupport.h"
#include "fuzz/ReplayReplies.h"
#include "manager/link/LinkTiming.h"
#include "manager/link/ModuleSettings.h"
#include "manager/session/CVoiceModule.h"
#include "platform/UserInterface.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>

namespace {

class FuzzSettings final : public ModuleSettings {
public:
    QString port;
    QString GetComPort() const override { return port; }
    QString GetAppFolder() const override { return fuzz::WorkFolder(); }
    int ReadLangVR() const override { return m_language; }
    platform::Status WriteLangVR(int language) override
    {
        m_language = language;
        return {};
    }
    // Every device has a relay program, which is not there: a download is refused before it starts.
    QString ReadDeviceBridge(const QString&) const override { return QStringLiteral("relay.bin"); }
    QString ReadDeviceTemplate(const QString&) const override { return {}; }

private:
    int m_language = 0;
};

// Every box is answered with the choice that gives up ("No" to a bridge download); no file is chosen.
class RefusingUser final : public platform::UserInterface {
public:
    platform::MessageAnswer message(const platform::MessageRequest& request) override
    {
        switch (request.buttons) {
        case platform::MessageButtons::Ok:
            return platform::MessageAnswer::Ok;
        case platform::MessageButtons::AbortRetryIgnore:
            return platform::MessageAnswer::Abort;
        case platform::MessageButtons::OkCancel:
        case platform::MessageButtons::RetryCancel:
            return platform::MessageAnswer::Cancel;
        default:
            return platform::MessageAnswer::No;
        }
    }
    QStringList openFiles(const platform::FileDialogRequest&) override { return {}; }
    QString saveFile(const platform::FileDialogRequest&, QString*) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    std::optional<QString> inputText(const QString&, const QString&, const QString&) override { return {}; }
    bool openUrl(const QUrl&) override { return false; }
};

// Every pause is skipped; the replay port never waits, so the time-outs only need to be short.
LinkTiming quickTiming()
{
    LinkTiming timing;
    for (LinkTiming::Duration* pause :
         {&timing.settle, &timing.bytePause, &timing.stampEchoPause, &timing.stampResetDtr, &timing.stampResetBreak,
          &timing.stampResetSettle, &timing.stampStartPause, &timing.stampControlPause, &timing.controllerWake,
          &timing.controllerPoll, &timing.controllerDownloadEnd})
        *pause = LinkTiming::Duration(0);
    for (LinkTiming::Duration* wait : {&timing.detectReadTimeout, &timing.readTimeout, &timing.stampIdentifyReadTimeout,
                                       &timing.controllerIdentifyReadTimeout, &timing.stampRelayStartTimeout})
        *wait = LinkTiming::Duration(2);
    timing.replyUnit = LinkTiming::Duration(1);
    timing.sleep = [](LinkTiming::Duration) {};
    return timing;
}

// A port whose peer replays the fuzzer's bytes in this process: each byte written makes the next reply arrive,
// and a read takes what arrived, timing out at once for the rest. Once the replies ran out, the next byte
// written finds the port gone, as a pulled cable leaves it: every later step fails with EIO.
class ReplayPort final : public platform::CSerial {
public:
    explicit ReplayPort(fuzz::ReplayReplies& peer, bool& gone) : m_peer(peer), m_gone(gone) {}

    Result OpenLink(const std::string&) override
    {
        if (m_open)
            return told(ErrorAlreadyInitialized);
        if (m_gone)
            return told(SystemError(EIO));
        m_open = true;
        return told(ErrorNone);
    }
    Result CloseLink() override
    {
        if (!m_open)
            return told(ErrorInvalidHandle);
        m_open = false;
        return told(ErrorNone);
    }
    bool IsOpen() const override { return m_open; }
    Result Configure(int, int, int, int) override { return usable(); }
    Result SetEventChar(char, bool) override { return usable(); }
    Result SetEventMask(uint32_t) override { return usable(); }
    Result WaitForEvent(uint32_t) override
    {
        const Result state = usable();
        return state == ErrorNone ? told(ErrorTimeout) : state;
    }
    Result SetHandshaking(int) override { return usable(); }
    Result SetReadTimeoutMode(int, uint32_t) override { return usable(); }
    Result Flush() override { return usable(); }
    Result Escape(int) override { return usable(); }
    Result ClearError() override { return usable(); }
    Result Purge() override
    {
        const Result state = usable();
        if (state == ErrorNone)
            (void)m_peer.take(std::numeric_limits<qsizetype>::max());
        return state;
    }
    Result WriteString(const char* text, uint32_t* written, uint32_t timeoutMs) override
    {
        return Write(text, uint32_t(std::strlen(text)), written, timeoutMs);
    }
    Result Write(const void*, uint32_t length, uint32_t* written, uint32_t) override
    {
        if (written)
            *written = 0;
        if (const Result state = usable(); state != ErrorNone)
            return state;
        for (uint32_t n = 0; n < length; ++n) {
            if (m_peer.exhausted()) {
                m_gone = true;
                return told(SystemError(EIO));
            }
            m_peer.written();
            if (written)
                ++*written;
        }
        return told(ErrorNone);
    }
    Result Read(void* buffer, uint32_t length, uint32_t* read, uint32_t) override
    {
        if (read)
            *read = 0;
        if (const Result state = usable(); state != ErrorNone)
            return state;
        const QByteArray got = m_peer.take(qsizetype(length));
        std::memcpy(buffer, got.constData(), size_t(got.size()));
        if (read)
            *read = uint32_t(got.size());
        return told(got.size() == qsizetype(length) ? ErrorNone : ErrorTimeout);
    }

private:
    static Result told(Result code)
    {
        platform::setLastError(code);
        return code;
    }
    Result usable() const { return told(!m_open ? ErrorInvalidHandle : m_gone ? SystemError(EIO) : ErrorNone); }

    fuzz::ReplayReplies& m_peer;
    bool& m_gone;
    bool m_open = false;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ReplayReplies peer(data, size);
    bool gone = false;
    static LinkTiming timing = quickTiming();
    FuzzSettings settings;
    settings.port = QStringLiteral("/dev/ttyFUZZ0");
    RefusingUser user;
    {
        CVoiceModule module(settings, user, nullptr, timing,
                            [&peer, &gone] { return std::make_unique<ReplayPort>(peer, gone); });
        if (module.Connect()) {
            int id = 0;
            (void)module.ReadVersionId(id);
            std::uint32_t mask = 0;
            (void)module.ReadGroupMask(mask);
            int count = 0;
            (void)module.ReadCommandCount(1, count);
            QString label;
            (void)module.ReadSoundTable(label, count);
            int trainings = 0;
            bool conflicted = false;
            int conflict = 0;
            (void)module.ReadCommand(1, 0, label, trainings, conflicted, conflict);
            int result = 0;
            int error = 0;
            (void)module.RecognizeWord(1, result);
            (void)module.RecognizeCommand(1, result);
            (void)module.TrainCommand(1, 0, result, error);
            int language = 0;
            (void)module.LoadLanguage(language);
            QByteArray newLabel("FUZZ");
            (void)module.RenameCommand(1, 0, newLabel);
            (void)module.PlaySentence(0, 10);
        }
        module.ClosePort();
    }
    return 0;
}
