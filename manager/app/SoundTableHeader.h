#pragma once

#include "platform/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

// One "#define" of the header the sound-table program writes: a sentence's label and its number.
struct HeaderLabel {
    QString index;
    QString label;

    bool operator==(const HeaderLabel&) const = default;
};

// The labels of a header's "#define NAME VALUE" lines, in file order; other lines, and a name without a
// value, give none.
QList<HeaderLabel> ParseHeaderLabels(const QStringList& lines);

// The header's labels, or the file and the system's reason when it cannot be read. The text is Windows-1252
// with CR LF or LF.
platform::Result<QList<HeaderLabel>> ReadHeaderLabels(const QString& path);
