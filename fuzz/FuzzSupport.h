#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// What the fuzz targets share: the fuzzer's bytes as a file (most readers take a path) in a folder of the
// run's own, and a stop that tells the fuzzer a property was broken.

namespace fuzz {

// A folder made once per run and removed at its end.
const QString& WorkFolder();
// Writes the bytes to `name` in the work folder; its path.
QString WriteInput(const QString& name, const uint8_t* data, size_t size);
inline QByteArray Bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}
// Prints what broke and aborts, which libFuzzer reports as a crash with its input.
[[noreturn]] void Broken(const char* what, const QString& detail = QString());

}  // namespace fuzz
