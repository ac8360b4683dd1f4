/*
 * Connects to the module and fills the image of its memory. ConnectModule prepares the link and
 * the image, then StartReaders sets two threads going: ReadAllGroups finds how many commands the
 * groups hold, and ReadGroupCommands fetches the commands themselves. The passes share the groups
 * with the user's own operations under each group's guard, and tell their position through the
 * notify window and the progress tracker. DisconnectModule ends both before the port closes.
 */
#include "manager/model/CProgramData.h"

#include "manager/session/UiThreadWait.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>

namespace {

constexpr int kModuleTimeoutSeconds = 5;
// Has to change along with kUserGroups, as ReadAllGroups advances once for the mask and once a
// group. The sound table takes no step.
constexpr int kGroupPassSteps = 18;  // the mask, then each user group
constexpr int kCommandPassSteps = kUserGroups;
constexpr std::chrono::milliseconds kYield{1};
constexpr char kWarningTitle[] = QT_TRANSLATE_NOOP("CProgramData", "Warning");
constexpr char kNoWordSets[] = QT_TRANSLATE_NOOP("CProgramData", "The module's built-in language %1 has no word sets "
                                                                 "for module version %2: word sets 1 to 3 and the "
                                                                 "built-in trigger word stay empty.");

// Removes a tracker range however a pass ends.
class RangeScope {
public:
    // The key belongs to one scope, so copying is ruled out: a copy would remove the same range a
    // second time.
    RangeScope(CProgressTracker& tracker, int size) : m_tracker(tracker), m_key(tracker.AddRange(size)) {}
    ~RangeScope() { m_tracker.RemoveRange(m_key); }
    RangeScope(const RangeScope&) = delete;
    RangeScope& operator=(const RangeScope&) = delete;
    void advance() { m_tracker.Advance(m_key, 1); }

private:
    CProgressTracker& m_tracker;
    std::uint32_t m_key;
};

// Tells the notify window that a reader's pass is over, however it ends.
class PassEnd {
public:
    explicit PassEnd(std::function<void()> end) : m_end(std::move(end)) {}
    ~PassEnd() { m_end(); }
    PassEnd(const PassEnd&) = delete;
    PassEnd& operator=(const PassEnd&) = delete;

private:
    std::function<void()> m_end;
};

}  // namespace

CProgramData::CProgramData(ModuleSettings& settings, platform::UserInterface& ui, const LinkTiming& timing)
    : m_ui(ui), m_voiceModule(settings, m_ui, &m_progressTracker, timing)
{
    // English names stand in until ConnectModule loads those of the module's own language.
    m_voiceData.LoadBuiltinWords(BuiltinWordSets(kEnglishWordSets));
}

bool CProgramData::CanStartModuleOperation() const { return !m_ui.anyOpen() && !uiThreadAwaitsWork(); }

// The passes read m_notify on the reader threads without a lock, so it has to be set while they
// are stopped.
void CProgramData::SetNotify(CProgramNotify* notify)
{
    m_notify = notify;
    m_groupReader.SetNotify(notify);
    m_commandReader.SetNotify(notify);
}

void CProgramData::postReading(CProgramNotify::Reader reader, int group)
{
    if (m_notify)
        m_notify->PostReading(reader, group);
}

CProgramData::~CProgramData()
{
    // Both threads stop before any member is destroyed, since their passes use the module, the
    // image and the tracker.
    m_groupReader.StopReader();
    m_commandReader.StopReader();
}

bool CProgramData::ConnectModule(int& versionId, int& language)
{
    if (!m_voiceModule.Connect())
        return false;
    versionId = -1;
    if (!m_voiceModule.EnterControlMode() || !m_voiceModule.ReadVersionId(versionId)) {
        m_voiceModule.ClosePort();
        return false;
    }
    m_voiceModule.SetTimeout(kModuleTimeoutSeconds);
    // Version 0 has no sound table; ReadAllGroups goes by this flag.
    m_voiceData.soundTablePresent = versionId > 0;
    m_voiceData.ResetModel(false);
    if (versionId >= 0) {
        // A language that cannot be read becomes 0, English, and is then set like any other, so
        // the word lists and the session use the same one.
        if (!m_voiceModule.LoadLanguage(language))
            language = 0;
        m_voiceModule.SetLanguage(language);
        const std::optional<int> menu = WordSetMenuFor(versionId, language);
        // Version 0 with language 4 has no menu but does have languages, so the lists are emptied
        // and the warning appears. Version 2 has no languages at all and passes silently.
        m_voiceData.LoadBuiltinWords(menu ? BuiltinWordSets(*menu) : std::nullopt);
        // The module takes any language, so nothing else would show that the lists stayed empty. A module
        // version without built-in languages has no word sets to show, which is no fault.
        if (!menu && !BuiltinLanguages(versionId).isEmpty())
            m_ui.message(QCoreApplication::translate("CProgramData", kWarningTitle),
                         QCoreApplication::translate("CProgramData", kNoWordSets).arg(language).arg(versionId),
                         platform::MessageIcon::Exclamation);
    }
    return true;
}

