// Stand-in for an outside program: writes its arguments, one per line, to the file named by
// RECORD_ARGS_FILE, prints "output of record_args" on standard output, waits RECORD_SLEEP_MS
// milliseconds and ends with the exit code RECORD_EXIT_CODE (default 0).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

int main(int argc, char** argv)
{
    if (const char* file = std::getenv("RECORD_ARGS_FILE")) {
        std::ofstream out(file, std::ios::app);
        for (int i = 1; i < argc; ++i)
            out << argv[i] << '\n';
    }
    std::puts("output of record_args");
    std::fflush(stdout);
    if (const char* sleep = std::getenv("RECORD_SLEEP_MS"))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(sleep)));
    const char* code = std::getenv("RECORD_EXIT_CODE");
    return code ? std::atoi(code) : 0;
}
