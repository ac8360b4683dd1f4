#pragma once

#include "builder/document/SoundCommands.h"
#include "builder/encoding/EncodingDialogs.h"

// The compression and voice-over dialogs as the program keeps them: loaded once, hidden after each
// answer, showing the values of their last use the next time (also after Cancel).
class EncodingForms : public NewSoundEncoding {
public:
    explicit EncodingForms(EncodingDialogs& dialogs) : m_dialogs(dialogs) {}

    // `ResetCompressionDialog`: the recommended defaults.
    void ResetCompressionDialog() { compression = CompressionSettings{}; }

    // Shows a dialog with its kept values and keeps what the user left in it.
    EncodingAnswer askCompression(const QString& caption, bool showOkForAll);
    EncodingAnswer askVoiceOver(const QString& caption, bool showOkForAll);

    bool chooseEncoding(SoundEntry& sound, const QString& fileName, bool several, Flag& askEncoding) override;

    CompressionSettings compression;
    VoiceOverSettings voiceOver;

private:
    EncodingDialogs& m_dialogs;
};
