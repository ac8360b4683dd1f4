/*
 * Runs each encoding dialog modally on the stack and reads its result before it is destroyed.
 * Compression and voice-over values are returned even after a cancel, so callers check the answer
 * first; the instrument editor is changed in place.
 */
#include "builder/encoding/widgets/QtEncodingDialogs.h"

#include "builder/encoding/widgets/CompressionInfoDialog.h"
#include "builder/encoding/widgets/InstrumentEditorDialog.h"
#include "builder/encoding/widgets/VoiceOverEncodingDialog.h"

CompressionDialogResult QtEncodingDialogs::compressionInfo(const CompressionDialogInput& input)
{
    CompressionInfoDialog dialog(m_owner);
    dialog.load(input);
    dialog.exec();
    return {dialog.answer(), dialog.values()};
}

VoiceOverDialogResult QtEncodingDialogs::voiceOverEncoding(const VoiceOverDialogInput& input)
{
    VoiceOverEncodingDialog dialog(m_owner);
    dialog.load(input);
    dialog.exec();
    return {dialog.answer(), dialog.values()};
}

void QtEncodingDialogs::editInstruments(InstrumentEditor& editor)
{
    InstrumentEditorDialog dialog(editor, m_owner);
    dialog.exec();
}
