#pragma once

#include "builder/document/BuilderState.h"
#include "builder/encoding/SpeechEncoding.h"
#include "platform/LongOperation.h"

#include <QString>
#include <functional>

class BuilderView;

// The batch log window `frmCompress` as a batch sees it. The window's abort button sets the flag that
// abortRequested() reports; Escape presses it.
class CompressLogWindow {
public:
    virtual ~CompressLogWindow() = default;

    // Loads the window with an empty log in red and shows it without blocking, owned by the main window.
    virtual void open(const QString& caption) = 0;
    // The whole log, lines ending in CR LF; the newest line is made visible and the box repainted at once.
    virtual void showLog(const QString& text) = 0;
    virtual bool abortRequested() const = 0;
    // The batch is done: the log turns green, OK is enabled and the abort button disabled.
    virtual void batchEnded() = 0;
    // Yields to the event loop until the user pressed OK.
    virtual void waitForOk() = 0;
    // Unloads the window.
    virtual void close() = 0;
};

inline const QString kCompressCaption = QStringLiteral("Compressing");
inline const QString kPrunedMark = QStringLiteral("[HISTORY PRUNED]");

// A log longer than 8192 characters keeps only what follows the first line break at or after character
// 4096, behind the pruned mark; any other log is returned as it is.
QString PrunedLog(const QString& text);

// The log of one batch: `AppendLogLine` adds a line and the window shows the whole text.
class CompressLog : public platform::LongOperationMonitor {
public:
    explicit CompressLog(CompressLogWindow& window) : m_window(window) {}

    void setProgress(int, int) override {}
    void appendLogLine(const QString& line) override;
    bool abortRequested() const override { return m_window.abortRequested(); }
    void operationEnded() override { m_window.batchEnded(); }

    // Applies the pruning rule; called after each sound a batch takes.
    void prune();
    const QString& text() const { return m_text; }

private:
    CompressLogWindow& m_window;
    QString m_text;
};

// Selection bits of `CompressSounds`: a sound is taken only when every set bit's condition holds.
enum CompressFlag {
    CompressSelectedRows = 1,  // its list row is selected
    CompressNotCurrent = 2,    // it is not current
    CompressMarkedRows = 4,    // its list row carries a mark
    CompressCheckMarked = 8,   // it is check-marked
};

// Encoders of the other sound types, provided by their subsystem; a sound without one is passed over.
using SoundEncoder = std::function<void(EncodingContext& context, int index)>;

struct CompressBatchContext {
    BuilderState& state;
    BuilderView& view;
    CompressLogWindow& window;
    QString binFolder;
    SoundEncoder encodeMidiSound;
    SoundEncoder encodeVoiceOverSound;
};

// Encodes every sound that the flags select, in list order, in the log window; waits for the user's OK
// at the end unless the user aborted. Returns the number of sounds that ended up encoded.
int CompressSounds(CompressBatchContext& context, int flags);

// The statistics of the current sounds among the selected rows or the check-marked sounds, as the
// statistics window shows them.
enum class StatisticsOf {
    Selected,
    CheckMarked
};
QString StatisticsText(const BuilderState& state, const BuilderView& view, StatisticsOf which);
inline const QString kStatisticsCaption = QStringLiteral("Compressed Sounds Information");
