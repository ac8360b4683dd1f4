#include "ApplicationLoop.h"

#include "CAppSettings.h"

int RunApplicationLoop(CAppSettings& settings, const std::function<int()>& runMainWindow)
{
    settings.LoadUILanguages();
    settings.ApplyUILanguageSetting();
    settings.EnumPorts();
    settings.LoadComPort();
    for (;;) {
        const int code = runMainWindow();
        if (code < QUIT_CODE_LANGUAGE_BASE)
            return code;
        // A language that fails to load keeps the old one; the window is built again all the same.
        settings.SetUILanguage(code - QUIT_CODE_LANGUAGE_BASE);
    }
}
