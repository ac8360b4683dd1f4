#pragma once

// The serial ports of the system, for the port lists of the programs.
//
// The system lists its serial devices; virtual ports (socat links,
// pseudo-terminals) are not among them, so a user names them as extra port
// paths in the environment variable PARLEX_EXTRA_PORTS or in a setting, each
// a colon-separated list of paths. An extra path is listed while it exists.

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTimer>

#include <functional>

class QFileSystemWatcher;

namespace platform {

inline constexpr char kExtraPortsVariable[] = "PARLEX_EXTRA_PORTS";

// One port found, as the enumeration passes it on.
struct SerialPortRecord {
    QString portName;      // what the serial class opens: "ttyUSB0" (under /dev) or a full path
    QString friendlyName;  // the system's description, else the port name
    QString enumerator;    // the kind of device the system says it is; empty for extra paths
};

// Returns true to go on, false to stop the walk.
using SerialPortCallback = std::function<bool(const SerialPortRecord&)>;

// The extra port paths: those of the environment variable, then those of the
// setting's value; blanks and repeats dropped.
QStringList ExtraPortPaths(const QString& settingValue = {});

// The port name an extra path is listed under: a device directly under /dev
// by its short name (so it is not listed twice), anything else by its path.
QString PortNameForPath(const QString& path);

// Calls the callback once per system port, then once per existing extra path.
// True when the walk ended or the callback stopped it; false without a
// callback (the thread's last error then says why).
bool EnumSerialPorts(const SerialPortCallback& callback, const QStringList& extraPaths = {});

// Natural order of port names: runs of digits compare by their value (COM2
// before COM10), other characters by their code. Each name moves past its own
// run of digits, so leading zeros cannot make the order inconsistent, and
// only identical names compare equal. Result below, at or above 0.
int ComparePortNames(QStringView a, QStringView b);

// Inserts the name in the list kept in natural order; false when it is
// already listed.
bool AddPortSorted(QStringList& list, const QString& name);

// Reports a change of the system's set of ports one second after the last
// sign of it, so a burst of device events gives one rescan.
class PortWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int kRescanDelayMs = 1000;

    // Tests pass a shorter delay.
    explicit PortWatcher(QObject* parent = nullptr, int rescanDelayMs = kRescanDelayMs);

    // Extra paths whose folders are watched as well, so a virtual port shows up when it is made.
    void setExtraPaths(const QStringList& paths);
    // Starts (or restarts) the wait, as a device event does.
    void deviceChanged();

Q_SIGNALS:
    void portsChanged();

private:
    void onTimeout();
    void watchFolders();
    QSet<QString> currentPorts() const;

    QFileSystemWatcher* m_watcher;
    QTimer m_timer;
    QStringList m_extraPaths;
    QSet<QString> m_known;
};

}  // namespace platform
