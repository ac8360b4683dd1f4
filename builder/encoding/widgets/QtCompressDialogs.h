#pragma once

#include "builder/encoding/CompressBatch.h"
#include "builder/encoding/CompressDialogs.h"
#include "builder/encoding/widgets/CompressWindow.h"

#include <QPointer>
#include <QWidget>

class QLabel;

// The batch log window as Qt shows it: made when a batch opens it, destroyed when the batch closes it.
class QtCompressLogWindow : public CompressLogWindow {
public:
    void setOwner(QWidget* owner) { m_owner = owner; }

    void open(const QString& caption) override;
    void showLog(const QString& text) override;
    bool abortRequested() const override;
    void batchEnded() override;
    void waitForOk() override;
    void close() override;

    // The window while a batch has it open, else null.
    CompressWindow* window() const { return m_window; }

private:
    QPointer<QWidget> m_owner;
    QPointer<CompressWindow> m_window;
};

// The encoding dialogs as Qt shows them, modal over their owner (the main window, once it exists).
class QtCompressDialogs : public CompressDialogs {
public:
    void setOwner(QWidget* owner);

    VolumeDialogResult volume(const VolumeDialogInput& input) override;
    void statistics(const QString& text) override;
    CompressLogWindow& compressWindow() override { return m_compress; }
    void showResimulation(const QString& line) override;
    void closeResimulation() override;

private:
    QPointer<QWidget> m_owner;
    QtCompressLogWindow m_compress;
    QPointer<QDialog> m_resimulation;
    QLabel* m_resimulationLine = nullptr;
};
