// The project file: whatever loads, saves; what it saves reloads to the same records and saves to the same
// bytes (a project opened from a colleague is not changed by opening and saving it twice).
#include "builder/document/ProjectFile.h"
#include "fuzz/FuzzSupport.h"

namespace {

const QString kProjectPath = QStringLiteral("/projects/voice/Fuzz.vtp");
const QString kVersion = QStringLiteral("Phonaset 4 (4.0.0) 2026 Vexmoor");

// Path and version text are the same on each call, so two results can differ only through the
// records.
QByteArray save(const ProjectRecords& records)
{
    const ProjectWriteResult written = WriteProjectFile(records.Build, records.Sounds, records.Instruments,
                                                        records.Description, kProjectPath, kVersion);
    if (!written)
        fuzz::Broken("a project that loaded cannot be saved", written.error());
    return *written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ProjectReadResult first = ReadProjectFile(fuzz::Bytes(data, size), kProjectPath, kVersion);
    // Bytes that are no project are an expected outcome; the property concerns only input that
    // loads.
    if (!first)
        return 0;
    const QByteArray saved = save(first->records);
    const ProjectReadResult again = ReadProjectFile(saved, kProjectPath, kVersion);
    if (!again)
        fuzz::Broken("a saved project does not load", again.error());
    // The records are compared as well as the bytes, because a loss in the first save would not
    // show in the bytes: the reloaded records already lack the text, so both saves would agree.
    if (again->records.Description != first->records.Description)
        fuzz::Broken("the description changed on saving", first->records.Description);
    if (again->records.Sounds.upperBound() != first->records.Sounds.upperBound()
        || again->records.Instruments.upperBound() != first->records.Instruments.upperBound())
        fuzz::Broken("the number of sounds or instruments changed on saving");
    // Runs from 1 up to and including upperBound; the bounds of both lists are compared first, so
    // that i is an index in each.
    for (int i = 1; i <= first->records.Sounds.upperBound(); ++i) {
        if (again->records.Sounds[i].Comment != first->records.Sounds[i].Comment
            || again->records.Sounds[i].LabelName != first->records.Sounds[i].LabelName)
            fuzz::Broken("a sound's label or comment changed on saving", first->records.Sounds[i].Comment);
    }
    // Covers what the comparisons above leave out, such as the Build records and the other fields
    // of a sound.
    if (save(again->records) != saved)
        fuzz::Broken("a saved project saves differently after reloading");
    return 0;
}
