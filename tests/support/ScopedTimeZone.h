#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

// The process's local time zone (TZ) for the life of the object, then the one before. tzset makes the C
// library take it, also for localtime_r, which does not look at TZ by itself.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const QByteArray& zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_before(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_had)
            qputenv("TZ", m_before);
        else
            qunsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool m_had;
    QByteArray m_before;
};

// 2024-10-27 02:30 in Europe/Berlin, a clock time of the hour that repeats when summer time ends: first in
// summer time (00:30 UTC), then an hour later in winter time (01:30 UTC).
constexpr qint64 kBerlinRepeatedSummer = 1729989000;
constexpr qint64 kBerlinRepeatedWinter = 1729992600;
