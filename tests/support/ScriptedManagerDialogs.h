#pragma once

#include "manager/app/ManagerDialogs.h"

#include <deque>
#include <vector>

// The manager's dialogs answered from a script. Each run of the training dialog presses the next scripted
// button (the Phase button, or Cancel); a run with none left is cancelled and counted. The texts of every
// run and every About box are kept.
class ScriptedManagerDialogs : public ManagerDialogs {
public:
    enum class Press {
        Phase,
        Cancel
    };

    struct TrainingRun {
        int phase = 0;
        TrainingTexts texts;
        TrainingEnd end = TrainingEnd::Cancel;
        int result = 0;
    };

    void press(Press button) { m_presses.push_back(button); }

    TrainingEnd training(TrainingPhase& phase) override
    {
        TrainingRun run{phase.phase(), phase.texts()};
        Press button = Press::Cancel;
        if (m_presses.empty()) {
            ++unanswered;
        } else {
            button = m_presses.front();
            m_presses.pop_front();
        }
        run.end = button == Press::Phase ? phase.OnPhase() : phase.OnCancel();
        run.result = phase.result();
        trainingRuns.push_back(run);
        return run.end;
    }

    void about(const AboutInfo& info) override { aboutBoxes.push_back(info); }

    std::vector<TrainingRun> trainingRuns;
    std::vector<AboutInfo> aboutBoxes;
    int unanswered = 0;

private:
    std::deque<Press> m_presses;
};
