// module-sim: a voice recognition module on a pseudo-terminal, for trying the manager without a module.
// It prints the port path to open; --link PATH also makes a symbolic link to it.

#include "ModuleSimulator.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Turns command-line options into a module image and a list of faults, then runs a simulator built
// from them until SIGINT or SIGTERM arrives. The simulator answers on its own thread, so the main
// thread only sleeps and watches this flag, which the signal handler sets. Standard output carries
// the port path alone; usage, errors and the command log go to standard error, so a script can
// read the path cleanly.
volatile std::sig_atomic_t quitRequested = 0;

// Does no more than set the flag, since little else is allowed in a signal handler; the clean-up
// waits for main.
void onSignal(int) { quitRequested = 1; }

void usage()
{
    std::fprintf(stderr, "usage: module-sim [--link PATH] [--version N] [--empty] [--commands N] [--no-sound-table]\n"
                         "                  [--silent] [--fault FAULT]... [--quiet]\n"
                         "  --link PATH       also reach the port through a symbolic link at PATH\n"
                         "  --version N       the module's version id (default 1)\n"
                         "  --empty           start with no commands\n"
                         "  --commands N      version 0, no sound table, groups 1 to 15 with N commands each\n"
                         "  --no-sound-table  the module holds no sound table\n"
                         "  --silent          answer nothing, as a port without a module\n"
                         "  --fault FAULT      misbehave on every command with a letter (* for all):\n"
                         "                      L:silence      no reply\n"
                         "                      L:wrong=C      reply with the letter C\n"
                         "                      L:missing=N    values from the N-th (0 = first) never come\n"
                         "                      L:error=HH     reply \"e\" with the error code HH (hex)\n"
                         "                      L:delay=MS     reply MS milliseconds late\n"
                         "  --quiet           do not print each command\n");
}

std::string hexBytes(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    char part[8];
    for (std::uint8_t byte : bytes) {
        // Only the first byte goes without a leading space: 0x74 and 0x41 give "74 41".
        std::snprintf(part, sizeof part, text.empty() ? "%02x" : " %02x", byte);
        text += part;
    }
    return text;
}

// Reads "L:kind[=value]" into a fault that lasts for ever.
bool parseFault(const std::string& text, modulesim::Fault& fault)
{
    // The shortest form is a letter, the colon and one more character.
    if (text.size() < 3 || text[1] != ':')
        return false;
    // Letter 0 makes the fault match every command.
    const char letter = text[0] == '*' ? 0 : text[0];
    const std::string rest = text.substr(2);
    const std::size_t equals = rest.find('=');
    // Without "=", equals is npos and substr takes the whole rest as the kind.
    const std::string kind = rest.substr(0, equals);
    const std::string value = equals == std::string::npos ? std::string() : rest.substr(equals + 1);
    // The -1 keeps each fault on for ever. An error code is read as hex, so "d:error=1f" gives 31,
    // sent as the nibbles 1 and f. An unknown kind, or one lacking the value it needs, leaves the
    // caller's fault untouched.
    if (kind == "silence")
        fault = modulesim::Fault::silence(letter, -1);
    else if (kind == "wrong" && value.size() == 1)
        fault = modulesim::Fault::wrongReply(letter, std::uint8_t(value[0]), -1);
    else if (kind == "missing" && !value.empty())
        fault = modulesim::Fault::missingValue(letter, std::atoi(value.c_str()), -1);
    else if (kind == "error" && !value.empty())
        fault = modulesim::Fault::errorCode(letter, int(std::strtol(value.c_str(), nullptr, 16)), -1);
    else if (kind == "delay" && !value.empty())
        fault = modulesim::Fault::delay(letter, std::atoi(value.c_str()), -1);
    else
        return false;
    return true;
}

}  // namespace

// Exits with 0 after a signal or --help, 1 when the port or the link cannot be made, and 2 for bad
// arguments.
int main(int argc, char** argv)
{
    modulesim::ModuleImage image = modulesim::ModuleImage::sample();
    std::string link;
    bool quiet = false;
    bool silent = false;
    std::vector<modulesim::Fault> faults;
    // Options take effect from left to right. An option that needs a value but comes last fails
    // its i + 1 test and ends in the usage branch.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--link" && i + 1 < argc) {
            link = argv[++i];
        } else if (arg == "--version" && i + 1 < argc) {
            image.versionId = std::atoi(argv[++i]);
        } else if (arg == "--empty") {
            for (auto& group : image.groups)
                group.clear();
        } else if (arg == "--commands" && i + 1 < argc) {
            // Replaces the whole image, so earlier image options are lost: "--version 3 --commands
            // 5" leaves version 0, while the reverse order gives version 3.
            image = modulesim::ModuleImage::filled(15, std::atoi(argv[++i]));
        } else if (arg == "--no-sound-table") {
            image.soundTable.reset();
        } else if (arg == "--silent") {
            silent = true;
        } else if (arg == "--fault" && i + 1 < argc) {
            modulesim::Fault fault;
            if (!parseFault(argv[++i], fault)) {
                std::fprintf(stderr, "module-sim: bad fault \"%s\"\n", argv[i]);
                usage();
                return 2;
            }
            faults.push_back(fault);
        } else if (arg == "--quiet") {
            quiet = true;
        } else {
            usage();
            return arg == "--help" ? 0 : 2;
        }
    }

    modulesim::ModuleSimulator simulator(image);
    // The silence, the faults and the observer are set before start(), so they already hold for
    // the first command a host sends.
    simulator.setResponding(!silent);
    for (const modulesim::Fault& fault : faults)
        simulator.addFault(fault);
    if (!quiet) {
        simulator.setObserver([](const std::vector<std::uint8_t>& command, const modulesim::Reply& reply) {
            std::vector<std::uint8_t> answer;
            if (reply.letter != 0)
                answer.push_back(reply.letter);
            // Shows values as they travel, 2 as 0x43. The log lists the whole reply at once,
            // though the host fetches the values one by one.
            for (int value : reply.values)
                answer.push_back(std::uint8_t(0x41 + value));
            std::fprintf(stderr, "'%c' [%s] -> [%s]\n", command[0] >= 0x20 && command[0] < 0x7f ? command[0] : '?',
                         hexBytes(command).c_str(), hexBytes(answer).c_str());
        });
    }
    if (!simulator.start()) {
        std::fprintf(stderr, "module-sim: %s\n", simulator.errorText().c_str());
        return 1;
    }
    // The link needs the port path, which exists only after start(). An old entry at that path is
    // removed first because symlink() refuses an existing name.
    if (!link.empty()) {
        ::unlink(link.c_str());
        if (::symlink(simulator.portPath().c_str(), link.c_str()) != 0) {
            std::fprintf(stderr, "module-sim: cannot link %s: %s\n", link.c_str(), std::strerror(errno));
            return 1;
        }
    }
    std::printf("%s\n", simulator.portPath().c_str());
    // Output to a pipe is buffered, so without the flush a waiting script would not see the path
    // while the program sleeps.
    std::fflush(stdout);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // A handled signal makes pause() return, and the loop then tests the flag again.
    while (!quitRequested)
        ::pause();
    simulator.stop();
    if (!link.empty())
        ::unlink(link.c_str());
    return 0;
}
