/*
 * Lists serial ports, puts their names in order and signals when the set of them changes. The
 * system's ports come first, then the extra paths that exist, and both reach the caller through
 * one callback, which can stop the walk. PortWatcher uses the same walk to take a snapshot of the
 * names. Folder events only restart its timer; the comparison with the last snapshot waits until
 * the timer runs out, so a change is signalled only if the names differ at that moment.
 */
#include "PortList.h"

#include "CSerial.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSerialPortInfo>

namespace platform {

namespace {

constexpr char kDevFolder[] = "/dev";

bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

void appendPaths(QStringList& out, const QString& list)
{
    for (const QString& part : list.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString path = part.trimmed();
        if (!path.isEmpty() && !out.contains(path))
            out.append(path);
    }
}

}  // namespace

QStringList ExtraPortPaths(const QString& settingValue)
{
    QStringList paths;
    appendPaths(paths, qEnvironmentVariable(kExtraPortsVariable));
    appendPaths(paths, settingValue);
    return paths;
}

// For example, /dev/ttyUSB0 becomes ttyUSB0, while /dev/pts/3 keeps its full path because what
// follows /dev/ still holds a slash.
QString PortNameForPath(const QString& path)
{
    const QString prefix = QLatin1String(kDevFolder) + QLatin1Char('/');
    if (path.startsWith(prefix)) {
        const QString rest = path.mid(prefix.size());
        if (!rest.isEmpty() && !rest.contains(QLatin1Char('/')))
            return rest;
    }
    return path;
}

bool EnumSerialPorts(const SerialPortCallback& callback, const QStringList& extraPaths)
{
    if (!callback) {
        setLastError(CSerial::ErrorInvalidParameter);
        return false;
    }
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : ports) {
        const QString description = info.description();
        SerialPortRecord record{info.portName(), description.isEmpty() ? info.portName() : description,
                                info.manufacturer()};
        // A stop by the callback is a normal end, so the result is still true and the extra paths
        // are not visited.
        if (!callback(record))
            return true;
    }
    for (const QString& path : extraPaths) {
        // The check follows symbolic links, so a link whose target is gone is skipped.
        if (!QFileInfo::exists(path))
            continue;
        const QString name = PortNameForPath(path);
        if (!callback(SerialPortRecord{name, name, QString()}))
            return true;
    }
    return true;
}

int ComparePortNames(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            qsizetype endA = i;
            while (endA < a.size() && isDigit(a[endA]))
                ++endA;
            qsizetype endB = j;
            while (endB < b.size() && isDigit(b[endB]))
                ++endB;
            // Compare the values as digit strings without their leading
            // zeros, so runs of any length compare right.
            qsizetype startA = i;
            // The last digit is kept even when it is zero, so a run such as 000 compares as 0
            // rather than as nothing.
            while (startA < endA - 1 && a[startA] == QLatin1Char('0'))
                ++startA;
            qsizetype startB = j;
            while (startB < endB - 1 && b[startB] == QLatin1Char('0'))
                ++startB;
            const qsizetype lengthA = endA - startA;
            const qsizetype lengthB = endB - startB;
            // Without leading zeros the longer run is the larger number: COM10 against COM2 gives
            // lengths 2 and 1, so COM10 comes later. Only runs of equal length need their digits
            // compared.
            if (lengthA != lengthB)
                return lengthA < lengthB ? -1 : 1;
            const int digits = a.sliced(startA, lengthA).compare(b.sliced(startB, lengthB));
            if (digits != 0)
                return digits < 0 ? -1 : 1;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j])
            return a[i].unicode() < b[j].unicode() ? -1 : 1;
        ++i;
        ++j;
    }
    // The name that still has characters orders after the one that ended.
    const bool aLeft = i < a.size();
    const bool bLeft = j < b.size();
    if (aLeft != bLeft)
        return aLeft ? 1 : -1;
    // Same walk: the shorter name (fewer leading zeros) first, and names
    // that differ only there by their codes, so no two ports merge.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // Different names of equal length get here when their extra zeros sit in different runs, as in
    // a1b01 and a01b1.
    const int plain = a.compare(b);
    return plain < 0 ? -1 : (plain > 0 ? 1 : 0);
}

bool AddPortSorted(QStringList& list, const QString& name)
{
    // The list must already be in this order, and low ends as the insertion index. Adding COM3 to
    // COM1, COM2, COM10 first passes index 1, then stops before index 2, so it goes in at 2.
    qsizetype low = 0;
    qsizetype high = list.size() - 1;
    while (high >= low) {
        const qsizetype middle = (low + high) / 2;
        const int order = ComparePortNames(name, list[middle]);
        if (order == 0)
            return false;
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    list.insert(low, name);
    return true;
}

PortWatcher::PortWatcher(QObject* parent, int rescanDelayMs)
    : QObject(parent), m_watcher(new QFileSystemWatcher(this))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(rescanDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &PortWatcher::onTimeout);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &PortWatcher::deviceChanged);
    watchFolders();
    m_known = currentPorts();
}

void PortWatcher::setExtraPaths(const QStringList& paths)
{
    m_extraPaths = paths;
    watchFolders();
    // The ports of the new paths go straight into the snapshot, so changing the paths does not
    // itself raise portsChanged().
    m_known = currentPorts();
}

// Starting a running timer begins its interval again, which is what joins a burst of events into
// one rescan.
void PortWatcher::deviceChanged() { m_timer.start(); }

void PortWatcher::watchFolders()
{
    // Device nodes come and go in /dev when adapters are plugged in or out.
    QStringList folders{QLatin1String(kDevFolder)};
    for (const QString& path : std::as_const(m_extraPaths)) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!folders.contains(folder))
            folders.append(folder);
    }
    const QStringList watched = m_watcher->directories();
    for (const QString& folder : folders) {
        if (!watched.contains(folder) && QFileInfo(folder).isDir())
            m_watcher->addPath(folder);
    }
}

QSet<QString> PortWatcher::currentPorts() const
{
    QSet<QString> names;
    EnumSerialPorts(
        [&names](const SerialPortRecord& record) {
            names.insert(record.portName);
            return true;
        },
        m_extraPaths);
    return names;
}

void PortWatcher::onTimeout()
{
    // A folder that was missing may exist now.
    watchFolders();
    const QSet<QString> now = currentPorts();
    // Other device nodes also change /dev, and comparing the sets keeps such events silent.
    if (now == m_known)
        return;
    m_known = now;
    Q_EMIT portsChanged();
}

}  // namespace platform
