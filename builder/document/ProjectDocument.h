#pragma once

#include "builder/document/ProjectFile.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

// What an edit of the project changed, for those who show it.
enum class ProjectChange {
    Sound,     // one sound's fields; `index` names it
    SoundList, // sounds were added, removed or moved, or the project was replaced
    Settings,  // the build options, instruments or description
    State,     // the project's path, or whether it is modified or out of date
};

class ProjectDocument;

// A change of one sound's record in progress; see ProjectDocument::editSound.
class SoundEdit {
public:
    SoundEdit(ProjectDocument& project, int index, bool marksModified);
    ~SoundEdit();
    // A moved edit is told once, by the handle it moved to.
    SoundEdit(SoundEdit&& other) noexcept;
    SoundEdit(const SoundEdit&) = delete;
    SoundEdit& operator=(const SoundEdit&) = delete;
    SoundEdit& operator=(SoundEdit&&) = delete;

    SoundEntry& operator*() const { return *m_sound; }
    SoundEntry* operator->() const { return m_sound; }

private:
    ProjectDocument& m_project;
    int m_index;
    bool m_marksModified;
    SoundEntry* m_sound;
};

// The data of the open project, which a copy of it takes whole.
struct ProjectDocumentData {
    SoundArray m_sounds;
    InstrumentArray m_instruments;
    BuildSettings m_build;
    QString m_description;
    QString m_path;
    Flag m_modified = kFlagFalse;
    Flag m_buildOutOfDate = kFlagTrue;
    qint16 m_nextHandle = 1;
};

// The open project: its sounds, instruments, build options, description and path, and whether it is saved
// and built. Its fields are private: it changes only through its methods, and each change is told to the
// listeners, but for the handle counter and `clearVisits`, which nothing shows. The user's edits (a sound's handle from `editSound`, an added, pasted, removed or sorted sound,
// a check mark, the build options, the description) mark the project modified themselves; `set…` and
// `note…` record what is no edit of the user's (a project opened, the files a build or check found).
class ProjectDocument : private ProjectDocumentData {
public:
    using Listener = std::function<void(ProjectChange change, int index)>;

    ProjectDocument() = default;
    // A copy is the project's data alone: the listeners stay with the original.
    ProjectDocument(const ProjectDocument& other);
    ProjectDocument& operator=(const ProjectDocument& other);

    // Called after every change (the list view listens); the number to stop listening with.
    int addListener(Listener listener);
    void removeListener(int id);

    const SoundArray& SoundList() const { return m_sounds; }
    const InstrumentArray& InstrumentList() const { return m_instruments; }
    const BuildSettings& Build() const { return m_build; }
    const QString& ProjectDescription() const { return m_description; }
    const QString& ProjectPath() const { return m_path; }
    Flag ProjectModified() const { return m_modified; }
    Flag BuildOutOfDate() const { return m_buildOutOfDate; }
    qint16 NextHandle() const { return m_nextHandle; }
    bool hasProject() const { return !m_path.isEmpty(); }

    // ---- The whole project
    // A project read from its file, or a new one: nothing in it is modified yet, and it is not built.
    void replace(const QString& path, ProjectRecords records);
    void setProjectPath(const QString& path);
    // Saved under `path`, the project takes `sounds` (its sounds as they stand there) and hands back the
    // ones it had, so a save that fails can move it back.
    void moveTo(const QString& path, SoundArray& sounds);

    // ---- Saved and built
    // Every edit of the project marks it unsaved and out of date together.
    void markModified();
    void markSaved();
    // A save that failed leaves the project unsaved.
    void markUnsaved();
    void markBuilt();
    void markBuildOutOfDate();

