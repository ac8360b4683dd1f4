#pragma once

#include "manager/model/RecordGuard.h"

#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

class CVoiceModule;

// The image of the voice module's memory: its groups of commands, the built-in word sets and trigger
// word, and the optional sound table. The user-interface thread and two reader threads share it.
//
// Lock order: a group, then one of its entries, then the session's lock, then the image's own lock
// (total). Nothing takes a record lock while it holds the image lock. The user-interface thread only
// probes (busy flags, try-locks) when it redraws or enables commands, and takes full locks for the
// operations the user starts.

inline constexpr int kVoiceGroups = 22;
inline constexpr int kUserGroups = 17;  // 0-16: the ones the module keeps
inline constexpr int kMaxGroupCommands = 32;
inline constexpr int kMaxTotalCommands = 32;
inline constexpr int kTriggerGroup = 0;
inline constexpr int kPasswordGroup = 16;
inline constexpr int kFirstWordSetGroup = 17;
inline constexpr int kSoundTableGroup = 20;
inline constexpr int kBuiltinTriggerGroup = 21;
inline constexpr int kWordLists = 4;  // word sets 1-3, then the trigger word
inline constexpr int kWordListNames = 11;

class CVoiceCommand {
public:
    RecordGuard guard;
    std::atomic<bool> changed{false};
    std::atomic<bool> valid{false};
    QString label;  // module form
    std::atomic<int> trainings{0};
    int conflict;
    bool conflictFlag = false;

    CVoiceCommand();
    // Label, trainings, conflict and validity, not the guard.
    void copyContentFrom(const CVoiceCommand& other);
    void clear();
};

class CVoiceGroup {
public:
    RecordGuard guard;
    std::atomic<bool> changed{false};
    std::atomic<bool> read{false};
    std::atomic<bool> complete{false};
    std::atomic<int> count{0};
    // Counts the changes of the module's list of this group (insertions and removals), so a read that
    // overlapped one is known to have fetched another command's data.
    std::atomic<int> layout{0};
    std::array<CVoiceCommand, kMaxGroupCommands> entries;

    void LockRecord() { guard.lock(); }
    void UnlockRecord() { guard.unlock(); }
    std::optional<QString> GetEntryLabel(int k);

    // The caller holds the group's lock.
    void ClearGroup();
    void FillGroup(const QStringList& names, int n);
    void InsertEntry(int k);
    void RemoveEntryAt(int k);
    void ClearTraining(int k);

    // Probes: never wait; a busy record counts as "no".
    bool IsEntryValid(int k) const;
    int GetEntryTrainings(int k) const;
    bool HasTrainedEntry() const;
};

struct WordList {
    int count = 0;
    std::array<QString, kWordListNames> names;
};

// The names of word sets 1-3 and of the trigger word in one language of the built-in commands.
using BuiltinWords = std::array<QStringList, kWordLists>;

class CVoiceData {
public:
    RecordGuard guard;
    std::atomic<bool> changed{false};
    std::array<CVoiceGroup, kVoiceGroups> groups;
    std::atomic<bool> soundTablePresent{true};

    int total() const;
    WordList wordList(int list) const;

    void ResetModel(bool markRead);
    // Word sets 1-3 and the trigger word from a word-set menu; none leaves them empty.
    void LoadBuiltinWords(const std::optional<BuiltinWords>& words);

    // Module operations combined with the change of the image. Each takes the locks it needs.
    int ReadGroupCount(CVoiceModule& module, int g);
    bool ReadSoundTableGroup(CVoiceModule& module);
    enum class EntryRead {
        Done,
        Failed,   // the module exchange failed; the entry stays not valid
        Shifted,  // a command was inserted or removed meanwhile: nothing was stored, read again
    };
    EntryRead ReadCommandEntry(CVoiceModule& module, int g, int j);
    bool CreateEntry(CVoiceModule& module, int g, int k);
    bool RemoveEntry(CVoiceModule& module, int g, int k);
    bool EraseEntryTraining(CVoiceModule& module, int g, int k);
    int TrainEntry(CVoiceModule& module, int g, int k);
    bool RenameEntry(CVoiceModule& module, int g, int row, const QString& text);
    int TestGroup(CVoiceModule& module, int g);
    bool IsLabelUnique(int g, int row, const QString& text);

    // For the enabling of commands: probes only.
    bool CanAddCommand();
    bool IsEntryTrained(int g, int k) const;
    bool IsEntryRead(int g, int k) const;
    bool GroupHasTrained(int g) const;
    bool IsGroupFullyRead(int g) const;
    bool AreAllGroupsFullyRead() const;

private:
    void addToTotal(int delta);

    int m_total = 0;
    std::array<WordList, kWordLists> m_wordLists;
};

// The built-in names of one word-set menu (ids 300-305: English, Italian, Japanese, German, Spanish,
// French); none for another id.
std::optional<BuiltinWords> BuiltinWordSets(int menuId);
inline constexpr int kEnglishWordSets = 300;
// The word-set menu of a built-in language on a module of this version; none when the version has no
// such language.
std::optional<int> WordSetMenuFor(int versionId, int language);
// The built-in languages a module of this version offers (their menu texts); empty for an unknown one.
QStringList BuiltinLanguages(int versionId);
