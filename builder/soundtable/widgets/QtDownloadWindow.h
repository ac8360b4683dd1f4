#pragma once

#include "builder/soundtable/DownloadWindow.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

// The "Download Project" window: a bordered log, a progress bar and one button, modeless over its owner.
class QtDownloadWindow : public DownloadWindow {
public:
    explicit QtDownloadWindow(QWidget* owner = nullptr);
    ~QtDownloadWindow() override;

    // The window it shows over, when it did not exist yet at construction.
    void setOwner(QWidget* owner);

    void open(const QString& firstLine) override;
    void appendLine(const QString& line) override;
    void setProgress(int percent) override;
    void setButton(const QString& caption) override;
    bool buttonPressed() override { return m_pressed; }
    void waitForButton() override;
    void close() override;

    QDialog* dialog() const { return m_dialog; }

private:
    QPointer<QDialog> m_dialog;
    QLabel* m_log;
    QProgressBar* m_progress;
    QPushButton* m_button;
    bool m_pressed = false;
};
