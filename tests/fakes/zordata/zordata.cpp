// Stand-in for the module maker's sound-table program. Called as "zordata @RESPONSE" where the response
// file (Windows-1252, CR LF) holds three lines: "-o BASE", the quoted header path and the quoted object
// module path. It reads both inputs, copies the header into BASE.h, writes BASE.hex and reports progress
// on standard output, partly as a counter rewritten with carriage returns.
//
// ZORDATA_RECORD names a file that gets the arguments, one per line, then "cwd " and the working folder
// and "pid " and the process id. ZORDATA_MODE fails on purpose:
//   fail        writes both files, prints an error and ends with code 3
//   nohex       writes BASE.h but no BASE.hex and ends with code 0
//   crash       writes both files, prints a line and aborts
//   closeearly  closes its output, then writes both files a moment later and ends with code 0
//   hang        prints a line and sleeps for a minute
//   slow        ends its "Converting 50%" line and pauses five seconds before it goes on
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Latin-1 part of Windows-1252 to UTF-8, which is all the tests' paths need.
std::string fromWindows1252(const std::string& bytes)
{
    std::string text;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            text += char(c);
        } else {
            text += char(0xC0 | (c >> 6));
            text += char(0x80 | (c & 0x3F));
        }
    }
    return text;
}

std::string unquoted(std::string line)
{
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
        line = line.substr(1, line.size() - 2);
    return fromWindows1252(line);
}

void say(const char* text)
{
    std::fputs(text, stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = std::getenv("ZORDATA_MODE") ? std::getenv("ZORDATA_MODE") : "";
    if (const char* record = std::getenv("ZORDATA_RECORD")) {
        std::ofstream out(record, std::ios::app);
        for (int i = 1; i < argc; ++i)
            out << argv[i] << '\n';
        char cwd[4096] = {};
        out << "cwd " << (getcwd(cwd, sizeof cwd) ? cwd : "?") << '\n' << "pid " << getpid() << '\n';
    }
    if (argc != 2 || argv[1][0] != '@') {
        say("usage: zordata @response-file\r\n");
        return 1;
    }
    std::ifstream response(argv[1] + 1, std::ios::binary);
    std::string output, header, object;
    std::getline(response, output);
    std::getline(response, header);
    std::getline(response, object);
    if (output.rfind("-o ", 0) != 0) {
        say("Error: bad response file\r\n");
        return 1;
    }
    const std::string base = unquoted(output.substr(3));
    header = unquoted(header);
    object = unquoted(object);

    say("Sound table builder (stand-in)\n");
    if (mode == "hang") {
        say("Waiting...\r\n");
        std::this_thread::sleep_for(std::chrono::minutes(1));
        return 0;
    }
    std::ifstream headerIn(header, std::ios::binary), objectIn(object, std::ios::binary);
    if (!headerIn || !objectIn) {
        say(("Error: cannot open " + std::string(headerIn ? object : header) + "\r\n").c_str());
        return 2;
    }
    if (mode == "slow") {
        say("Converting 10%\rConverting 50%\r\n");
        std::this_thread::sleep_for(std::chrono::seconds(5));
        say("Converting 100%\r\n");
    } else {
        say("Converting 10%\rConverting 50%\rConverting 100%\r\n");
    }
    if (mode == "closeearly") {
        close(1);
        close(2);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::stringstream copy;
    copy << headerIn.rdbuf();
    std::ofstream(base + ".h", std::ios::binary) << "// sound table\r\n" << copy.str();
    if (mode != "nohex")
        std::ofstream(base + ".hex", std::ios::binary) << ":0400000001020304F2\r\n:00000001FF\r\n";
    // Failures come after the outputs, so only the way the program ends tells them from success.
    if (mode == "fail") {
        say("Error: object module damaged\r\n");
        return 3;
    }
    if (mode == "crash") {
        say("Writing sound table\r\n");
        std::abort();
    }
    if (mode != "closeearly")
        say("Done.\r\n");
    return 0;
}
