#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <vector>

// The records of a builder project: sounds, instruments and build options, as the project file holds them.

// Flags are 16-bit whole numbers, true = -1; a flag read from a file or a check box may also hold 1, so
// every test is "not zero".
using Flag = qint16;
constexpr Flag kFlagTrue = -1;
constexpr Flag kFlagFalse = 0;
inline bool isSet(Flag flag) { return flag != 0; }
inline Flag toFlag(bool value) { return value ? kFlagTrue : kFlagFalse; }

enum SoundType : qint16 {
    SoundSpeech = 0,
    SoundSentence = 1,
    SoundMidi = 2,
    SoundVoiceOver = 3,
};

struct SoundEntry {
    qint32 Handle = 0;
    qint32 Version = 0;
    qint16 Type = SoundSpeech;
    Flag Visited = kFlagFalse;
    QString SrcName;
    QDateTime SrcDateTime;
    qint32 SrcSampleRate = 0;
    qint32 SrcSize = 0;
    Flag Checked = kFlagFalse;
    QString LabelName;
    qint16 SubLabel = 0;
    Flag CmpCurrent = kFlagFalse;
    QString SimName;
    QString CmpName;
    QString SyncName;
    QString LogName;
    float CmpSeconds = 0;
    qint32 CmpSize = 0;
    float CmpBPS = 0;
    QString CmpType;
    qint16 CmpRate = 0;
    qint16 Volume = 0;
    qint16 DynRangeCmp = 0;
    Flag SilThresholding = kFlagFalse;
    Flag LTPEnable = kFlagFalse;
    qint16 Preemphasis = 0;
    qint16 Deemphasis = 0;
    QString Comment;
    qint32 BuildSize = 0;
};

struct InstrumentEntry {
    QString Path;
    Flag Checked = kFlagFalse;
    Flag Standard = kFlagFalse;
};

// A growable list whose items are numbered from 1; element 0 exists but holds no item, so an upper bound
// of 0 means "empty" and index 0 reads as an empty record.
template <typename T> class NumberedList {
public:
    NumberedList() : m_items(1) {}

    int upperBound() const { return int(m_items.size()) - 1; }
    bool isEmpty() const { return upperBound() == 0; }

    T& operator[](int index) { return m_items.at(std::size_t(index)); }
    const T& operator[](int index) const { return m_items.at(std::size_t(index)); }

    void clear() { m_items.assign(1, T{}); }
    // Sets the upper bound, keeping the items below it.
    void resize(int upperBound) { m_items.resize(std::size_t(upperBound) + 1); }
    void append(const T& item) { m_items.push_back(item); }
    void append(T&& item) { m_items.push_back(std::move(item)); }
    // Inserts before item `index` (1 .. upperBound + 1), moving the later items down.
    void insert(int index, const T& item) { m_items.insert(m_items.begin() + index, item); }
    // Removes item `index`, moving the later items up.
    void remove(int index) { m_items.erase(m_items.begin() + index); }
    // Removes every item whose index `marked` holds true, in one pass; the rest keep their order.
    void removeMarked(const std::vector<bool>& marked)
    {
        std::size_t kept = 1;
        for (std::size_t i = 1; i < m_items.size(); ++i)
            if (i >= marked.size() || !marked[i]) {
                if (kept != i)
                    m_items[kept] = std::move(m_items[i]);
                ++kept;
            }
        m_items.resize(kept);
    }
    void swap(int first, int second) { std::swap(m_items.at(first), m_items.at(second)); }

    // The items 1 .. upperBound, for range-for.
    auto begin() { return m_items.begin() + 1; }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin() + 1; }
    auto end() const { return m_items.end(); }

private:
    std::vector<T> m_items;
};

using SoundArray = NumberedList<SoundEntry>;
using InstrumentArray = NumberedList<InstrumentEntry>;

struct BuildSettings {
    Flag BinaryOutput = kFlagFalse;
    Flag SizePrefix = kFlagFalse;
    Flag PointerTable = kFlagFalse;
    Flag TopDown = kFlagFalse;
    QString LinkAddressBottom = QStringLiteral("0");
    QString LinkAddressTop = QStringLiteral("1ffffh");
    Flag DeleteKZBFiles = kFlagTrue;
    QString AddressSpace = QStringLiteral("CONST");
    Flag DataRSEG = kFlagFalse;
    Flag IncludeReserve = kFlagFalse;
    qint32 NumReserve = 1;
    Flag IncludeTemplates = kFlagFalse;
    qint32 NumTemplates = 31;
    Flag IncludeMessaging = kFlagFalse;
    qint32 AlignSize = 1;
    Flag UseKZL = kFlagFalse;
    Flag UseKZW = kFlagFalse;
    Flag IncludeSync = kFlagFalse;
};

// What a project file holds.
struct ProjectRecords {
    BuildSettings Build;
    SoundArray Sounds;
    InstrumentArray Instruments;
    QString Description;
    qint16 NextHandle = 1;
};
