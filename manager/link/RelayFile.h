#pragma once

#include <QByteArray>
#include <QString>

// Reads a relay program file whole; false with the system's reason in the last error when it cannot.
bool readRelayFile(const QString& path, QByteArray& contents);
