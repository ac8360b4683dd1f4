#pragma once

#include "builder/encoding/EncodingDialogs.h"

#include <QDialog>

class QButtonGroup;
class QPushButton;

// `frmVOEncoding`: bits per sample and looping of a voice-over sound.
class VoiceOverEncodingDialog : public QDialog {
    Q_OBJECT

public:
    explicit VoiceOverEncodingDialog(QWidget* parent = nullptr);

    // Caption, the "OK For All" button and the choices to show; the answer starts as Cancel.
    void load(const VoiceOverDialogInput& input);
    VoiceOverSettings values() const;
    EncodingAnswer answer() const { return m_answer; }

    void reject() override;

private:
    void answerWith(EncodingAnswer answer);

    QButtonGroup* m_bits = nullptr;
    QButtonGroup* m_loop = nullptr;
    QPushButton* m_okForAll = nullptr;
    EncodingAnswer m_answer = EncodingAnswer::Cancel;
};