    // ---- Sounds
    // The next Handle, taken; nothing when every Handle is used.
    std::optional<qint32> takeNextHandle();
    // Appends a sound, or inserts it before `index`; the sound's number in the list.
    int appendSound(SoundEntry sound);
    // Inserts a sound before `index` under the label it carries (the project is modified); it stays checked only when no other sound of
    // its label is, so the label's sound already chosen for the build stays the chosen one.
    void insertLabelledSound(int index, SoundEntry sound);
    // Checks sound `index` for the build and unchecks the other sounds of its label; their numbers.
    std::vector<int> checkSound(int index);
    // A Handle a sound brought from another project: later sounds are not given it again.
    void noteHandleTaken(qint32 handle);
    // Appends a sound under `label`, checked when no sound before it holds that label; its number. The project
    // is modified.
    int appendLabelledSound(SoundEntry sound, const QString& label);
    // The sounds other than `except` that hold `label`: how many, and the first of them (0 when none).
    struct LabelHolders {
        int count = 0;
        int first = 0;
    };
    LabelHolders labelHolders(const QString& label, int except) const;
    // True when no sound before `index` holds its label.
    Flag firstOfItsLabel(int index) const;
    // Removes sound `index`, renumbering the others that share its label; the project is modified.
    void removeSound(int index);
    void removeMarkedSounds(const std::vector<bool>& marked);
    // The user's move of sound `index` to the neighbouring place `to`, whose sound takes its place. The
    // project is modified even by a move past either end, which leaves the list as it is, as the Move
    // commands have it.
    void moveSound(int index, int to);
    // The Check command's edit: checks each sound in turn (see checkSound). The project is modified even
    // when none is given, as the command marks it whatever is selected.
    void checkSounds(const std::vector<int>& indexes);
    // The list as it is to be, with nothing marked (as when no project is open).
    void setSoundList(SoundArray sounds);
    // The user's change of the whole list (a sort): the project is modified.
    void editSoundList(SoundArray sounds);
    // Gives sound `index` the label `text`: the first holder of a label has no number, and once two or more
    // hold it they are numbered from 1 in their order of labelling.
    void setLabel(int index, const QString& text);
    // The user's new label `text` for sound `index`: both labels are numbered anew, and the sound stays
    // checked only when no other sound of its new label is. The project is modified.
    void relabelSound(int index, const QString& text);
    // Sound `index` is encoded anew: its encoded, simulation and log files of a current encoding go, it is not
    // current, and its Version grows so the new files get new names.
    void forgetEncoding(int index);
    // Forgets which sounds a sentence's expansion has visited.
    void clearVisits();
    // An edit of sound `index`: the record is changed through the returned handle, and when the handle goes
    // the project is marked modified and the listeners are told.
    [[nodiscard]] SoundEdit editSound(int index) { return SoundEdit(*this, index, true); }
    // What the program learnt about a sound without it being the user's edit (a visit of the list, a file
    // found missing, the size the last build gave it): told, but the project is not marked modified.
    [[nodiscard]] SoundEdit noteSound(int index) { return SoundEdit(*this, index, false); }

    // ---- Instruments, build options and description
    // The instrument list is edited as a whole and marked modified when its editor closes with OK.
    void setInstrumentList(InstrumentArray instruments);
    void setInstrumentChecked(int index, bool checked);
    void insertInstrument(int index, InstrumentEntry instrument);
    void setBuild(const BuildSettings& build);
    // The user's change of the build options: the project is unsaved; the build is judged by its outputs.
    void editBuild(const BuildSettings& build);
    // The instrument editor closed with OK after the list changed.
    void acceptInstrumentEdit();
    // The build notes the encoders the sounds need; the project is not edited by that.
    void noteBuildEncoders(Flag useKzl, Flag useKzw);
    // Any change of the description box's text is an edit, even back to what was stored; the text shown
    // while no project is open is none.
    void setProjectDescription(const QString& text);

private:
    friend class SoundEdit;
    void tell(ProjectChange change, int index = 0) const;
    // Sound `index` gives up the label `text` it held as number `subLabel`: the holders after it move up,
    // and a label held by one sound alone loses its number.
    void releaseLabel(int index, const QString& text, int subLabel);
    // Unchecks sound `index` when another sound of its label is checked: the label's sound already chosen
    // for the build stays the chosen one.
    void keepTheLabelsChosenSound(int index);

    std::vector<std::pair<int, Listener>> m_listeners;
    int m_lastListener = 0;
};
