/*
 * Fills the project's instrument list and clears check marks that clash. An insertion puts the
 * entry first, reads its zone file into a bit map of programs and notes, and tests the zone files
 * of the other check-marked entries against that map. Loading the standard set repeats this for
 * each file it takes, so zone files are read from disk many times and the order of insertion
 * decides which entries keep their mark. Standard entries hold a relative path, resolved under the
 * library folder when it is needed.
 */
#include "builder/encoding/InstrumentList.h"

#include "builder/document/ProjectFile.h"
#include "platform/TextLines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>

namespace {

const QString kStandardFolderParts[] = {QStringLiteral("data"), QStringLiteral("music"), QStringLiteral("instruments")};

// A sub-folder of `folder` spelt as `name` in any letter case, preferring the exact spelling.
QString subFolderAnyCase(const QString& folder, const QString& name)
{
    // On a file system that ignores letter case the first test already succeeds; the listing is
    // for those that tell cases apart.
    const QDir dir(folder);
    if (QFileInfo(dir.filePath(name)).isDir())
        return dir.filePath(name);
    for (const QString& entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return QString();
}

// Upper limits suffice, as NextNumber never gives a negative value. They keep the bit index inside
// ZoneMap: at most 128 * 128 + 127 = 16511, with 129 * 128 = 16512 bits.
bool inMap(const InstrumentZone& zone)
{
    return zone.program < kZonePrograms && zone.lowNote < kZoneNotes && zone.highNote < kZoneNotes;
}

// Names in a fixed order, whatever order the file system lists them in.
QStringList sortedNames(QStringList names)
{
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // Names that differ just in letter case fall back to the exact comparison, so "Piano"
        // comes before "piano" however they were listed.
        const int byCase = a.compare(b, Qt::CaseInsensitive);
        return byCase != 0 ? byCase < 0 : a < b;
    });
    return names;
}

}  // namespace

int NextNumber(const QString& text, qsizetype& position)
{
    // The position counts from 1, the index from 0. In "12 34" a call from position 1 gives 12 and
    // leaves 3; the next skips the blank, gives 34 and leaves 6.
    qsizetype i = std::max<qsizetype>(position, 1) - 1;
    const auto isDigit = [&text](qsizetype at) { return text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9'); };
    while (i < text.size() && !isDigit(i))
        ++i;
    if (i >= text.size()) {
        position = text.size() + 1;
        return 0;
    }
    qint64 value = 0;
    constexpr qint64 kLargest = std::numeric_limits<int>::max();
    // Capping at each digit keeps the 64-bit value from overflowing however long the run is.
    for (; i < text.size() && isDigit(i); ++i)
        value = std::min(value * 10 + (text[i].unicode() - '0'), kLargest);
    position = i + 1;
    return int(value);
}

ZoneFile ReadZoneFile(const QString& path)
{
    ZoneFile result;
    const platform::Result<QStringList> read = platform::ReadTextLines(path, platform::TextDecoding::Local8Bit);
    if (!read) {
        result.complete = platform::fail(QStringLiteral("unable to read %1").arg(read.error()));
        return result;
    }
    const QStringList& lines = *read;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].left(4).compare(QLatin1String("ZONE"), Qt::CaseInsensitive) != 0)
            continue;
        // A zone takes three lines: the ZONE line, one with the program and one with the low and
        // high note.
        if (i + 2 >= lines.size()) {
            result.complete = platform::fail(QStringLiteral("%1 ends inside a zone").arg(path));
            return result;
        }
        InstrumentZone zone;
        qsizetype at = 1;
        zone.program = NextNumber(lines[i + 1], at);
        at = 1;
        zone.lowNote = NextNumber(lines[i + 2], at);
        zone.highNote = NextNumber(lines[i + 2], at);
        if (!inMap(zone)) {
            result.complete =
                platform::fail(QStringLiteral("%1 is damaged: a zone names a program above %2 or a note above %3")
                                   .arg(path)
                                   .arg(kZonePrograms - 1)
                                   .arg(kZoneNotes - 1));
            return result;
        }
        result.zones.push_back(zone);
        // Together with the loop's own step this goes on after the note line.
        i += 2;
    }
    return result;
}

