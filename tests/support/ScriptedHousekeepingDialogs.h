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

    void showProgress(const QString& caption, const QString& label, int maximum) override
    {
        progress.append(QStringLiteral("show ") + caption + QStringLiteral(" / ") + label + QStringLiteral(" / ")
                        + QString::number(maximum));
        progressShown = true;
    }
    void setProgressLabel(const QString& label) override { progress.append(QStringLiteral("label ") + label); }
    void setProgressValue(int value) override { lastProgressValue = value; }
    void hideProgressBar() override { progress.append(QStringLiteral("hide bar")); }
    void closeProgress() override
    {
        progress.append(QStringLiteral("close"));
        progressShown = false;
    }

    QStringList waveErrorMessages;
    QStringList progress;
    bool progressShown = false;
    int lastProgressValue = 0;
    int unanswered = 0;

private:
    std::deque<WaveErrorChoice> m_waveErrors;
    std::deque<CopyWavesChoice> m_copyWaves;
};
