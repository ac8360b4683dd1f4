#include "platform/SaveFile.h"

namespace platform {

namespace {

// After a write or flush failed: Qt's flush of its write buffer, when the disk takes only part of it, fails
// with no reason ("Unknown error"); writing the rest once more puts the system's in errorString().
void takeSystemReason(QFileDevice& file) { file.flush(); }

}  // namespace

bool WriteAll(QFileDevice& file, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const qint64 written = file.write(bytes.data(), bytes.size());
        if (written <= 0) {
            takeSystemReason(file);
            return false;
        }
        bytes = bytes.sliced(written);
    }
    return true;
}

bool FlushAll(QFileDevice& file)
{
    if (file.flush() && file.error() == QFileDevice::NoError)
        return true;
    takeSystemReason(file);
    return false;
}

SaveFile::SaveFile(const QString& path) : m_path(path), m_file(path) {}

SaveFile::~SaveFile()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
}

bool SaveFile::failed(const QString& reason)
{
    if (m_reason.isEmpty())
        m_reason = reason.isEmpty() ? QStringLiteral("Unknown error") : reason;
    if (m_file.isOpen()) {
        // The commit of a cancelled file only removes its temporary file.
        m_file.cancelWriting();
        m_file.commit();
    }
    return false;
}

bool SaveFile::open()
{
    if (!m_file.open(QIODevice::WriteOnly))
        return failed(m_file.errorString());
    return true;
}

bool SaveFile::write(QByteArrayView bytes)
{
    if (!m_reason.isEmpty())
        return false;
    if (!WriteAll(m_file, bytes))
        return failed(m_file.errorString());
    return true;
}

bool SaveFile::commit()
{
    if (!m_reason.isEmpty() || !m_file.isOpen())
        return failed(QString());
    // The buffered bytes reach the file here; a failure now is one that commit() would let pass.
    if (!FlushAll(m_file))
        return failed(m_file.errorString());
    if (!m_file.commit())
        return failed(m_file.errorString());
    return true;
}

bool SaveFile::saveWhole(QByteArrayView bytes) { return open() && write(bytes) && commit(); }

Error SaveFile::failure() const { return fail(QStringLiteral("Cannot write %1: %2").arg(m_path, m_reason)); }

Status SaveWholeFile(const QString& path, QByteArrayView bytes)
{
    SaveFile file(path);
    if (!file.saveWhole(bytes))
        return file.failure();
    return {};
}

}  // namespace platform
