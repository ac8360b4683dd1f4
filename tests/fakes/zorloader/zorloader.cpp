// Stand-in for the module maker's loader program. Called as "zorloader -p PORT -c HEXFILE [-nofast]"; it
// checks that the port and the HEX file open, and reports its progress on standard output.
//
// ZORLOADER_RECORD names a file that gets the arguments, one per line. ZORLOADER_MODE fails on purpose:
//   fail   prints that the module did not answer and ends with code 1
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

void say(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    if (const char* record = std::getenv("ZORLOADER_RECORD")) {
        std::ofstream out(record, std::ios::app);
        for (int i = 1; i < argc; ++i)
            out << argv[i] << '\n';
    }
    const bool shapeOk = (argc == 5 || (argc == 6 && std::strcmp(argv[5], "-nofast") == 0))
                         && std::strcmp(argv[1], "-p") == 0 && std::strcmp(argv[3], "-c") == 0;
    if (!shapeOk) {
        say("usage: zorloader -p PORT -c HEXFILE [-nofast]\r\n");
        return 2;
    }
    const std::string port = argv[2], hex = argv[4];
    say("Connecting to " + port + "\r\n");
    if (!std::ifstream(port)) {
        say("Cannot open port " + port + "\r\n");
        return 5;
    }
    if (!std::ifstream(hex)) {
        say("Cannot open " + hex + "\r\n");
        return 4;
    }
    const char* mode = std::getenv("ZORLOADER_MODE");
    if (mode && std::strcmp(mode, "fail") == 0) {
        say("No answer from the module.\r\n");
        return 1;
    }
    say("Writing 0%\rWriting 100%\r\nDone.\r\n");
    return 0;
}
