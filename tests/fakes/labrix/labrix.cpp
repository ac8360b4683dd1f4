// Stand-in for the lip-sync utility:
//   labrix -batch LIST        analyses the wave named first on the list's line and writes "temp.prj"
//   labrix -edit WAVE PROJECT the user's edit: writes PROJECT afresh from WAVE (LABRIX_EDIT=cancel: nothing)
//   labrix -demo WAVE SYNC    plays nothing, changes nothing
// The project file is the utility's own: a "config::" line, a line naming the wave, then 16-bit words, each
// a time step (low 9 bits) and a mouth opening 0 to 100 (high 7 bits), the last one the end marker, every
// word scrambled with the format's running key.
// LABRIX_RECORD names a file that gets one line per run: the current folder and the arguments, separated by
// tabs; an edit adds "existing" or "none" for the project it found.
// LABRIX_FAIL=1 ends with exit code 1 and writes nothing.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Fixed by the utility's file format.
constexpr uint16_t kKeyStart = 27213;
constexpr uint16_t kKeyStep = 3893;
constexpr uint16_t kEndMarker = 0xffff;
constexpr std::size_t kSamplesPerStep = 441;  // 20 ms at 22050 Hz
constexpr unsigned kTimePerStep = 2;

std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

uint32_t little(const std::string& bytes, std::size_t at, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | uint8_t(bytes[at + i]);
    return value;
}

// The samples of the wave's data chunk; none when it has none.
std::vector<int16_t> samplesOf(const std::string& path)
{
    const std::string bytes = readAll(path);
    std::vector<int16_t> samples;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0)
        return samples;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t length = little(bytes, at + 4, 4);
        if (bytes.compare(at, 4, "data") == 0) {
            for (std::size_t i = at + 8; i + 1 < bytes.size() && i + 1 < at + 8 + length; i += 2)
                samples.push_back(int16_t(little(bytes, i, 2)));
            break;
        }
        at += 8 + length;
    }
    return samples;
}

std::vector<uint16_t> analyse(const std::vector<int16_t>& samples)
{
    std::vector<uint16_t> words;
    for (std::size_t from = 0; from < samples.size(); from += kSamplesPerStep) {
        int peak = 0;
        for (std::size_t i = from; i < samples.size() && i < from + kSamplesPerStep; ++i)
            peak = std::max(peak, std::abs(int(samples[i])));
        const unsigned opening = unsigned(peak) * 100 / 32768;
        words.push_back(uint16_t(opening << 9 | kTimePerStep));
    }
    words.push_back(kEndMarker);
    return words;
}

bool writeProject(const std::string& path, const std::string& wave)
{
    const std::vector<int16_t> samples = samplesOf(wave);
    if (samples.empty())
        return false;
    std::string bytes = "config::labrix project\r\nwave=" + wave + "\r\n";
    uint16_t key = kKeyStart;
    for (const uint16_t word : analyse(samples)) {
        const uint16_t stored = word ^ key;
        bytes += char(stored & 0xff);
        bytes += char(stored >> 8);
        if (word != kEndMarker)
            key = uint16_t(uint32_t(key) * kKeyStep);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return bool(out);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string line = fs::current_path().string();
    for (const std::string& arg : args)
        line += "\t" + arg;
    if (args.size() == 3 && args[0] == "-edit")
        line += fs::exists(args[2]) ? "\texisting" : "\tnone";
    if (const std::string record = env("LABRIX_RECORD"); !record.empty())
        std::ofstream(record, std::ios::app) << line << '\n';
    if (env("LABRIX_FAIL") == "1")
        return 1;

    if (args.size() == 2 && args[0] == "-batch") {
        std::ifstream list(args[1]);
        std::string entry;
        std::getline(list, entry);
        const std::string wave = entry.substr(0, entry.find(' '));
        return writeProject("temp.prj", wave) ? 0 : 1;
    }
    if (args.size() == 3 && args[0] == "-edit") {
        if (env("LABRIX_EDIT") == "cancel")
            return 0;
        return writeProject(args[2], args[1]) ? 0 : 1;
    }
    if (args.size() == 3 && args[0] == "-demo")
        return 0;
    return 2;
}