void CProgramData::StartReaders(int firstGroup)
{
    m_groupReader.StartReader();
    m_commandReader.StartReader();
    m_groupReader.RequestGroupRead();
    if (firstGroup >= 0)
        m_commandReader.RequestCommandRead(firstGroup);
}

void CProgramData::DisconnectModule(bool moduleGone)
{
    // The readers use the same link, so they must have finished before the module is told to leave
    // control mode and the port is closed.
    m_groupReader.StopReader();
    m_commandReader.StopReader();
    if (!moduleGone)
        m_voiceModule.LeaveControlMode();
    m_voiceModule.ClosePort();
}

void CProgramData::ReadAllGroups(const std::function<bool()>& keepWorking)
{
    using Reader = CProgramNotify::Reader;
    // Declared ahead of the range, so it is destroyed after it: the end, told as group -1, is
    // posted once the progress range is gone, and also when the mask cannot be read.
    const PassEnd end([this] { postReading(Reader::Groups, -1); });
    std::uint32_t mask = 0;
    if (!m_voiceModule.ReadGroupMask(mask) || !keepWorking())
        return;
    RangeScope range(m_progressTracker, kGroupPassSteps);
    range.advance();
    // A failed exchange ends the pass: a module that stopped answering shows one error, not one a group.
    if (m_voiceData.soundTablePresent) {
        postReading(Reader::Groups, kSoundTableGroup);
        if (!m_voiceData.ReadSoundTableGroup(m_voiceModule))
            return;
    }
    for (int g = 0; g < kUserGroups; ++g) {
        if (!keepWorking())
            return;
        range.advance();
        // Bit g stands for group g: a mask of 5 has the counts of groups 0 and 2 read, and the
        // others are taken as empty without an exchange.
        if (mask & (1u << g)) {
            postReading(Reader::Groups, g);
            if (m_voiceData.ReadGroupCount(m_voiceModule, g) < 0)
                return;
            continue;
        }
        // The mask was read before this point: a group already read may have gained a command since.
        CVoiceGroup& group = m_voiceData.groups[g];
        RecordLock lock(group.guard);
        if (!group.read) {
            group.count = 0;
            group.changed = true;
            group.read = true;
        }
    }
}

void CProgramData::ReadGroupCommands(int first, const std::function<bool()>& keepWorking)
{
    const PassEnd end([this] { postReading(CProgramNotify::Reader::Commands, -1); });
    RangeScope range(m_progressTracker, kCommandPassSteps);
    // A start outside the groups becomes 0. From 3 the pass visits 3 to the last group, then wraps
    // round to 0, 1 and 2.
    int g = (first >= 0 && first < kUserGroups) ? first : 0;
    for (int step = 0; step < kUserGroups; ++step, g = (g + 1) % kUserGroups) {
        if (!keepWorking())
            return;
        CVoiceGroup& group = m_voiceData.groups[g];
        if (group.complete)
            continue;
        range.advance();
        postReading(CProgramNotify::Reader::Commands, g);
        const int count = m_voiceData.ReadGroupCount(m_voiceModule, g);
        if (count < 0)
            return;
        RangeScope commands(m_progressTracker, count);
        for (int j = 0;;) {
            int known = -1;
            {
                // The count is looked up anew for each entry, because the user may add or erase
                // commands between two reads. If it fell from 5 to 3, the loop ends at j = 3; if
                // the group is no longer marked as read, known stays -1 and the loop ends at once.
                // The lock is released before the exchange starts.
                RecordLock lock(group.guard);
                if (group.read)
                    known = group.count;
            }
            if (j >= known || !keepWorking())
                break;
            const CVoiceData::EntryRead read = m_voiceData.ReadCommandEntry(m_voiceModule, g, j);
            if (read == CVoiceData::EntryRead::Failed)
                return;
            // The user's own operations on this group go before the next read.
            while (group.guard.hasWaiters())
                std::this_thread::sleep_for(kYield);
            // The index stays, so the same position is read again against a fresh count; moving on
            // would leave it unread.
            if (read == CVoiceData::EntryRead::Shifted)
                continue;
            commands.advance();
            ++j;
        }
    }
}
