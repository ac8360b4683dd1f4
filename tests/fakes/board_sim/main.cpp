// board-sim [MAJOR [MINOR [FLASHID]]]: a demo/eval board loader on a pseudo-terminal. Prints the terminal's
// path, then runs until interrupted; point the builder's ComDevices entry for its port at that path.
#include "BoardSimulator.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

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
    while (!g_stop)
        ::pause();
    board.stop();
    return 0;
}
