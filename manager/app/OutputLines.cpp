/*
 * Turns arriving chunks of bytes into complete lines, keeping the unfinished tail in m_pending
 * between calls; finish hands over that tail and readies the object for another run.
 */
#include "OutputLines.h"

#include "platform/Windows1252.h"

QStringList OutputLineSplitter::add(const QByteArray& bytes)
{
    m_pending += platform::decodeWindows1252(bytes);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        const QChar c = m_pending.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        qsizetype end = i + 1;
        bool carriageReturnAlone = false;
        if (c == QLatin1Char('\r')) {
            // After "a\r" start stays put, so the next add scans "a" again and can join a
            // following "\n" to the pair.
            if (end == m_pending.size())
                break;
            if (m_pending.at(end) == QLatin1Char('\n'))
                ++end;
            else
                carriageReturnAlone = true;
        }
        QString line = m_pending.mid(start, i - start);
        // "a\rb\n" gives "a" and then "\rb".
        if (m_afterCarriageReturn)
            line.prepend(QLatin1Char('\r'));
        lines.append(line);
        m_afterCarriageReturn = carriageReturnAlone;
        start = end;
        i = end - 1;
    }
    m_pending.remove(0, start);
    return lines;
}

QString OutputLineSplitter::finish()
{
    QString rest;
    rest.swap(m_pending);
    m_afterCarriageReturn = false;
    return rest;
}