void ZoneMap::mark(const InstrumentZone& zone)
{
    // One bit stands for one note of one program: program 5 with notes 60 to 72 sets bits 5 * 128
    // + 60 = 700 to 712. A zone whose low note is above its high note marks nothing.
    for (int note = zone.lowNote; note <= zone.highNote; ++note)
        m_marks.set(std::size_t(zone.program) * kZoneNotes + std::size_t(note));
}

bool ZoneMap::covers(const InstrumentZone& zone) const
{
    // One shared note is enough: against bits 700 to 712, program 5 with notes 72 to 80 meets bit
    // 712, while the same notes of program 6 meet none.
    for (int note = zone.lowNote; note <= zone.highNote; ++note) {
        if (m_marks.test(std::size_t(zone.program) * kZoneNotes + std::size_t(note)))
            return true;
    }
    return false;
}

QString StandardInstrumentFolder(const QString& libraryPath)
{
    if (libraryPath.isEmpty())
        return QString();
    QString folder = libraryPath;
    for (const QString& part : kStandardFolderParts) {
        folder = subFolderAnyCase(folder, part);
        if (folder.isEmpty())
            return QString();
    }
    return folder;
}

QString InstrumentFilePath(const QString& libraryPath, const InstrumentEntry& entry)
{
    if (!isSet(entry.Standard))
        return entry.Path;
    // A project written on Windows names the instrument's sub-folder with a backslash.
    const QString relative = QString(entry.Path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString folder = StandardInstrumentFolder(libraryPath);
    if (folder.isEmpty())
        folder = QDir(libraryPath).filePath(QStringLiteral("data/music/instruments"));
    return QDir(folder).filePath(relative);
}

bool ResolveInstrumentConflicts(BuilderState& state, int position)
{
    const InstrumentArray& list = state.Project.InstrumentList();
    const QString library = state.Settings.KT7Path;
    // Unless the entry's own zones can be read to the end, no other entry loses its mark.
    const ZoneFile own = ReadZoneFile(InstrumentFilePath(library, list[position]));
    if (!own.complete)
        return false;
    ZoneMap map;
    for (const InstrumentZone& zone : own.zones)
        map.mark(zone);

    bool cleared = false;
    for (int i = 1; i <= list.upperBound(); ++i) {
        if (i == position || !isSet(list[i].Checked))
            continue;
        const ZoneFile other = ReadZoneFile(InstrumentFilePath(library, list[i]));
        for (const InstrumentZone& zone : other.zones) {
            if (map.covers(zone)) {
                state.Project.setInstrumentChecked(i, false);
                cleared = true;
            }
        }
        // A file that cannot be read to its end ends the check here; what was cleared stays cleared.
        if (!other.complete)
            return cleared;
    }
    return cleared;
}

void InsertInstrument(BuilderState& state, const QString& path, bool standard)
{
    // The entry must be in the list before conflicts are resolved, and it wins: older check-marked
    // entries that share a note with it lose their mark.
    state.Project.insertInstrument(1, InstrumentEntry{path, kFlagTrue, toFlag(standard)});
    ResolveInstrumentConflicts(state, 1);
}

platform::Status LoadStandardInstruments(BuilderState& state)
{
    const QString folder = StandardInstrumentFolder(state.Settings.KT7Path);
    if (folder.isEmpty())
        return {};
    const QDir standard(folder);
    platform::Status refused;
    for (const QString& sub : sortedNames(standard.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))) {
        // The extension in any letter case, as the library's own file system sees it.
        QStringList names;
        for (const QString& name : QDir(standard.filePath(sub)).entryList(QDir::Files | QDir::Hidden)) {
            if (name.endsWith(QLatin1String(".zon"), Qt::CaseInsensitive))
                names << name;
        }
        for (const QString& name : sortedNames(names)) {
            const QString path = sub + QLatin1Char('/') + name;
            // The project keeps only the part below the standard folder; one it cannot hold would fail every save.
            if (const platform::Status fits = CheckAddedFileName(standard.filePath(path), path); !fits) {
                // Keeps the first refusal for the caller and carries on with the remaining files.
                if (refused.ok())
                    refused = fits;
                continue;
            }
            // Later names win: if a/x.zon and b/y.zon share a note, y ends up above x and x loses
            // its mark.
            InsertInstrument(state, path, true);
        }
    }
    return refused;
}

platform::Status ResetInstrumentList(BuilderState& state)
{
    // Emptied first, so without a library the result is an empty list and not the former one.
    state.Project.setInstrumentList({});
    return LoadStandardInstruments(state);
}
