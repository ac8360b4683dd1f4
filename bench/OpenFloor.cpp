/*
 * Does the bare file work of one project open or one save, for a benchmark to time as its
 * baseline. An open loads the project into one buffer, pairs each file key with the line after it
 * and touches the file named there, then lists two data folders. A save replaces the project
 * through a temporary file. Nothing is kept between calls, so rounds can repeat.
 */
#include "OpenFloor.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool readWhole(const char* path, std::string& bytes)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    fstat(fd, &info);
    bytes.resize(std::size_t(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
        if (got <= 0)
            break;
        done += std::size_t(got);
    }
    close(fd);
    bytes.resize(done);
    return true;
}

// The path a stored value names: ".\" stands for the project's folder, "\" for "/".
std::string resolved(std::string_view value, const std::string& folder)
{
    std::string path;
    if (value.size() >= 2 && value[0] == '.' && value[1] == '\\') {
        path = folder;
        value.remove_prefix(2);
    }
    for (char c : value)
        path += c == '\\' ? '/' : c;
    return path;
}

// The quoted text of a value line.
std::string_view quoted(std::string_view line)
{
    const std::size_t open = line.find('"');
    if (open == std::string_view::npos)
        return {};
    const std::size_t close = line.find('"', open + 1);
    return line.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
}

long listFolder(const std::string& path)
{
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return 0;
    long count = 0;
    // Counts "." and ".." too where the file system reports them, so an empty folder usually gives
    // 2 and one that cannot be opened 0.
    while (readdir(dir))
        ++count;
    closedir(dir);
    return count;
}

}  // namespace

long openFloorRound(const std::string& project)
{
    std::string bytes;
    if (!readWhole(project.c_str(), bytes))
        return -1;
    // Without a slash, npos + 1 wraps to 0: the folder is empty and the name starts from the whole
    // path. "/p/Big.vtp" gives "/p/" and "Big", hence "/p/Big_sim" below.
    const std::size_t slash = project.rfind('/');
    const std::string folder = project.substr(0, slash + 1);
    std::string name = project.substr(slash + 1);
    name = name.substr(0, name.rfind('.'));

    long found = 0;
    const std::string_view text(bytes);
    std::size_t at = 0;
    // Non-empty only while the next line is awaited as a value; it views the buffer, which must
    // stay unchanged meanwhile.
    std::string_view key;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        at = end + 1;
        if (key.empty()) {
            if (line == "SrcName" || line == "CmpName" || line == "SimName")
                key = line;
            continue;
        }
        const std::string_view value = quoted(line);
        const bool source = key == "SrcName";
        // Cleared before the checks below, so a value line without quoted text still uses up its
        // key.
        key = {};
        if (value.empty())
            continue;
        const std::string path = resolved(value, folder);
        if (source) {
            const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue;
            struct stat info {};
            char header[44];
            // Counted only when all 44 bytes arrive; a shorter wave is opened but not found.
            if (fstat(fd, &info) == 0 && info.st_mtime != 0 && read(fd, header, sizeof header) == ssize_t(sizeof header))
                ++found;
            close(fd);
        } else {
            struct stat info {};
            if (stat(path.c_str(), &info) == 0)
                ++found;
        }
    }
    found += listFolder(folder + name + "_sim");
    found += listFolder(folder + name + "_cmp");
    return found;
}


bool saveFloorRound(const std::string& projectPath, std::string_view bytes)
{
    const std::string temporary = projectPath + ".floor";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put <= 0)
            break;
        done += std::size_t(put);
    }
    const bool written = done == bytes.size() && fsync(fd) == 0;
    // Closing comes first so the descriptor is released even after a failed write; the rename runs
    // last, so a failure before it leaves the old project in place.
    return close(fd) == 0 && written && rename(temporary.c_str(), projectPath.c_str()) == 0;
}
