#include "builder/window/settings/WebPage.h"

#include <QDesktopServices>
#include <QUrl>

QString WebPageAddress(const QString& address)
{
    if (address.startsWith(QLatin1String("http"), Qt::CaseInsensitive))
        return address;
    return QStringLiteral("http://") + address;
}

bool OpenUrl(const QString& address)
{
    return QDesktopServices::openUrl(QUrl(WebPageAddress(address), QUrl::TolerantMode));
}
