#pragma once

#include "builder/encoding/LipSyncDialogs.h"

#include <QPointer>
#include <QWidget>

class QDialog;
class QLabel;
class QPushButton;
class QtCompressDialogs;

// `frmLipSync`: a window without close box that stays up beside the main window while the demo runs.
class QtLipSyncDemoWindow : public LipSyncDemoWindow {
public:
    explicit QtLipSyncDemoWindow(QWidget* owner = nullptr) : m_owner(owner) {}
    ~QtLipSyncDemoWindow() override;

    void start(const QString& caption) override;
    void setText(const QString& text) override;
    Answer waitForAnswer() override;
    void dismiss() override;

    QDialog* window() const { return m_window; }

private:
    QPointer<QWidget> m_owner;
    QPointer<QDialog> m_window;
    QLabel* m_text = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_cancel = nullptr;
};

// The lip-sync dialogs as Qt shows them. The overwrite question stands over the batch's log window while
// that is open, else over the main window.
class QtLipSyncDialogs : public LipSyncDialogs {
public:
    explicit QtLipSyncDialogs(QtCompressDialogs& compress, QWidget* owner = nullptr)
        : m_compress(compress), m_owner(owner), m_demo(owner)
    {
    }

    OverwriteAnswer overwrite(const QString& text) override;
    LipSyncDemoWindow& demoWindow() override { return m_demo; }

private:
    QtCompressDialogs& m_compress;
    QPointer<QWidget> m_owner;
    QtLipSyncDemoWindow m_demo;
};
