// Stand-in for the music tools and the voice-over converter; the name it is started by picks the tool:
//   midtoasm MIDI OUT LABEL -v        converts a type 0 or 1 MIDI file into music text defining LABEL
//   notescan MUSIC                    lists the instruments the music plays in _tmp.txt
//   musicsim @RESPONSE                -s MUSIC -i BANK -o "SIM" -a LOG -n "ENCODED" -v 8: writes the
//                                     simulation wave and the encoded music, appends its report to LOG
//   wavtoasm WAVE OUT LABEL -s SIM -4|-8 [-i -u | -i | -a]
//                                     converts a mono 16-bit wave into voice-over text and a simulation wave
// Each checks what it is given and prints its messages on standard output, where the builder appends them
// to the run log; the report lines are "N bytes in encoded file", seconds, bits per second, and for
// musicsim also errors, warnings and overflows.
// FAKE_MUSIC_RECORD names a file that gets, per run, "tool arg arg..." and a response file's lines indented
// by two blanks. FAKE_MUSIC_FAIL lists tools (comma-separated) that end with exit code 1 and write nothing.
// FAKE_MUSIC_EXIT lists tools that do their work but end with exit code 3. FAKE_MUSIC_REPORT gives musicsim's
// "errors,warnings,overflows" (default 0,0,0). FAKE_MUSIC_NO_SIM=1 makes musicsim and wavtoasm leave out the
// simulation wave. FAKE_MUSIC_NOTES lists the "program:note" pairs midtoasm puts into the music (default
// 0:60).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string tool;

std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);)
        parts.push_back(part);
    return parts;
}

bool listed(const char* variable)
{
    for (const std::string& name : split(env(variable), ','))
        if (name == tool)
            return true;
    return false;
}

void record(const std::string& text)
{
    const std::string file = env("FAKE_MUSIC_RECORD");
    if (!file.empty())
        std::ofstream(file, std::ios::app | std::ios::binary) << text;
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    for (std::string line : split(text, '\n')) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        result.push_back(line);
    }
    return result;
}

int refuse(const std::string& why)
{
    std::cout << "*** " << tool << ": " << why << "\n";
    return 2;
}

void put(std::string& bytes, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes += char((value >> (8 * i)) & 0xff);
}

bool writeWave(const std::string& path, uint32_t samples)
{
    std::string bytes = "RIFF";
    put(bytes, 36 + samples * 2, 4);
    bytes += "WAVEfmt ";
    put(bytes, 16, 4);
    put(bytes, 1, 2);
    put(bytes, 1, 2);
    put(bytes, 8000, 4);
    put(bytes, 16000, 4);
    put(bytes, 2, 2);
    put(bytes, 16, 2);
    bytes += "data";
    put(bytes, samples * 2, 4);
    for (uint32_t i = 0; i < samples; ++i)
        put(bytes, (i * 91) & 0xffff, 2);
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return bool(out);
}

