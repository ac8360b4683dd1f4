/*
 * Keeps the open project's data in memory and reports changes to registered listeners. A mutator
 * first changes the fields, then calls tell with the kind of change; markModified and its
 * relatives set the two state flags and tell State. Sounds are numbered from 1, so 0 can stand for
 * no sound. Sounds sharing a label are tied together by SubLabel numbers and by their check marks,
 * which setLabel, releaseLabel and keepTheLabelsChosenSound maintain between them. A single record
 * is edited through SoundEdit, which reports when it is destroyed.
 */
#include "builder/document/ProjectDocument.h"

#include <QFile>
#include <algorithm>
#include <limits>
#include <utility>

// Copies only the data base, so the copy starts with no listeners and its own listener numbering.
ProjectDocument::ProjectDocument(const ProjectDocument& other) : ProjectDocumentData(other) {}

ProjectDocument& ProjectDocument::operator=(const ProjectDocument& other)
{
    if (this == &other)
        return *this;
    // Assigning the base alone leaves this object's listeners registered. Since any of the data
    // may now differ, they are told of the list, the settings and the state.
    ProjectDocumentData::operator=(other);
    tell(ProjectChange::SoundList);
    tell(ProjectChange::Settings);
    tell(ProjectChange::State);
    return *this;
}

int ProjectDocument::addListener(Listener listener)
{
    // Numbers start at 1 and are not reused after a removal, so an old number cannot remove a
    // later listener.
    m_listeners.emplace_back(++m_lastListener, std::move(listener));
    return m_lastListener;
}

void ProjectDocument::removeListener(int id)
{
    std::erase_if(m_listeners, [id](const auto& listener) { return listener.first == id; });
}

void ProjectDocument::tell(ProjectChange change, int index) const
{
    // The loop runs over the live vector, so a listener must not add or remove listeners while it
    // is being told.
    for (const auto& [id, listener] : m_listeners)
        listener(change, index);
}

void ProjectDocument::replace(const QString& path, ProjectRecords records)
{
    // Every field is in place before the first tell, so a listener never sees the new path with
    // the old sounds.
    m_path = path;
    m_build = std::move(records.Build);
    m_nextHandle = records.NextHandle;
    m_sounds = std::move(records.Sounds);
    m_instruments = std::move(records.Instruments);
    m_description = std::move(records.Description);
    m_modified = kFlagFalse;
    m_buildOutOfDate = kFlagTrue;
    tell(ProjectChange::SoundList);
    tell(ProjectChange::Settings);
    tell(ProjectChange::State);
}

void ProjectDocument::setProjectPath(const QString& path)
{
    m_path = path;
    tell(ProjectChange::State);
}

void ProjectDocument::moveTo(const QString& path, SoundArray& sounds)
{
    m_path = path;
    // The swap leaves the previous sounds in the caller's array. A second call with the old path
    // and that same array therefore restores the project.
    std::swap(m_sounds, sounds);
    tell(ProjectChange::SoundList);
    tell(ProjectChange::State);
}

void ProjectDocument::markModified()
{
    m_modified = kFlagTrue;
    m_buildOutOfDate = kFlagTrue;
    tell(ProjectChange::State);
}

void ProjectDocument::markSaved()
{
    m_modified = kFlagFalse;
    tell(ProjectChange::State);
}

void ProjectDocument::markUnsaved()
{
    m_modified = kFlagTrue;
    tell(ProjectChange::State);
}

void ProjectDocument::markBuilt()
{
    m_buildOutOfDate = kFlagFalse;
    tell(ProjectChange::State);
}

void ProjectDocument::markBuildOutOfDate()
{
    m_buildOutOfDate = kFlagTrue;
    tell(ProjectChange::State);
}

