// The board loader's replies, through a port whose peer replays the fuzzer's bytes: the greeting, the
// version and flash queries, then the programming and verification of a small image.
#include "builder/soundtable/BoardCountDown.h"
#include "builder/soundtable/BoardLoader.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ReplayReplies.h"
#include "platform/CSerial.h"
#include "platform/LongOperation.h"

#include <cstring>

namespace {

class ReplayPort : public platform::CSerial {
public:
    explicit ReplayPort(fuzz::ReplayReplies& peer) : m_peer(peer) {}
    Result Write(const void*, uint32_t length, uint32_t* written, uint32_t) override
    {
        if (written)
            *written = length;
        m_peer.written();
        return ErrorNone;
    }
    Result WriteString(const char* text, uint32_t* written, uint32_t timeoutMs) override
    {
        return Write(text, uint32_t(std::strlen(text)), written, timeoutMs);
    }
    Result Read(void* buffer, uint32_t length, uint32_t* read, uint32_t) override
    {
        const QByteArray got = m_peer.take(length);
        std::memcpy(buffer, got.constData(), size_t(got.size()));
        if (read)
            *read = uint32_t(got.size());
        return got.size() == qsizetype(length) ? ErrorNone : ErrorTimeout;
    }

private:
    fuzz::ReplayReplies& m_peer;
};

// Time runs out at once: a reply is whatever arrived.
class NoWait : public BoardCountDown {
public:
    void start(int) override {}
    bool expired() const override { return true; }
};

// Nobody watches the download; a progress value outside its range breaks the property.
class QuietWindow : public platform::SilentLongOperation {
public:
    void setProgress(int value, int maximum) override
    {
        if (value < 0 || value > maximum)
            fuzz::Broken("progress outside its range");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ReplayReplies peer(data, size);
    ReplayPort port(peer);
    NoWait countDown;
    QuietWindow window;
    BoardLoader loader(port, countDown, [] {});
    if (!loader.handshake([&peer] { return peer.exhausted(); }, [] {}))
        return 0;
    const BoardVersion version = loader.QueryBoardVersion();
    const FlashPlan plan = planFlash(version, loader.QueryFlashId(flashQueryFor(version)));
    constexpr int kPages = 3;
    QByteArray image(kPages * kFlashPageSize, '\xff');
    image[0] = 0x02;
    image[kFlashPageSize + 7] = 0x55;
    if (ProgramFlash(loader, window, image, kPages, plan))
        (void)VerifyFlash(loader, window, image, kPages);
    return 0;
}
