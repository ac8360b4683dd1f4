#pragma once

#include "builder/document/BuilderState.h"

#include <QFile>
#include <QString>
#include <QStringList>

namespace platform {
class UserInterface;
}

// A sentence's Comment is its definition: labels of other sounds and silences ("$" and milliseconds),
// separated by blanks, commas or line breaks; "#" and ";" start a note that runs to the end of the line.
// Expansion turns it into a flat list of entries: the decimal index of a sound, "$" and a count of 8 ms
// silence units, or the empty text where a nested sentence begins (its entries follow; consumers skip it).
// Every refusal is shown in a "Sentence Error" box.

enum class SentenceMode : qint16 {
    PlaySource = 0,      // any speech sound
    PlayCompressed = 1,  // current speech sounds of one compressed rate
    Build = 2,           // as PlayCompressed, and check-marked
};

// Before each top-level expansion: `SentenceRate` 0 and no sentence visited.
void ResetSentenceState(BuilderState& state);

// True when the whole definition of sentence `index` was accepted; `expanded` is then its entries. False
// after a message, or without one for an index that is not a sentence of the list.
bool ExpandSentence(BuilderState& state, platform::UserInterface& ui, QStringList& expanded, int index,
                    SentenceMode mode);

// The sound a label of sentence `sentence` names, or 0 after a message. Sets `rate` from the first
// compressed sound outside the play-source mode.
int ResolveSentenceLabel(const BuilderState& state, platform::UserInterface& ui, const QString& token, int sentence,
                         qint16& rate, SentenceMode mode);

// A silence token: "$" and decimal digits whose value fits a 32-bit number. False after a message.
bool CheckSilenceToken(const BuilderState& state, platform::UserInterface& ui, const QString& token, int sentence);

// The silence units of a silence of `milliseconds`: 8 ms each, halves to even, at least 1 above 0 ms.
qint32 SilenceUnits(qint32 milliseconds);

// Puts `text` at `position`, moving the entries from there one place up.
void InsertToken(QStringList& list, int position, const QString& text);

// The wave a sentence plays as: its sounds' source waves (PlaySource, 22050 Hz) or simulation files
// (PlayCompressed, at `SentenceRate`) with the silences between. True when the file was written.
bool BuildSentenceWave(BuilderState& state, platform::UserInterface& ui, const QString& path, int index,
                       SentenceMode mode);

// Appends the samples of one expanded entry to an open wave; the number of bytes appended.
qint64 AppendSentenceToken(const BuilderState& state, const QString& entry, QFile& output, SentenceMode mode);

// Element 0 empty, then the text after each "#" of the sound's Comment up to its line end, in order.
QStringList CollectSentenceComments(const BuilderState& state, int index);

inline const QString kSentenceErrorTitle = QStringLiteral("Sentence Error");
