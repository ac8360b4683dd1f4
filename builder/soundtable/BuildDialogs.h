#pragma once

#include "platform/LongOperation.h"

#include <QString>

// The Build command's windows, as logic sees them: the Build Options dialog (plain values in, the values and
// the closing button out) and the log window the build writes to while it runs. The Qt implementation is in
// builder/soundtable/widgets; tests answer from a script.

// What the Build Options dialog shows: one field per control.
struct BuildOptionsValues {
    bool binary = false;        // optBinary chosen, else optLinkable
    bool constSpace = true;     // optConst chosen, else optOther
    int otherSpace = 0;         // cbxOther: 0 "DATA", 1 "NDATA", 2 "FDATA"
    bool topDown = false;       // optTopDown chosen, else optBottomUp
    QString addressBottom;      // txtAddress1
    QString addressTop;         // txtAddress2
    bool relocatable = false;   // optRelocatable chosen, else optAbsolute
    bool reserve = false;       // chkReserve
    QString reservePages;       // txtReserve
    bool templates = false;     // chkTemplates
    QString templatePages;      // txtTemplates
    bool messaging = false;     // chkMessaging
    QString alignSize;          // txtAlign
    bool pointerTable = false;  // chkPointerTable
    bool deleteOld = false;     // chkDeleteOld
    bool sizePrefix = false;    // chkPrefix
    bool sync = false;          // chkSync

    bool operator==(const BuildOptionsValues&) const = default;
};

struct BuildOptionsInput {
    BuildOptionsValues values;
    QString binaryText;  // the text of Label1 beside optBinary
};

enum class BuildDialogButton {
    Ok,
    Cancel
};

struct BuildOptionsResult {
    BuildDialogButton button = BuildDialogButton::Cancel;
    BuildOptionsValues values;  // as the dialog closed; taken only for Ok
};

class BuildDialogs {
public:
    virtual ~BuildDialogs() = default;

    // The Build Options dialog, modal over the main window. Its address check and its warning box happen
    // inside; the Help button shows its help window.
    virtual BuildOptionsResult buildOptions(const BuildOptionsInput& input) = 0;

    // The log window "Build Project", shown without blocking the main window; its OK button shows only
    // while the build waits for it.
    virtual platform::LongOperationMonitor& buildLog() = 0;
};

// The dialog's caption.
inline const QString kBuildOptionsTitle = QStringLiteral("Build Options");
// The log window's caption.
inline const QString kBuildLogTitle = QStringLiteral("Build Project");
