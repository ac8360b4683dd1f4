#pragma once

#include "builder/encoding/EncodingDialogs.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

// `frmCompressionInfo`: the compression method and encoder settings of one sound, or of the rest of a
// batch with "OK For All".
class CompressionInfoDialog : public QDialog {
    Q_OBJECT

public:
    explicit CompressionInfoDialog(QWidget* parent = nullptr);

    // Caption, the "OK For All" button and the values to show; the answer starts as Cancel.
    void load(const CompressionDialogInput& input);
    CompressionSettings values() const;
    EncodingAnswer answer() const { return m_answer; }

    // `cmdDefaults`: the recommended settings.
    void resetToDefaults();

    void reject() override;

private:
    void showValues(const CompressionSettings& values);
    // `UpdateCompressionDialog`: the enabling rules of the selected method.
    void updateEnabling();
    void answerWith(EncodingAnswer answer);

    QListWidget* m_methods = nullptr;
    QComboBox* m_dynRange = nullptr;
    QComboBox* m_preemphasis = nullptr;
    QComboBox* m_deemphasis = nullptr;
    QLabel* m_preemphasisTitle = nullptr;
    QLabel* m_deemphasisTitle = nullptr;
    QCheckBox* m_silence = nullptr;
    QCheckBox* m_ltp = nullptr;
    QPushButton* m_okForAll = nullptr;
    EncodingAnswer m_answer = EncodingAnswer::Cancel;
};
