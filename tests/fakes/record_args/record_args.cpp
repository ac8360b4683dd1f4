// Stand-in for an outside program: writes its arguments, one per line, to the file named by
// RECORD_ARGS_FILE, prints "output of record_args" on standard output, waits RECORD_SLEEP_MS
// milliseconds and ends with the exit code RECORD_EXIT_CODE (default 0). With RECORD_WAIT_FOR it first
// waits for that file to appear, and ends with exit code 3 if it has not within a minute.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
    if (const char* awaited = std::getenv("RECORD_WAIT_FOR")) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!std::filesystem::exists(awaited)) {
            if (std::chrono::steady_clock::now() > giveUp)
                return 3;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    if (const char* sleep = std::getenv("RECORD_SLEEP_MS"))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(sleep)));
    const char* code = std::getenv("RECORD_EXIT_CODE");
    return code ? std::atoi(code) : 0;
}
