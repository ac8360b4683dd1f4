#pragma once

#include "builder/document/HousekeepingDialogs.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;

// The housekeeping dialogs as Qt shows them, modal over their owner (the main window, once it exists).
class QtHousekeepingDialogs : public HousekeepingDialogs {
public:
    QtHousekeepingDialogs() = default;
    ~QtHousekeepingDialogs() override;

    void setOwner(QWidget* owner) { m_owner = owner; }

    WaveErrorChoice waveError(const QString& message) override;
    std::optional<CopyWavesChoice> copyWaves() override;

    void showProgress(const QString& caption, const QString& label, int maximum) override;
    void setProgressLabel(const QString& label) override;
    void setProgressValue(int value) override;
    void hideProgressBar() override;
    void closeProgress() override;

private:
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_progress;
    QLabel* m_progressLabel = nullptr;
    QProgressBar* m_progressBar = nullptr;
};
