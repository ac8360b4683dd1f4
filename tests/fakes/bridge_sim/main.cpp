// bridge-sim: a BASIC Stamp or the robot controller with a voice module behind it, on a pseudo-terminal, for
// trying the manager without the hardware. It prints the port path to open; --link PATH also makes a
// symbolic link to it. A pseudo-terminal carries no break and no DTR, so the Stamp takes the purge that
// ends the manager's reset for the reset.

#include "ControllerSimulator.h"
#include "StampSimulator.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t quitRequested = 0;

void onQuitSignal(int) { quitRequested = 1; }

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
    while (!quitRequested)
        ::pause();
    peer->stop();
    if (!link.empty())
        ::unlink(link.c_str());
    return 0;
}
