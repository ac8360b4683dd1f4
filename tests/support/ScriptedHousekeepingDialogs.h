#pragma once

#include "builder/document/HousekeepingDialogs.h"

#include <QStringList>
#include <deque>

// The housekeeping dialogs answered from a script. A wave error with no scripted answer is answered Delete
// and counted; Copy Wave Files without an answer is cancelled and counted.
class ScriptedHousekeepingDialogs : public HousekeepingDialogs {
public:
    void answerWaveError(WaveErrorChoice choice) { m_waveErrors.push_back(choice); }
    // Copy Wave Files closed with OK and these values; without an answer it is cancelled.
    void answerCopyWaves(const CopyWavesChoice& choice) { m_copyWaves.push_back(choice); }

    WaveErrorChoice waveError(const QString& message) override
    {
        waveErrorMessages.append(message);
        if (m_waveErrors.empty()) {
            ++unanswered;
            return WaveErrorChoice::Delete;
        }
        const WaveErrorChoice choice = m_waveErrors.front();
        m_waveErrors.pop_front();
        return choice;
    }

    std::optional<CopyWavesChoice> copyWaves() override
    {
        if (m_copyWaves.empty()) {
            ++unanswered;
            return std::nullopt;
        }
        const CopyWavesChoice choice = m_copyWaves.front();
        m_copyWaves.pop_front();
        return choice;
    }

    platform::LongOperationMonitor& checkProgress() override { return m_progressWindow; }

    QStringList waveErrorMessages;
    QStringList progress;
    bool progressShown = false;
    int lastProgressValue = 0;
    int progressYields = 0;
    int unanswered = 0;

private:
    // Records the check's window as lines of `progress`: "show <caption> / <status> / <maximum>" for its
    // opening (its caption, first status line and range), "label <status>", "hide bar" when the amount of
    // work becomes unknown, "close".
    class ProgressWindow : public platform::LongOperationMonitor {
    public:
        explicit ProgressWindow(ScriptedHousekeepingDialogs& owner) : m_owner(owner) {}
        void start(const QString& caption) override
        {
            m_caption = caption;
            m_opening = true;
            m_owner.progressShown = true;
        }
        void appendLogLine(const QString& line) override
        {
            if (m_opening)
                m_status = line;
            else
                m_owner.progress.append(QStringLiteral("label ") + line);
        }
        void setProgress(int value, int maximum) override
        {
            if (m_opening) {
                m_owner.progress.append(QStringLiteral("show ") + m_caption + QStringLiteral(" / ") + m_status
                                        + QStringLiteral(" / ") + QString::number(maximum));
                m_opening = false;
            } else if (maximum == 0) {
                m_owner.progress.append(QStringLiteral("hide bar"));
            } else {
                m_owner.lastProgressValue = value;
            }
        }
        bool abortRequested() const override { return false; }
        void operationEnded() override {}
        void yield() override { ++m_owner.progressYields; }
        void setButton(const QString&) override {}
        bool buttonPressed() override { return false; }
        void waitForButton() override {}
        void dismiss() override
        {
            m_owner.progress.append(QStringLiteral("close"));
            m_owner.progressShown = false;
        }

    private:
        ScriptedHousekeepingDialogs& m_owner;
        QString m_caption;
        QString m_status;
        bool m_opening = false;
    };
    ProgressWindow m_progressWindow{*this};

    std::deque<WaveErrorChoice> m_waveErrors;
    std::deque<CopyWavesChoice> m_copyWaves;
};
