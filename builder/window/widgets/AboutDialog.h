#pragma once

#include <QDialog>

// The About box: a borderless white panel with the program's release and its legal and trademark
// notices. A click on the button, a picture, a label or the panel closes it.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* owner = nullptr);

    // "Phonaset 4 (release: major.minor.revision)".
    static QString ReleaseText(int major, int minor, int revision);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The command About: shows the box modally over the main window.
void ShowAboutDialog(QWidget* owner);
