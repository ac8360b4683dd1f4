#pragma once

#include "builder/document/BuilderState.h"

#include <QString>

// How the sound list draws a sound, without a widget: the cells, the label colour and the icon of a row.

// What the fifth column shows; the View commands switch it (size at start-up).
enum class SizeView {
    Size,
    Rate,
    Duration
};

struct RowColour {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const RowColour&) const = default;
};

struct SoundRowCells {
    QString label;   // LABEL or LABEL (2)
    QString file;    // source file name with extension, "<sentence>" for a sentence
    QString use;     // compression display name (speech and voice-over)
    QString volume;  // speech only
    QString size;    // fifth column
    RowColour colour;
    bool checked = false;
    bool syncIcon = false;  // the sound has lip-sync data
};

SoundRowCells SoundRowCellsOf(const SoundEntry& sound, SizeView view);

// How a stored method and rate are named: the method column and the generated assembly's comments.
QString MethodDisplayName(const QString& cmpType, int cmpRate);

// The fifth column's text for sound `index`.
QString SizeColumnText(const BuilderState& state, int index, SizeView view);

// The fifth column's width in twips after a rebuild: narrower once the list needs a scroll bar.
int SizeColumnWidthTwips(int soundCount);

// The cell text of a size in the system's number form: the shortest text that gives the value back, with
// at most seven significant digits and the locale's decimal separator.
QString LocaleSingleText(float value);
