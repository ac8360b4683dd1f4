#include "manager/link/RelayFile.h"

#include "platform/CSerial.h"

#include <cerrno>
#include <cstdio>
#include <memory>

bool readRelayFile(const QString& path, QByteArray& contents)
{
    contents.clear();
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(path.toLocal8Bit().constData(), "rb"),
                                                                 std::fclose);
    if (!stream) {
        platform::setLastError(platform::CSerial::SystemError(errno));
        return false;
    }
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, stream.get())) > 0)
        contents.append(buffer, qsizetype(count));
    if (std::ferror(stream.get())) {
        platform::setLastError(platform::CSerial::SystemError(EIO));
        return false;
    }
    return true;
}
