#pragma once

#include "builder/document/BuilderState.h"
#include "platform/Result.h"

#include <QString>
#include <bitset>
#include <vector>

// The project's instrument list: the standard set of the chip library, inserting an instrument, and the
// rule that keeps two check-marked instruments from covering the same note of the same program.

// The digits after `position` (counting from 1), skipping every other character; the position moves past
// the last digit. 0 at the end of the text. A run too long for the number saturates at its largest value.
int NextNumber(const QString& text, qsizetype& position);

constexpr int kZonePrograms = 129;  // MIDI programs 0 to 128
constexpr int kZoneNotes = 128;     // notes 0 to 127

struct InstrumentZone {
    int program = 0;
    int lowNote = 0;
    int highNote = 0;
};

// The zones of a zone file in file order. `complete` fails, naming the file, when reading stopped early:
// the file is missing or unreadable, a zone is cut off by the end of the file, or a zone's program or note
// lies outside the map; `zones` then holds the zones before that point.
struct ZoneFile {
    std::vector<InstrumentZone> zones;
    platform::Status complete;
};
ZoneFile ReadZoneFile(const QString& path);

// Marks for every (program, note).
class ZoneMap {
public:
    void mark(const InstrumentZone& zone);
    bool covers(const InstrumentZone& zone) const;

private:
    std::bitset<std::size_t(kZonePrograms) * kZoneNotes> m_marks;
};

// The library's standard instrument folder ("data/music/instruments" under the library, found in any letter
// case); empty when the library path is empty or the folder does not exist.
QString StandardInstrumentFolder(const QString& libraryPath);
// The zone file of an entry: a standard one's path under the standard folder, a custom one's path as it is.
// A standard entry whose folder cannot be found gives the path under the library as written.
QString InstrumentFilePath(const QString& libraryPath, const InstrumentEntry& entry);

// Clears the check mark of every other check-marked entry whose zones overlap those of entry `position`;
// true when at least one was cleared.
bool ResolveInstrumentConflicts(BuilderState& state, int position);
// A new check-marked entry at position 1, its conflicts resolved.
void InsertInstrument(BuilderState& state, const QString& path, bool standard);
// Inserts every standard instrument file, folders and files in the order of their names without regard to
// letter case; nothing without a library or its standard folder. A file whose name the project file cannot hold
// is left out; the first one left out is the failure.
platform::Status LoadStandardInstruments(BuilderState& state);
// An empty list with the standard set: a new project's instruments. Fails as LoadStandardInstruments does.
platform::Status ResetInstrumentList(BuilderState& state);
