#pragma once

#include "builder/window/settings/BuilderSettings.h"

#include <QString>

// The window's own modal dialogs, as logic sees them: plain values in, the values and the closing button
// out. The Qt implementation is in builder/window/widgets; tests answer them from a script.

enum class DialogButton {
    Ok,
    Cancel
};

struct OptionsDialogInput {
    OptionsValues values;   // with the device of every port number
    QString programFolder;  // where the editor's file dialog starts
    QString registryFile;   // where Find looks up the chip-library folder
};

struct OptionsDialogResult {
    DialogButton button = DialogButton::Cancel;
    OptionsValues values;  // as the dialog closed; taken only for Ok
};

class WindowDialogs {
public:
    virtual ~WindowDialogs() = default;

    // The Options dialog, modal over the main window. Its path checks and their error boxes happen inside.
    virtual OptionsDialogResult options(const OptionsDialogInput& input) = 0;
    // The About box, modal over the main window.
    virtual void about() = 0;
};

// The Options dialog's caption, also the title of its error boxes.
inline const QString kOptionsTitle = QStringLiteral("Options");
