// Stand-in for the builder's two test-application linkers, the HEX maker (hexmake) and the toolchain's
// linker (mclink); which one it is comes from its own name. Both take "@file" and read their options from
// that response file in the current folder:
//   hexmake: -h "OUT.hex" names the output, -p 4000h -a "MODULE" the object module;
//   mclink:  -E "NAME" names the output NAME.hex, a quoted line ending in ".mco" the object module.
// The output is an Intel HEX file with a small application at address 0 and the module's bytes from
// 0x4000 on. FAKE_LINKER_HEX names a file to copy as the output instead; FAKE_LINKER_FAIL set writes
// nothing and ends with code 1. FAKE_LINKER_RECORD names a file that gets the program's name, its
// arguments and the response file's text, for every run.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string unquote(std::string text)
{
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

void record(std::ofstream& out, unsigned address, unsigned type, const std::vector<unsigned char>& data)
{
    unsigned sum = unsigned(data.size()) + ((address >> 8) & 0xFF) + (address & 0xFF) + type;
    char head[16];
    std::snprintf(head, sizeof head, ":%02X%04X%02X", unsigned(data.size()), address & 0xFFFF, type);
    out << head;
    for (unsigned char byte : data) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", byte);
        out << digits;
        sum += byte;
    }
    char check[3];
    std::snprintf(check, sizeof check, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    out << check << "\r\n";
}

void writeHex(const std::string& path, const std::vector<unsigned char>& module)
{
    std::vector<unsigned char> image(0x4000 + module.size(), 0xFF);
    for (unsigned i = 0; i < 0x40; ++i)
        image[i] = static_cast<unsigned char>(0x30 + i);
    std::copy(module.begin(), module.end(), image.begin() + 0x4000);
    std::ofstream out(path, std::ios::binary);
    unsigned upper = 0;
    for (unsigned address = 0; address < image.size(); address += 16) {
        const unsigned end = std::min<unsigned>(address + 16, unsigned(image.size()));
        std::vector<unsigned char> chunk(image.begin() + address, image.begin() + end);
        bool blank = true;
        for (unsigned char byte : chunk)
            blank = blank && byte == 0xFF;
        if (blank)
            continue;
        if ((address >> 16) != upper) {
            upper = address >> 16;
            record(out, 0, 4, {static_cast<unsigned char>(upper >> 8), static_cast<unsigned char>(upper)});
        }
        record(out, address, 0, chunk);
    }
    record(out, 0, 1, {});
}

}  // namespace

int main(int argc, char** argv)
{
    std::string self = argv[0];
    self = self.substr(self.find_last_of('/') + 1);
    const bool hexmake = startsWith(self, "hexmake");

    std::string responseText;
    if (argc > 1 && argv[1][0] == '@') {
        std::ifstream in(argv[1] + 1, std::ios::binary);
        responseText.assign(std::istreambuf_iterator<char>(in), {});
    }
    if (const char* file = std::getenv("FAKE_LINKER_RECORD")) {
        std::ofstream out(file, std::ios::app | std::ios::binary);
        out << "program " << self << "\n";
        for (int i = 1; i < argc; ++i)
            out << "argument " << argv[i] << "\n";
        out << responseText;
    }
    std::printf("%s: linking\n", self.c_str());
    if (std::getenv("FAKE_LINKER_FAIL"))
        return 1;

    std::string output;
    std::string module;
    std::istringstream lines(responseText);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (hexmake && startsWith(line, "-h "))
            output = unquote(line.substr(3));
        else if (hexmake && startsWith(line, "-p 4000h -a "))
            module = unquote(line.substr(12));
        else if (!hexmake && startsWith(line, "-E "))
            output = unquote(line.substr(3)) + ".hex";
        else if (!hexmake && line.size() > 5 && line.front() == '"' && line.substr(line.size() - 5) == ".mco\"")
            module = unquote(line);
    }
    if (output.empty())
        return 2;
    if (const char* given = std::getenv("FAKE_LINKER_HEX")) {
        std::ifstream in(given, std::ios::binary);
        std::ofstream(output, std::ios::binary) << in.rdbuf();
        return 0;
    }
    std::ifstream in(module, std::ios::binary);
    if (!in)
        return 3;
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    writeHex(output, bytes);
    return 0;
}
