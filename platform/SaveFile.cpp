#include "platform/SaveFile.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace platform {

namespace {

// As QSaveFile: a chain of links longer than this is taken as a loop.
constexpr int kMostLinks = 128;
// Names of temporary files are random; a name another file holds is tried again this often.
constexpr int kMostNameAttempts = 100;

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

SaveFile::SaveFile(const QString& path, SaveSync sync) : m_path(path), m_sync(sync), m_file(path) {}

SaveFile::~SaveFile()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
    dropUnsynced();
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
    dropUnsynced();
    return false;
}

bool SaveFile::open()
{
    // Refused with the reason the system gives a write in place (QSaveFile words its own): a file the user
    // may not write, or one on a read-only mount.
    const QFileInfo target(m_path);
    if (target.isDir())
        return failed(qt_error_string(EISDIR));
    if (target.exists() && ::access(QFile::encodeName(m_path).constData(), W_OK) != 0)
        return failed(qt_error_string(errno));
    if (m_sync == SaveSync::Never)
        return openUnsynced();
    if (!m_file.open(QIODevice::WriteOnly))
        return failed(m_file.errorString());
    return true;
}

bool SaveFile::write(QByteArrayView bytes)
{
    if (!m_reason.isEmpty())
        return false;
    QFileDevice& file = m_sync == SaveSync::Never ? static_cast<QFileDevice&>(m_unsynced) : m_file;
    if (!WriteAll(file, bytes))
        return failed(file.errorString());
    return true;
}

bool SaveFile::commit()
{
    if (m_sync == SaveSync::Never)
        return commitUnsynced();
    if (!m_reason.isEmpty() || !m_file.isOpen())
        return failed(QString());
    // The buffered bytes reach the file here; a failure now is one that commit() would let pass.
    if (!FlushAll(m_file))
        return failed(m_file.errorString());
    if (!m_file.commit())
        return failed(m_file.errorString());
    return true;
}

// The same rules as QSaveFile's, without its sync: a temporary file beside the target, renamed over it.
bool SaveFile::openUnsynced()
{
    QFileInfo target(m_path);
    for (int depth = 0; depth < kMostLinks && target.isSymLink(); ++depth)
        target.setFile(target.symLinkTarget());
    m_target = target.filePath();
    for (int attempt = 0;; ++attempt) {
        m_unsynced.setFileName(m_target + QLatin1Char('.')
                               + QString::number(QRandomGenerator::global()->generate(), 36));
        if (m_unsynced.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (target.exists())
                m_unsynced.setPermissions(target.permissions());
            return true;
        }
        const bool taken = QFileInfo::exists(m_unsynced.fileName());
        const QString reason = m_unsynced.errorString();
        m_unsynced.setFileName(QString());
        if (!taken || attempt == kMostNameAttempts)
            return failed(reason);
    }
}

bool SaveFile::commitUnsynced()
{
    if (!m_reason.isEmpty() || !m_unsynced.isOpen())
        return failed(QString());
    if (!FlushAll(m_unsynced))
        return failed(m_unsynced.errorString());
    m_unsynced.close();
    if (m_unsynced.error() != QFileDevice::NoError)
        return failed(m_unsynced.errorString());
    std::error_code renamed;
    std::filesystem::rename(QFile::encodeName(m_unsynced.fileName()).toStdString(),
                            QFile::encodeName(m_target).toStdString(), renamed);
    if (renamed)
        return failed(QString::fromLocal8Bit(renamed.message()));
    m_unsynced.setFileName(QString());
    return true;
}

void SaveFile::dropUnsynced()
{
    if (m_unsynced.fileName().isEmpty())
        return;
    // QFile::remove() keeps a file whose close failed, as the close of a file on a full disk does.
    m_unsynced.close();
    QFile::remove(m_unsynced.fileName());
    m_unsynced.setFileName(QString());
}

bool SaveFile::saveWhole(QByteArrayView bytes) { return open() && write(bytes) && commit(); }

Error SaveFile::failure() const { return fail(QStringLiteral("Cannot write %1: %2").arg(m_path, m_reason)); }

Status SaveWholeFile(const QString& path, QByteArrayView bytes, SaveSync sync)
{
    SaveFile file(path, sync);
    if (!file.saveWhole(bytes))
        return file.failure();
    return {};
}

}  // namespace platform
