#pragma once

#include <QDialog>

class QColor;
class QPlainTextEdit;
class QPushButton;

// `frmCompress`: the log of an encoding batch, its abort button and, once the batch is done, its OK
// button. Its state is "Active" while the batch runs, "Cancel" after the abort button, "OK" after OK.
class CompressWindow : public QDialog {
    Q_OBJECT

public:
    explicit CompressWindow(QWidget* parent = nullptr);

    void showLog(const QString& text);
    QString state() const { return m_state; }
    bool abortRequested() const { return m_abortRequested; }
    void batchEnded();
    // Runs the event loop until OK is pressed.
    void waitForOk();

    QPlainTextEdit* logBox() const { return m_log; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* abortButton() const { return m_abort; }

    // Escape presses the abort button; the window never closes itself.
    void reject() override;

Q_SIGNALS:
    void okPressed();

private:
    void setTextColour(const QColor& colour);

    QPlainTextEdit* m_log;
    QPushButton* m_ok;
    QPushButton* m_abort;
    QString m_state = QStringLiteral("Active");
    bool m_abortRequested = false;
};
