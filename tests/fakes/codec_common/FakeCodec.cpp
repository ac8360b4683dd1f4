// Stand-in for the chip maker's speech tools; kFakeProgram names the one this build plays:
//   rateconv IN OUTFOLDER FROM TO   writes OUTFOLDER/<name of IN>, the raw 16-bit samples resampled
//   kzenc @RESPONSE                 encodes the raw samples named after the options (input, output)
//   kzlenc|kzwenc @RESPONSE         encodes the wave named by -i "path" into the file of -o
//   kzlenc|kzwenc -i IN -o OUT      decodes an encoded file into a wave
//   kzdec -i0 IN OUT                decodes an encoded file into a wave
// The encoders write the report named after -r: size in bytes, seconds, bits per second.
// FAKE_CODEC_RECORD names a file that gets, per run, "program arg arg..." and for a response file its
// lines indented by two blanks; a decoder adds "gain: " and the first data line it read.
// FAKE_CODEC_FAIL lists programs (comma-separated) that end with exit code 1 and write nothing.
// FAKE_CODEC_NO_REPORT=1 makes an encoder leave out its report; FAKE_CODEC_REPORT, when set, is the report's
// text as written, and FAKE_CODEC_GAIN the text after ".db1 3, " on the first data line (default "0, 64").
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Each program's own small source defines it, so this file is compiled once for all of them.
extern const char* const kFakeProgram;

namespace {

const std::string kProgram = kFakeProgram;

std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

void record(const std::string& text)
{
    const std::string file = env("FAKE_CODEC_RECORD");
    if (file.empty())
        return;
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out << text;
}

bool failsOnPurpose()
{
    std::stringstream list(env("FAKE_CODEC_FAIL"));
    std::string name;
    while (std::getline(list, name, ','))
        if (name == kProgram)
            return true;
    return false;
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::stringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        result.push_back(line);
    }
    return result;
}

void put16(std::string& bytes, unsigned value)
{
    bytes += char(value & 0xff);
    bytes += char((value >> 8) & 0xff);
}

void put32(std::string& bytes, uint32_t value)
{
    put16(bytes, value & 0xffff);
    put16(bytes, value >> 16);
}

// A mono 16-bit wave of `samples` samples.
bool writeWave(const std::string& path, uint32_t rate, uint32_t samples)
{
    std::string bytes = "RIFF";
    put32(bytes, 36 + samples * 2);
    bytes += "WAVEfmt ";
    put32(bytes, 16);
    put16(bytes, 1);
    put16(bytes, 1);
    put32(bytes, rate);
    put32(bytes, rate * 2);
    put16(bytes, 2);
    put16(bytes, 16);
    bytes += "data";
    put32(bytes, samples * 2);
    for (uint32_t i = 0; i < samples; ++i)
        put16(bytes, (i * 37) & 0xffff);
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return bool(out);
}

// Samples in a wave's data chunk, 0 when it has none.
uint32_t waveSamples(const std::string& bytes)
{
    const auto le32 = [&bytes](size_t at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8
               | uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
    };
    if (bytes.size() < 36)
        return 0;
    size_t at = 20 + le32(16);
    while (at + 8 <= bytes.size()) {
        if (bytes.compare(at, 4, "data") == 0)
            return le32(at + 4) / 2;
        at += 8 + le32(at + 4);
    }
    return 0;
}

int encode(const std::vector<std::string>& options, uint32_t inputSamples, uint32_t rate, const std::string& output,
           const std::string& report, const std::string& tag)
{
    if (inputSamples == 0)
        return 1;
    const uint32_t values = 4 + inputSamples / 8;
    std::string text = "; " + kProgram + " stand-in output\r\n";
    text += "        .rseg #segment#\r\n#label#:\r\n";
    const std::string gain = env("FAKE_CODEC_GAIN");
    text += "    .db1 3, " + (gain.empty() ? std::string("0, 64") : gain);
    for (uint32_t i = 0; i < values; ++i)
        text += ", " + std::to_string(i % 256) + (i % 16 == 15 && i + 1 < values ? "\r\n    .db1 0" : "");
    text += "\r\n    ; _USE_" + tag + "\r\n    .end\r\n";
    std::ofstream(output, std::ios::binary) << text;
    if (!report.empty() && env("FAKE_CODEC_NO_REPORT") != "1") {
        const double seconds = double(inputSamples) / rate;
        std::ofstream out(report, std::ios::binary);
        if (const char* given = std::getenv("FAKE_CODEC_REPORT")) {
            out << given;
            return 0;
        }
        out << values + 3 << "\r\n" << seconds << "\r\n" << long(values * 8 / seconds + 0.5) << "\r\n";
    }
    (void)options;
    return 0;
}