// The text of an option value between double quotes, as a response file gives it.
std::string unquoted(std::string text)
{
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

int midtoasm(const std::vector<std::string>& args)
{
    if (args.size() != 4 || args[3] != "-v")
        return refuse("usage: midtoasm MIDI OUT LABEL -v");
    const std::string midi = readAll(args[0]);
    if (midi.size() < 14 || midi.compare(0, 4, "MThd") != 0)
        return refuse("not a MIDI file: " + args[0]);
    const unsigned format = uint8_t(midi[8]) << 8 | uint8_t(midi[9]);
    const unsigned tracks = uint8_t(midi[10]) << 8 | uint8_t(midi[11]);
    if (format > 1 || tracks == 0)
        return refuse("unsupported MIDI file: " + args[0]);
    std::string notes = env("FAKE_MUSIC_NOTES");
    if (notes.empty())
        notes = "0:60";
    std::string text = "; midtoasm stand-in\r\n" + args[2] + ":\r\n    .dcb " + std::to_string(format) + ", "
                       + std::to_string(tracks) + "\r\n";
    for (const std::string& pair : split(notes, ','))
        text += "    NOTE " + pair + "\r\n";
    text += "    .end\r\n";
    std::ofstream(args[1], std::ios::binary) << text;
    std::cout << "MIDTOASM stand-in\n" << tracks << " track(s) converted\n";
    return 0;
}

int notescan(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return refuse("usage: notescan MUSIC");
    std::vector<std::string> found;
    bool labelled = false;
    for (const std::string& line : lines(readAll(args[0]))) {
        labelled = labelled || line.find("#label#:") != std::string::npos;
        if (line.rfind("    NOTE ", 0) == 0)
            found.push_back(line.substr(9));
    }
    if (!labelled)
        return refuse("no music in " + args[0]);
    std::ofstream out("_tmp.txt", std::ios::binary);
    for (const std::string& pair : found) {
        const std::vector<std::string> parts = split(pair, ':');
        out << "INST " << parts[0] << "\r\n  notes " << (parts.size() > 1 ? parts[1] : "") << "\r\n";
    }
    std::cout << "NOTESCAN stand-in\n" << found.size() << " note(s) scanned\n";
    return 0;
}

int musicsim(const std::vector<std::string>& args)
{
    if (args.size() != 1 || args[0].empty() || args[0][0] != '@')
        return refuse("usage: musicsim @RESPONSE");
    const std::vector<std::string> response = lines(readAll(args[0].substr(1)));
    for (const std::string& line : response)
        record("  " + line + "\n");
    std::string music, bank, sim, log, encoded, voices;
    for (const std::string& line : response) {
        if (line.size() < 3 || line[0] != '-' || line[2] != ' ')
            return refuse("bad response line: " + line);
        const std::string value = line.substr(3);
        switch (line[1]) {
        case 's':
            music = value;
            break;
        case 'i':
            bank = value;
            break;
        case 'o':
            sim = unquoted(value);
            break;
        case 'a':
            log = value;
            break;
        case 'n':
            encoded = unquoted(value);
            break;
        case 'v':
            voices = value;
            break;
        default:
            return refuse("unknown option: " + line);
        }
    }
    if (music.empty() || bank.empty() || sim.empty() || log.empty() || encoded.empty() || voices.empty())
        return refuse("incomplete response file");
    std::ofstream report(log, std::ios::app | std::ios::binary);
    report << "MUSICSIM stand-in\n";
    const std::string musicText = readAll(music);
    if (musicText.find("#label#:") == std::string::npos || !fs::exists(bank)) {
        report << "*** cannot read " << music << " or " << bank << "\n";
        return 2;
    }
    std::string counts = env("FAKE_MUSIC_REPORT");
    if (counts.empty())
        counts = "0,0,0";
    const std::vector<std::string> values = split(counts, ',');
    std::string text = "; musicsim stand-in, bank " + bank + "\r\n" + musicText;
    std::ofstream(encoded, std::ios::binary) << text;
    if (env("FAKE_MUSIC_NO_SIM") != "1")
        writeWave(sim, 800);
    report << text.size() << " bytes in encoded file\n0.1 seconds\n"
           << text.size() * 80 << " bits per second\n"
           << values.at(0) << " errors\n"
           << values.at(1) << " warnings\n"
           << values.at(2) << " overflows\n";
    return 0;
}

int wavtoasm(const std::vector<std::string>& args)
{
    if (args.size() < 6 || args[3] != "-s" || (args[5] != "-4" && args[5] != "-8"))
        return refuse("usage: wavtoasm WAVE OUT LABEL -s SIM -4|-8 [options]");
    const std::vector<std::string> options(args.begin() + 6, args.end());
    using Options = std::vector<std::string>;
    if (options != Options{} && options != Options{"-i", "-u"} && options != Options{"-i"} && options != Options{"-a"})
        return refuse("bad loop options");
    const std::string wave = readAll(args[0]);
    if (wave.size() < 44 || wave.compare(0, 4, "RIFF") != 0 || wave.compare(8, 4, "WAVE") != 0 || wave[22] != 1
        || wave[34] != 16)
        return refuse("not a mono 16-bit wave: " + args[0]);
    const bool looped = options != Options{"-i", "-u"};
    std::string text = "; wavtoasm stand-in " + args[5] + "\r\n    .align 2\r\n" + args[2] + ":\r\n";
    text += looped ? "LOOP:\r\n" : "";
    text += "    .dcb " + std::to_string((wave.size() - 44) / (args[5] == "-4" ? 4 : 2)) + "\r\n";
    text += looped ? "    jmp LOOP\r\n" : "";
    text += "    .end\r\n";
    std::ofstream(args[1], std::ios::binary) << text;
    if (env("FAKE_MUSIC_NO_SIM") != "1")
        writeWave(args[4], 400);
    std::cout << "WAVTOASM stand-in\n"
              << text.size() << " bytes in encoded file\n0.05 seconds\n"
              << text.size() * 160 << " bits per second\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    tool = fs::path(argv[0]).filename().string();
    if (tool.size() > 4 && tool.compare(tool.size() - 4, 4, ".exe") == 0)
        tool.resize(tool.size() - 4);
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string line = tool;
    for (const std::string& arg : args)
        line += " " + arg;
    record(line + "\n");
    if (listed("FAKE_MUSIC_FAIL")) {
        std::cout << "*** " << tool << " failed on purpose\n";
        return 1;
    }
    int code = 2;
    if (tool == "midtoasm")
        code = midtoasm(args);
    else if (tool == "notescan")
        code = notescan(args);
    else if (tool == "musicsim")
        code = musicsim(args);
    else if (tool == "wavtoasm")
        code = wavtoasm(args);
    else
        return refuse("unknown tool");
    return code == 0 && listed("FAKE_MUSIC_EXIT") ? 3 : code;
}
