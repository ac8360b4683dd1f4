/*
 * Reads a relay program into memory; on failure the caller's buffer stays empty and the system's
 * reason is mapped by CSerial::SystemError.
 */
#include "manager/link/RelayFile.h"

#include "platform/CSerial.h"
#include "platform/TextLines.h"

#include <utility>

bool readRelayFile(const QString& path, QByteArray& contents)
{
    contents.clear();
    int reason = 0;
    platform::Result<QByteArray> read = platform::ReadWholeFile(path, &reason);
    if (!read) {
        platform::setLastError(platform::CSerial::SystemError(reason));
        return false;
    }
    contents = std::move(*read);
    return true;
}
