// The module session's replies as the bridges (robot controller, BASIC Stamp), the direct link and the
// session decode them, from a peer on a pseudo-terminal that replays the fuzzer's bytes (fuzz/ReplayReplies.h:
// each byte the program writes makes the next reply arrive). Once the replies run out, the next byte written
// finds the port gone. The session connects, then runs the module operations the reader passes and commands
// use.
#include "fuzz/FuzzSupport.h"
#include "fuzz/ReplayReplies.h"
#include "manager/link/LinkTiming.h"
#include "manager/link/ModuleSettings.h"
#include "manager/session/CVoiceModule.h"
#include "platform/UserInterface.h"

#include <QCoreApplication>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

class FuzzSettings final : public ModuleSettings {
public:
    QString port;
    QString GetComPort() const override { return port; }
    QString GetAppFolder() const override { return fuzz::WorkFolder(); }
    int ReadLangVR() const override { return m_language; }
    void WriteLangVR(int language) override { m_language = language; }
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

// Every pause is skipped and every wait is as short as a pseudo-terminal allows.
LinkTiming quickTiming()
{
    LinkTiming timing;
    for (LinkTiming::Duration* pause :
         {&timing.settle, &timing.bytePause, &timing.stampEchoPause, &timing.stampResetDtr, &timing.stampResetBreak,
          &timing.stampResetSettle, &timing.stampStartPause, &timing.stampControlPause, &timing.controllerWake,
          &timing.controllerPoll, &timing.controllerDownloadEnd})
        *pause = LinkTiming::Duration(0);
    for (LinkTiming::Duration* wait : {&timing.detectReadTimeout, &timing.readTimeout, &timing.stampIdentifyReadTimeout,
                                       &timing.stampRelayStartTimeout})
        *wait = LinkTiming::Duration(2);
    timing.replyUnit = LinkTiming::Duration(1);
    timing.sleep = [](LinkTiming::Duration) {};
    return timing;
}

// Serves the master side until the replies ran out and the program wrote once more, or `stop` is readable.
void serve(int master, int stop, fuzz::ReplayReplies& peer)
{
    for (;;) {
        pollfd fds[2] = {{master, POLLIN, 0}, {stop, POLLIN, 0}};
        if (::poll(fds, 2, 1000) <= 0 || (fds[1].revents & POLLIN) || (fds[0].revents & (POLLERR | POLLNVAL)))
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        char written[64];
        const ssize_t count = ::read(master, written, sizeof written);
        if (count <= 0)
            return;
        for (ssize_t n = 0; n < count; ++n) {
            if (peer.exhausted())
                return;
            peer.written();
            const QByteArray reply = peer.take(1 << 20);
            if (!reply.isEmpty() && ::write(master, reply.constData(), size_t(reply.size())) < 0)
                return;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int master = -1;
    int slave = -1;
    char name[128] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
        fuzz::Broken("no pseudo-terminal");
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    ::close(slave);
    int stop[2];
    if (::pipe(stop) != 0)
        fuzz::Broken("no pipe");

    fuzz::ReplayReplies peer(data, size);
    std::thread peerThread([&] {
        serve(master, stop[0], peer);
        ::close(master);
    });

    static LinkTiming timing = quickTiming();
    FuzzSettings settings;
    settings.port = QString::fromLocal8Bit(name);
    RefusingUser user;
    {
        CVoiceModule module(settings, user, nullptr, timing);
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
    (void)!::write(stop[1], "x", 1);
    peerThread.join();
    ::close(stop[0]);
    ::close(stop[1]);
    return 0;
}
