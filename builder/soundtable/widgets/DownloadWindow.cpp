/*
 * Builds the settings for the download window as plain values; no window is made or shown here.
 */
#include "builder/soundtable/widgets/DownloadWindow.h"

platform::LongOperationWindowConfig DownloadWindowConfig()
{
    platform::LongOperationWindowConfig config;
    config.objectName = QStringLiteral("frmDownload");
    config.caption = QStringLiteral("Download Project");
    config.closeBox = false;
    config.fixedSize = true;
    config.centreOverOwner = true;
    config.logIsLabel = true;
    config.logName = QStringLiteral("Label1");
    config.logMinimumSize = QSize(420, 260);
    config.logSelectable = true;
    config.progressName = QStringLiteral("ProgressBar1");
    config.progressMaximum = 100;
    config.abortText.clear();
    config.buttonText = QStringLiteral("Cancel");
    config.buttonName = QStringLiteral("cmdOK");
    // The button rule does not depend on a wait, unlike WhileWaiting in the build log, and a press
    // leaves the window open, so closing it is up to the code running the download.
    config.buttonRule = platform::LongOperationWindowConfig::ButtonRule::Always;
    config.buttonClosesWindow = false;
    config.escapeRule = platform::LongOperationWindowConfig::EscapeRule::PressButton;
    return config;
}
