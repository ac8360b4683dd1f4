// Stand-in for the music bank maker: "bankmake LIST PREFIX SYMBOL -u USELIST".
// Reads the instrument list (one quoted path a line) and the usage list (names of usage files), writes
// PREFIX.mca, an assembly text that defines SYMBOL and ends with ".end", and prints its log on standard
// output, where the builder's shell appends it to a file.
// Every listed instrument file and every usage file must exist.
// Environment: BANKMAKE_ARGS_FILE gets the arguments, one a line; BANKMAKE_LOG is printed as further log
// text; BANKMAKE_FAIL=1, or FAKE_MUSIC_FAIL listing bankmake, makes it write no database. FAKE_MUSIC_RECORD
// gets "bankmake arg arg..." and the instrument list's lines indented by two blanks, as the other music
// tools' stand-ins record.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

static std::vector<std::string> readLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

static bool failsOnPurpose()
{
    const char* fail = std::getenv("BANKMAKE_FAIL");
    if (fail && std::string(fail) == "1")
        return true;
    std::stringstream listed(std::getenv("FAKE_MUSIC_FAIL") ? std::getenv("FAKE_MUSIC_FAIL") : "");
    for (std::string name; std::getline(listed, name, ',');)
        if (name == "bankmake")
            return true;
    return false;
}

int main(int argc, char** argv)
{
    if (const char* file = std::getenv("BANKMAKE_ARGS_FILE")) {
        std::ofstream out(file, std::ios::app);
        for (int i = 1; i < argc; ++i)
            out << argv[i] << '\n';
    }
    if (const char* file = std::getenv("FAKE_MUSIC_RECORD")) {
        std::ofstream out(file, std::ios::app | std::ios::binary);
        out << "bankmake";
        for (int i = 1; i < argc; ++i)
            out << ' ' << argv[i];
        out << '\n';
        if (argc > 1)
            for (const std::string& line : readLines(argv[1]))
                out << "  " << line << '\n';
    }
    std::cout << "BANKMAKE stand-in\n";
    if (argc < 6 || std::string(argv[4]) != "-u") {
        std::cout << "*** usage: bankmake LIST PREFIX SYMBOL -u USELIST\n";
        return 2;
    }
    const std::vector<std::string> instruments = readLines(argv[1]);
    for (const std::string& line : instruments) {
        const bool quoted = line.size() >= 2 && line.front() == '"' && line.back() == '"';
        const std::string path = quoted ? line.substr(1, line.size() - 2) : line;
        if (!quoted || !std::ifstream(path)) {
            std::cout << "*** cannot open instrument file: " << line << "\n";
            return 3;
        }
    }
    size_t usageLines = 0;
    for (const std::string& usage : readLines(argv[5])) {
        if (!std::ifstream(usage)) {
            std::cout << "*** cannot open usage file: " << usage << "\n";
            return 3;
        }
        usageLines += readLines(usage).size();
    }
    std::cout << instruments.size() << " instruments, " << usageLines << " usage lines\n";
    if (const char* log = std::getenv("BANKMAKE_LOG"))
        std::cout << log << '\n';
    if (failsOnPurpose()) {
        std::cout << "*** failed on purpose\n";
        return 1;
    }
    std::ofstream database(std::string(argv[2]) + ".mca", std::ios::binary);
    database << "; instrument database\r\n" << argv[3] << ":\r\n";
    database << "    .dcb " << instruments.size() << "\r\n";
    for (std::string instrument : instruments) {
        instrument = instrument.substr(instrument.find_last_of('/') + 1);
        if (!instrument.empty() && instrument.back() == '"')
            instrument.pop_back();
        database << "    .dcb 0   ; " << instrument << "\r\n";
    }
    database << "    .end\r\n";
    return 0;
}
