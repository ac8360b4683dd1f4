#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Cuts an outside program's output into lines as it arrives. A line ends at a line feed, a carriage
// return, or the pair of both; a carriage return that is the last byte so far waits for what follows.
// A line after one ended by a carriage return alone (a progress counter rewriting its line) starts with a
// carriage return, so a reader can tell it overwrites the previous one. The bytes are Windows-1252, as the
// module maker's programs write them.
class OutputLineSplitter {
public:
    // The lines the new bytes complete.
    QStringList add(const QByteArray& bytes);
    // What is left after the program ended, as it is; empty when nothing is left.
    QString finish();

private:
    QString m_pending;
    bool m_afterCarriageReturn = false;
};
