/*
 * Completes an address that lacks its scheme and hands it, parsed leniently, to the platform's
 * user interface object for opening.
 */
#include "builder/window/settings/WebPage.h"

#include "platform/UserInterface.h"

#include <QUrl>

QString WebPageAddress(const QString& address)
{
    if (address.startsWith(QLatin1String("http"), Qt::CaseInsensitive))
        return address;
    return QStringLiteral("http://") + address;
}

bool OpenUrl(platform::UserInterface& ui, const QString& address)
{
    return ui.openUrl(QUrl(WebPageAddress(address), QUrl::TolerantMode));
}
