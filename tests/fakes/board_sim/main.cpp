// board-sim [MAJOR [MINOR [FLASHID]]]: a demo/eval board loader on a pseudo-terminal. Prints the terminal's
// path, then runs until interrupted; point the builder's ComDevices entry for its port at that path. Each
// play command ("SND" and four digits) it receives is printed, so a user trying the board sees it arrive.
#include "BoardSimulator.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv)
{
    const int major = argc > 1 ? std::atoi(argv[1]) : 1;
    const int minor = argc > 2 ? std::atoi(argv[2]) : 0;
    const int flashId = argc > 3 ? int(std::strtol(argv[3], nullptr, 0)) : 0;
    boardsim::BoardSimulator board(boardsim::BoardModel::of(major, minor, flashId));
    if (!board.start()) {
        std::fprintf(stderr, "board-sim: %s\n", board.errorText().c_str());
        return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::printf("%s\n", board.portPath().c_str());
    std::fflush(stdout);
    std::size_t seen = 0;
    std::string unread;
    while (!g_stop) {
        if (!board.waitForReceived(seen + 1, 200))
            continue;
        const std::vector<std::uint8_t> bytes = board.received();
        unread.append(bytes.begin() + std::ptrdiff_t(seen), bytes.end());
        seen = bytes.size();
        for (std::size_t at = unread.find("SND"); at != std::string::npos && unread.size() >= at + 7;
             at = unread.find("SND")) {
            const std::string digits = unread.substr(at + 3, 4);
            if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
                std::printf("board-sim: plays sound %d\n", std::atoi(digits.c_str()));
            unread.erase(0, at + 3);
        }
        std::fflush(stdout);
        // Only the tail can begin a command still arriving.
        if (unread.size() > 6)
            unread.erase(0, unread.size() - 6);
    }
    board.stop();
    return 0;
}
