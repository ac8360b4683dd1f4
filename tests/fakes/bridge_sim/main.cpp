// bridge-sim: a BASIC Stamp or the robot controller with a voice module behind it, on a pseudo-terminal, for
// trying the manager without the hardware. It prints the port path to open; --link PATH also makes a
// symbolic link to it. A pseudo-terminal carries no break and no DTR, so the Stamp takes the purge that
// ends the manager's reset for the reset. A line "catch-up" on its input is answered "caught up" once the
// device has taken every byte written to the port before it and sent what it answers at once: a program
// driving the port waits for that instead of a time.

#include "ControllerSimulator.h"
#include "StampSimulator.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t quitRequested = 0;

void onQuitSignal(int) { quitRequested = 1; }

// Answers the catch-ups asked on the standard input until a signal ends the program; once the input has
// ended, only waits for the signal.
void serveCatchUps(bridgesim::BridgePeer& peer)
{
    constexpr int kSignalCheckMs = 200;
    bool inputOpen = true;
    std::string pending;
    while (!quitRequested) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (::poll(&input, inputOpen ? 1 : 0, kSignalCheckMs) <= 0)
            continue;
        char buffer[256];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            inputOpen = count < 0 && (errno == EINTR || errno == EAGAIN);
            continue;
        }
        pending.append(buffer, std::size_t(count));
        for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            const bool asked = pending.compare(0, end, "catch-up") == 0;
            pending.erase(0, end + 1);
            if (!asked)
                continue;
            peer.catchUp();
            std::printf("caught up\n");
            std::fflush(stdout);
        }
    }
}

void printUsage()
{
    std::fprintf(stderr, "usage: bridge-sim (--controller | --stamp MODEL) [--relay] [--link PATH] [--paced]\n"
                         "  --controller   the KBC1000 robot controller\n"
                         "  --stamp MODEL  a BASIC Stamp: 2, 2e, 2sx, 2p, 2pe or 2px\n"
                         "  --relay        the relay program is loaded already\n"
                         "  --link PATH    also reach the port through a symbolic link at PATH\n"
                         "  --paced        send at the line's speed\n");
}

}  // namespace

int main(int argc, char** argv)
{
    using bridgesim::StampSimulator;
    std::string link;
    std::string stamp;
    bool controller = false;
    bool relay = false;
    bool paced = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--controller")
            controller = true;
        else if (arg == "--stamp" && i + 1 < argc)
            stamp = argv[++i];
        else if (arg == "--relay")
            relay = true;
        else if (arg == "--link" && i + 1 < argc)
            link = argv[++i];
        else if (arg == "--paced")
            paced = true;
        else {
            printUsage();
            return arg == "--help" ? 0 : 2;
        }
    }
    const char* const models[] = {"2", "2e", "2sx", "2p", "2pe", "2px"};
    int model = -1;
    for (int m = 0; m < 6; ++m)
        if (stamp == models[m])
            model = m;
    if (controller == (model >= 0)) {
        printUsage();
        return 2;
    }

    std::unique_ptr<bridgesim::BridgePeer> peer;
    if (controller) {
        auto device = std::make_unique<bridgesim::ControllerSimulator>();
        device->setRelayLoaded(relay);
        peer = std::move(device);
    } else {
        auto device = std::make_unique<StampSimulator>(StampSimulator::Model(model), StampSimulator::ResetBy::Purge);
        device->setRelayLoaded(relay);
        peer = std::move(device);
    }
    peer->setPaced(paced);
    if (!peer->start()) {
        std::fprintf(stderr, "bridge-sim: %s\n", peer->errorText().c_str());
        return 1;
    }
    if (!link.empty()) {
        ::unlink(link.c_str());
        if (::symlink(peer->portPath().c_str(), link.c_str()) != 0) {
            std::fprintf(stderr, "bridge-sim: cannot link %s: %s\n", link.c_str(), std::strerror(errno));
            return 1;
        }
    }
    std::printf("%s\n", peer->portPath().c_str());
    std::fflush(stdout);
    std::signal(SIGINT, onQuitSignal);
    std::signal(SIGTERM, onQuitSignal);
    serveCatchUps(*peer);
    peer->stop();
    if (!link.empty())
        ::unlink(link.c_str());
    return 0;
}