int encodeFromResponse(const std::string& responsePath)
{
    const std::vector<std::string> response = lines(readAll(responsePath));
    std::string text;
    for (const std::string& line : response)
        text += "  " + line + "\n";
    record(text);

    std::string report, source, output, tag = "KZ00";
    uint32_t rate = 8000;
    std::vector<std::string> positional;
    for (size_t i = 0; i < response.size(); ++i) {
        const std::string& line = response[i];
        if (line == "-r" || line == "-a" || line == "-s" || line == "-n") {
            if (line == "-r" && i + 1 < response.size())
                report = response[i + 1];
            ++i;
        } else if (line.rfind("-i ", 0) == 0) {
            source = line.substr(3);
            if (source.size() >= 2 && source.front() == '"' && source.back() == '"')
                source = source.substr(1, source.size() - 2);
        } else if (line.rfind("-o ", 0) == 0) {
            output = line.substr(3);
        } else if (line == "-z1") {
            rate = 9300;
        } else if (line == "-c8" || line == "-c0") {
            tag = "PCM0";
        } else if (line == "-h0") {
            tag = "KZM0";
        } else if (line.empty() || line[0] != '-') {
            positional.push_back(line);
        }
    }
    if (kProgram == "kzenc") {
        if (positional.size() != 2)
            return 1;
        const std::string raw = readAll(positional[0]);
        return encode(response, uint32_t(raw.size() / 2), rate, positional[1], report, tag);
    }
    if (source.empty() || output.empty())
        return 1;
    return encode(response, waveSamples(readAll(source)), 22050, output, report,
                  kProgram == "kzlenc" ? "KZL0" : "KZW0");
}

int decode(const std::string& input, const std::string& output)
{
    const std::vector<std::string> encoded = lines(readAll(input));
    for (const std::string& line : encoded) {
        if (line.find(".db1") != std::string::npos) {
            record("gain: " + line + "\n");
            return writeWave(output, 8000, 800) ? 0 : 1;
        }
    }
    return 1;
}

int rateconv(const std::vector<std::string>& args)
{
    if (args.size() != 4)
        return 1;
    const std::string raw = readAll(args[0]);
    const long from = std::atol(args[2].c_str());
    const long to = std::atol(args[3].c_str());
    if (raw.empty() || from <= 0 || to <= 0)
        return 1;
    const size_t samples = raw.size() / 2;
    const size_t converted = size_t(double(samples) * to / from);
    std::string out;
    out.reserve(converted * 2);
    for (size_t i = 0; i < converted; ++i)
        out.append(raw, size_t(double(i) * from / to) * 2, 2);
    fs::create_directories(args[1]);
    std::ofstream(fs::path(args[1]) / fs::path(args[0]).filename(), std::ios::binary) << out;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string line = kProgram;
    for (const std::string& arg : args)
        line += " " + arg;
    record(line + "\n");
    if (failsOnPurpose())
        return 1;

    if (kProgram == "rateconv")
        return rateconv(args);
    if (args.size() == 1 && args[0].size() > 1 && args[0][0] == '@' && kProgram != "kzdec")
        return encodeFromResponse(args[0].substr(1));
    if (kProgram == "kzdec" && args.size() == 3 && args[0] == "-i0")
        return decode(args[1], args[2]);
    if ((kProgram == "kzlenc" || kProgram == "kzwenc") && args.size() == 4 && args[0] == "-i" && args[2] == "-o")
        return decode(args[1], args[3]);
    return 2;
}
