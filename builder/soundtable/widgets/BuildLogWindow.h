#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The log window "Build Project": the build's log in a bordered label and an OK button that appears when
// the build ends. It has no close box; the main window stays usable beside it.
class BuildLogWindow : public QDialog {
    Q_OBJECT
public:
    explicit BuildLogWindow(QWidget* owner = nullptr);

    void setLog(const QString& text);
    void appendLine(const QString& line);
    QString log() const;
    // Shows OK, focused, and runs the event loop until it is pressed.
    void waitForOk();

protected:
    // Escape presses OK once it is shown, and does nothing before.
    void reject() override;

private:
    QLabel* m_log = nullptr;
    QPushButton* m_ok = nullptr;
    bool m_okPressed = false;
};
