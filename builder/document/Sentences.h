#pragma once

#include "builder/document/BuilderState.h"
#include "platform/Result.h"

#include <QFile>
#include <QString>
#include <QStringList>

// A sentence's Comment is its definition: labels of other sounds and silences ("$" and milliseconds),
// separated by blanks, commas or line breaks; "#" and ";" start a note that runs to the end of the line.
// Expansion turns it into a flat list of entries: the decimal index of a sound, "$" and a count of 8 ms
// silence units, or the empty text where a nested sentence begins (its entries follow; consumers skip it).
// Every refusal's error has the title and text of its "Sentence Error" box.

enum class SentenceMode : qint16 {
    PlaySource = 0,      // any speech sound
    PlayCompressed = 1,  // current speech sounds of one compressed rate
    Build = 2,           // as PlayCompressed, and check-marked
};

// Before each top-level expansion: `SentenceRate` 0 and no sentence visited.
void ResetSentenceState(BuilderState& state);

// The entries of sentence `index` when its whole definition was accepted. The error has no text for an
// index that is not a sentence of the list.
platform::Result<QStringList> ExpandSentence(BuilderState& state, int index, SentenceMode mode);

// The sound a label of sentence `sentence` names. Sets `rate` from the first compressed sound outside the
// play-source mode.
platform::Result<int> ResolveSentenceLabel(const BuilderState& state, const QString& token, int sentence,
                                           qint16& rate, SentenceMode mode);

// A silence token: "$" and decimal digits whose value fits a 32-bit number.
platform::Status CheckSilenceToken(const BuilderState& state, const QString& token, int sentence);

// The silence units of a silence of `milliseconds`: 8 ms each, halves to even, at least 1 above 0 ms.
qint32 SilenceUnits(qint32 milliseconds);

// Puts `text` at `position`, moving the entries from there one place up.
void InsertToken(QStringList& list, int position, const QString& text);

// The wave a sentence plays as: its sounds' source waves (PlaySource, 22050 Hz) or simulation files
// (PlayCompressed, at `SentenceRate`) with the silences between. Fails with the expansion's error, with the
// error of a sound's wave that could not be read, or without a text when the file cannot be written.
platform::Status BuildSentenceWave(BuilderState& state, const QString& path, int index, SentenceMode mode);

// Appends the samples of one expanded entry to an open wave; the number of bytes appended. A wave that
// cannot be opened adds nothing; one whose read fails fails with the file and the system's reason.
platform::Result<qint64> AppendSentenceToken(const BuilderState& state, const QString& entry, QFile& output,
                                             SentenceMode mode);

// Element 0 empty, then the text after each "#" of the sound's Comment up to its line end, in order.
QStringList CollectSentenceComments(const BuilderState& state, int index);

inline const QString kSentenceErrorTitle = QStringLiteral("Sentence Error");
