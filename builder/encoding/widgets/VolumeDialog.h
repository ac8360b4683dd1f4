#pragma once

#include "builder/encoding/CompressDialogs.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QScrollBar;

// `frmVolume`: the playback volume of one sound, typed or set with the scroll bar, 0 to 200 percent.
class VolumeDialog : public QDialog {
    Q_OBJECT

public:
    explicit VolumeDialog(const VolumeDialogInput& input, QWidget* parent = nullptr);

    // The answer of the button that closed it; None when the close box did.
    VolumeAnswer answer() const { return m_answer; }
    int volume() const;

    QLineEdit* volumeText() const { return m_text; }
    QScrollBar* volumeBar() const { return m_bar; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void answerWith(VolumeAnswer answer);
    // The typed text becomes the scroll bar's value.
    void takeTypedVolume();

    QLineEdit* m_text;
    QScrollBar* m_bar;
    QPushButton* m_ok;
    QPushButton* m_okForAll;
    QPushButton* m_cancel;
    VolumeAnswer m_answer = VolumeAnswer::None;
};
