#pragma once

#include "builder/encoding/EncodingDialogs.h"

#include <QPointer>
#include <QWidget>

// The encoding dialogs as Qt shows them, modal over their owner (the main window). The values they keep
// between uses are kept by the logic and shown again with each request.
class QtEncodingDialogs : public EncodingDialogs {
public:
    explicit QtEncodingDialogs(QWidget* owner = nullptr) : m_owner(owner) {}

    CompressionDialogResult compressionInfo(const CompressionDialogInput& input) override;
    VoiceOverDialogResult voiceOverEncoding(const VoiceOverDialogInput& input) override;
    void editInstruments(InstrumentEditor& editor) override;

private:
    QPointer<QWidget> m_owner;
};
