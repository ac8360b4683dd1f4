#pragma once

#include <QKeySequence>
#include <QList>
#include <QMetaEnum>
#include <QString>

namespace platform {

// The keys of a command row's shortcut: a standard key's name ("Cut") gives the desktop's keys for it,
// any other text is read as QKeySequence's portable text.
inline QList<QKeySequence> commandKeys(const QString& shortcut)
{
    if (shortcut.isEmpty())
        return {};
    bool standard = false;
    const int key =
        QMetaEnum::fromType<QKeySequence::StandardKey>().keyToValue(shortcut.toLatin1().constData(), &standard);
    if (standard)
        return QKeySequence::keyBindings(QKeySequence::StandardKey(key));
    return QKeySequence::listFromString(shortcut, QKeySequence::PortableText);
}

}  // namespace platform
