// Stand-in for the object maker: "objmake SOURCE.MCA" reads the assembly source in the current folder and
// writes SOURCE.MCO beside it: a first line naming the source, then the source's bytes. When
// OBJMAKE_RECORD names a file, the current folder and the arguments are appended to it, one per line.
// OBJMAKE_FAIL makes it end with exit code 1 and write nothing, as an assembler that found errors.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (const char* record = std::getenv("OBJMAKE_RECORD")) {
        std::ofstream out(record, std::ios::app);
        out << std::filesystem::current_path().string() << '\n';
        for (int i = 1; i < argc; ++i)
            out << argv[i] << '\n';
    }
    if (argc != 2) {
        std::fputs("usage: objmake SOURCE.MCA\n", stderr);
        return 2;
    }
    if (std::getenv("OBJMAKE_FAIL"))
        return 1;
    const std::string source = argv[1];
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "objmake: cannot open %s\n", source.c_str());
        return 2;
    }
    const std::string object = std::filesystem::path(source).replace_extension(".MCO").string();
    std::ofstream out(object, std::ios::binary);
    out << "stand-in object module of " << source << "\n";
    if (in.peek() != std::ifstream::traits_type::eof())
        out << in.rdbuf();
    return out ? 0 : 2;
}
