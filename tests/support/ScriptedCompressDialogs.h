#pragma once

#include "builder/encoding/CompressBatch.h"
#include "builder/encoding/CompressDialogs.h"
#include "support/RecordingLongOperation.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

// The batch log window without a window: it keeps the log as the window shows it (lines ending in CR LF,
// pruned at each progress step), writes down every call, and answers the abort checks from a flag the test
// (or `onLog`) sets.
class ScriptedCompressWindow : public platform::LongOperationMonitor {
public:
    QStringList events;      // "open <caption>", "batchEnded", "waitForOk", "close"
    QString log;             // the text last shown
    QStringList shownLogs;   // every text shown, in order
    QStringList errorLines;  // the lines reported as failures, also in the log
    bool abort = false;      // what abortRequested() answers
    int abortChecks = 0;
    int yields = 0;
    // Called with each text shown, so a test can press Abort at a given line.
    std::function<void(const QString& text)> onLog;

    void start(const QString& caption) override
    {
        log.clear();
        events << QStringLiteral("open ") + caption;
    }
    void appendLogLine(const QString& line) override { show(log + line + QStringLiteral("\r\n")); }
    void appendErrorLine(const QString& line) override
    {
        errorLines << line;
        appendLogLine(line);
    }
    void setProgress(int, int) override
    {
        const QString pruned = PrunedLog(log);
        if (pruned.size() != log.size())
            show(pruned);
    }
    bool abortRequested() const override
    {
        ++const_cast<ScriptedCompressWindow*>(this)->abortChecks;
        return abort;
    }
    void operationEnded() override { events << QStringLiteral("batchEnded"); }
    void yield() override { ++yields; }
    void setButton(const QString&) override {}
    bool buttonPressed() override { return false; }
    void waitForButton() override { events << QStringLiteral("waitForOk"); }
    void dismiss() override { events << QStringLiteral("close"); }

    // The log's lines without their line ends.
    QStringList lines() const
    {
        QStringList result = log.split(QStringLiteral("\r\n"));
        if (!result.isEmpty() && result.last().isEmpty())
            result.removeLast();
        return result;
    }

private:
    void show(const QString& text)
    {
        log = text;
        shownLogs << text;
        if (onLog)
            onLog(text);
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
    platform::LongOperationMonitor& compressWindow() override { return window; }
    platform::LongOperationMonitor& resimulationWindow() override { return resimulation; }

    ScriptedCompressWindow window;
    std::vector<VolumeDialogInput> volumeRequests;
    QStringList statisticsTexts;
    platform::RecordingLongOperation resimulation;
    int unanswered = 0;

private:
    std::deque<VolumeDialogResult> m_volumes;
};
