/*
 * Converts the line breaks of description texts between box and project.
 */
#include "builder/window/DescriptionText.h"

#include "platform/LineEnd.h"

QString descriptionForBox(const QString& stored)
{
    QString text = stored;
    text.replace(kCrLf, QLatin1String("\n"));
    return text;
}

QString descriptionFromBox(const QString& boxText)
{
    QString text = boxText;
    // Existing pairs are reduced first, else "\r\n" would become "\r\r\n" below.
    text.replace(kCrLf, QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), kCrLf);
    return text;
}