std::optional<qint32> ProjectDocument::takeNextHandle()
{
    // The largest qint16, 32767, means the handles are used up and is not given out. At 32766 the
    // call returns 32766 and moves the counter to 32767; the next call returns nothing.
    if (m_nextHandle == std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint32(m_nextHandle++);
}

int ProjectDocument::appendSound(SoundEntry sound)
{
    m_sounds.append(std::move(sound));
    tell(ProjectChange::SoundList);
    return m_sounds.upperBound();
}

int ProjectDocument::appendLabelledSound(SoundEntry sound, const QString& label)
{
    m_sounds.append(std::move(sound));
    const int index = m_sounds.upperBound();
    setLabel(index, label);
    // Must follow setLabel, because firstOfItsLabel compares the label stored in the record.
    m_sounds[index].Checked = firstOfItsLabel(index);
    markModified();
    tell(ProjectChange::SoundList);
    return index;
}

void ProjectDocument::insertLabelledSound(int index, SoundEntry sound)
{
    m_sounds.insert(index, std::move(sound));
    // The SubLabel the sound carried is recomputed for this list: with two other holders it
    // becomes 3, even when the sound is inserted before them.
    setLabel(index, m_sounds[index].LabelName);
    keepTheLabelsChosenSound(index);
    markModified();
    tell(ProjectChange::SoundList);
}

std::vector<int> ProjectDocument::checkSound(int index)
{
    std::vector<int> unchecked;
    m_sounds[index].Checked = kFlagTrue;
    for (int other = 1; other <= m_sounds.upperBound(); ++other) {
        if (other != index && m_sounds[other].LabelName == m_sounds[index].LabelName
            && isSet(m_sounds[other].Checked)) {
            m_sounds[other].Checked = kFlagFalse;
            unchecked.push_back(other);
        }
    }
    // Listeners are told only after all the check marks are settled, so none sees two sounds of
    // the label checked by this call.
    markModified();
    tell(ProjectChange::Sound, index);
    for (const int other : unchecked)
        tell(ProjectChange::Sound, other);
    return unchecked;
}

void ProjectDocument::noteHandleTaken(qint32 handle)
{
    // Taking handle 40 while the counter is 12 moves it to 41; a handle below the counter changes
    // nothing. The cap at 32767 keeps the value within qint16, and takeNextHandle then gives
    // nothing.
    if (handle >= m_nextHandle)
        m_nextHandle = qint16(std::min<qint32>(handle + 1, std::numeric_limits<qint16>::max()));
}

Flag ProjectDocument::firstOfItsLabel(int index) const
{
    const QString& label = m_sounds[index].LabelName;
    for (int i = 1; i < index; ++i)
        if (m_sounds[i].LabelName == label)
            return kFlagFalse;
    return kFlagTrue;
}

void ProjectDocument::removeSound(int index)
{
    const SoundEntry& sound = m_sounds[index];
    // The label is released before the removal, while index still names this sound and its label
    // can still be read.
    releaseLabel(index, sound.LabelName, sound.SubLabel);
    m_sounds.remove(index);
    markModified();
    tell(ProjectChange::SoundList);
}

ProjectDocument::LabelHolders ProjectDocument::labelHolders(const QString& label, int except) const
{
    LabelHolders holders;
    for (int i = 1; i <= m_sounds.upperBound(); ++i) {
        if (i != except && m_sounds[i].LabelName == label) {
            holders.first = holders.first == 0 ? i : holders.first;
            ++holders.count;
        }
    }
    return holders;
}

void ProjectDocument::setLabel(int index, const QString& text)
{
    const auto [others, first] = labelHolders(text, index);
    SoundEntry& sound = m_sounds[index];
    // A sole holder has no number until a second one arrives. It then becomes 1 and the newcomer
    // 2; a third gets 3 without touching the others.
    if (others == 1)
        m_sounds[first].SubLabel = 1;
    sound.LabelName = text;
    sound.SubLabel = qint16(others == 0 ? 0 : others + 1);
    tell(ProjectChange::SoundList);
}

void ProjectDocument::releaseLabel(int index, const QString& text, int subLabel)
{
    // Number 0 means the label was held alone, so no other holder needs renumbering.
    if (subLabel == 0)
        return;
    int remaining = 0;
    int last = 0;
    for (int i = 1; i <= m_sounds.upperBound(); ++i) {
        if (i == index || m_sounds[i].LabelName != text)
            continue;
        // Closes the gap: when number 2 of 1, 2, 3 leaves, 3 becomes 2. When one of only two
        // leaves, the survivor goes back to 0 below.
        if (m_sounds[i].SubLabel > subLabel)
            --m_sounds[i].SubLabel;
        ++remaining;
        last = i;
    }
    if (remaining == 1)
        m_sounds[last].SubLabel = 0;
    tell(ProjectChange::SoundList);
}

void ProjectDocument::relabelSound(int index, const QString& text)
{
    // The old label and number are copied first because setLabel overwrites both, and releaseLabel
    // needs them to renumber the sounds left behind.
    const QString oldLabel = m_sounds[index].LabelName;
    const int oldSubLabel = m_sounds[index].SubLabel;
    setLabel(index, text);
    releaseLabel(index, oldLabel, oldSubLabel);
    keepTheLabelsChosenSound(index);
    markModified();
    tell(ProjectChange::Sound, index);
}

void ProjectDocument::keepTheLabelsChosenSound(int index)
{
    SoundEntry& sound = m_sounds[index];
    // The opposite of checkSound: here the sound already checked wins and this one gives way. The
    // loop ends as soon as the mark is cleared.
    for (int other = 1; other <= m_sounds.upperBound() && isSet(sound.Checked); ++other)
        if (other != index && m_sounds[other].LabelName == sound.LabelName && isSet(m_sounds[other].Checked))
            sound.Checked = kFlagFalse;
}

void ProjectDocument::forgetEncoding(int index)
{
    SoundEntry& sound = m_sounds[index];
    // Files are deleted only for a current encoding, and empty names are skipped. The Version
    // grows in either case.
    if (isSet(sound.CmpCurrent))
        for (const QString& old : {sound.CmpName, sound.SimName, sound.LogName})
            if (!old.isEmpty())
                QFile::remove(old);
    sound.CmpCurrent = kFlagFalse;
    ++sound.Version;
    markModified();
    tell(ProjectChange::Sound, index);
}

void ProjectDocument::clearVisits()
{
    for (SoundEntry& sound : m_sounds)
        sound.Visited = kFlagFalse;
}

void ProjectDocument::removeMarkedSounds(const std::vector<bool>& marked)
{
    // With nothing marked, the project is neither modified nor reported as changed.
    if (std::find(marked.begin(), marked.end(), true) == marked.end())
        return;
    m_sounds.removeMarked(marked);
    markModified();
    tell(ProjectChange::SoundList);
}

void ProjectDocument::moveSound(int index, int to)
{
    markModified();
    if (to < 1 || to > m_sounds.upperBound())
        return;
    m_sounds.swap(index, to);
    tell(ProjectChange::SoundList);
}

void ProjectDocument::checkSounds(const std::vector<int>& indexes)
{
    // When two of the given sounds share a label, the later one stays checked, since each call
    // unchecks the others.
    for (const int index : indexes)
        checkSound(index);
    markModified();
}

void ProjectDocument::setSoundList(SoundArray sounds)
{
    m_sounds = std::move(sounds);
    tell(ProjectChange::SoundList);
}

void ProjectDocument::editSoundList(SoundArray sounds)
{
    m_sounds = std::move(sounds);
    markModified();
    tell(ProjectChange::SoundList);
}

// The edit points into the project's list, so it must end before sounds are inserted, removed,
// moved or replaced.
SoundEdit::SoundEdit(ProjectDocument& project, int index, bool marksModified)
    : m_project(project), m_index(index), m_marksModified(marksModified), m_sound(&project.m_sounds[index])
{
}

SoundEdit::SoundEdit(SoundEdit&& other) noexcept
    : m_project(other.m_project), m_index(other.m_index), m_marksModified(other.m_marksModified), m_sound(other.m_sound)
{
    // A null pointer tells the destructor that the edit was handed on, so the change is reported
    // once.
    other.m_sound = nullptr;
}

SoundEdit::~SoundEdit()
{
    if (!m_sound)
        return;
    if (m_marksModified)
        m_project.markModified();
    m_project.tell(ProjectChange::Sound, m_index);
}

void ProjectDocument::setInstrumentList(InstrumentArray instruments)
{
    m_instruments = std::move(instruments);
    tell(ProjectChange::Settings);
}

void ProjectDocument::setInstrumentChecked(int index, bool checked)
{
    m_instruments[index].Checked = toFlag(checked);
    tell(ProjectChange::Settings);
}

void ProjectDocument::insertInstrument(int index, InstrumentEntry instrument)
{
    m_instruments.insert(index, std::move(instrument));
    tell(ProjectChange::Settings);
}

void ProjectDocument::setBuild(const BuildSettings& build)
{
    m_build = build;
    tell(ProjectChange::Settings);
}

void ProjectDocument::editBuild(const BuildSettings& build)
{
    m_build = build;
    // Unlike markModified, this leaves the out-of-date flag as it was.
    markUnsaved();
    tell(ProjectChange::Settings);
}

void ProjectDocument::acceptInstrumentEdit()
{
    markModified();
    tell(ProjectChange::Settings);
}

void ProjectDocument::noteBuildEncoders(Flag useKzl, Flag useKzw)
{
    m_build.UseKZL = useKzl;
    m_build.UseKZW = useKzw;
    tell(ProjectChange::Settings);
}

void ProjectDocument::setProjectDescription(const QString& text)
{
    m_description = text;
    // An empty path means no project is open; the text is still stored and told, but nothing is
    // marked modified.
    if (hasProject())
        markModified();
    tell(ProjectChange::Settings);
}
