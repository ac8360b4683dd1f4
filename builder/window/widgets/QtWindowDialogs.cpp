/*
 * Runs the options and about dialogs over the owner window.
 */
#include "builder/window/widgets/QtWindowDialogs.h"

#include "builder/window/widgets/AboutDialog.h"
#include "builder/window/widgets/OptionsDialog.h"

OptionsDialogResult QtWindowDialogs::options(const OptionsDialogInput& input)
{
    OptionsDialog dialog(input, m_ui, m_owner);
    OptionsDialogResult result;
    result.button = dialog.exec() == QDialog::Accepted ? DialogButton::Ok : DialogButton::Cancel;
    // Read while the dialog still exists, and filled in after Cancel too, so the button tells
    // whether they apply.
    result.values = dialog.values();
    return result;
}

void QtWindowDialogs::about() { ShowAboutDialog(m_owner); }
