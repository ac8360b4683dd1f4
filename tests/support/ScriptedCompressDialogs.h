#pragma once

#include "builder/encoding/CompressBatch.h"
#include "builder/encoding/CompressDialogs.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

// The batch log window without a window: it keeps the log it was shown, writes down every call, and
// answers the abort checks from a flag the test (or `onLog`) sets.
class ScriptedCompressWindow : public CompressLogWindow {
public:
    QStringList events;     // "open <caption>", "batchEnded", "waitForOk", "close"
    QString log;            // the text last shown
    QStringList shownLogs;  // every text shown, in order
    bool abort = false;     // what abortRequested() answers
    int abortChecks = 0;
    // Called with each text shown, so a test can press Abort at a given line.
    std::function<void(const QString& text)> onLog;

    void open(const QString& caption) override
    {
        log.clear();
        events << QStringLiteral("open ") + caption;
    }
    void showLog(const QString& text) override
    {
        log = text;
        shownLogs << text;
        if (onLog)
            onLog(text);
    }
    bool abortRequested() const override
    {
        ++const_cast<ScriptedCompressWindow*>(this)->abortChecks;
        return abort;
    }
    void batchEnded() override { events << QStringLiteral("batchEnded"); }
    void waitForOk() override { events << QStringLiteral("waitForOk"); }
    void close() override { events << QStringLiteral("close"); }

    // The log's lines without their line ends.
    QStringList lines() const
    {
        QStringList result = log.split(QStringLiteral("\r\n"));
        if (!result.isEmpty() && result.last().isEmpty())
            result.removeLast();
        return result;
    }
};

// The encoding dialogs answered from a script. A volume prompt with no scripted answer is cancelled and
// counted. Every request is kept as it was made.
class ScriptedCompressDialogs : public CompressDialogs {
public:
    void answerVolume(VolumeAnswer answer, int volume) { m_volumes.push_back({answer, volume}); }

    VolumeDialogResult volume(const VolumeDialogInput& input) override
    {
        volumeRequests.push_back(input);
        if (m_volumes.empty()) {
            ++unanswered;
            return {VolumeAnswer::False, input.volume};
        }
        const VolumeDialogResult result = m_volumes.front();
        m_volumes.pop_front();
        return result;
    }
    void statistics(const QString& text) override { statisticsTexts << text; }
    CompressLogWindow& compressWindow() override { return window; }
    void showResimulation(const QString& line) override { resimulationLines << line; }
    void closeResimulation() override { ++resimulationCloses; }

    ScriptedCompressWindow window;
    std::vector<VolumeDialogInput> volumeRequests;
    QStringList statisticsTexts;
    QStringList resimulationLines;
    int resimulationCloses = 0;
    int unanswered = 0;

private:
    std::deque<VolumeDialogResult> m_volumes;
};
