#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <utility>

// A user's copy of the example project in `root`: Demo.vtp with its waves, and a bin folder holding the
// stand-ins of the programs its commands run, under the names the builder looks for ("x" or "x.exe").
inline ::testing::AssertionResult CopyExampleWithStandIns(QDir root)
{
    if (!root.mkpath(QStringLiteral("waves")) || !root.mkpath(QStringLiteral("bin")))
        return ::testing::AssertionFailure() << "cannot make the folders in " << root.path().toStdString();
    const QString examples = QStringLiteral(PHON_SOURCE_DIR "/examples/");
    QStringList copies{QStringLiteral("Demo.vtp")};
    for (const char* wave : {"hello.wav", "welcome.wav", "goodbye.wav"})
        copies << QStringLiteral("waves/") + QLatin1String(wave);
    for (const QString& copy : copies)
        if (!QFile::copy(examples + copy, root.filePath(copy)))
            return ::testing::AssertionFailure() << "cannot copy " << copy.toStdString();
    const std::pair<const char*, const char*> programs[] = {
        {"rateconv", "rateconv.exe"}, {"kzenc", "kzenc.exe"},     {"kzdec", "kzdec"},     {"kzlenc", "kzlenc"},
        {"kzwenc", "kzwenc.exe"},     {"objmake", "objmake.exe"}, {"hexmake", "hexmake"}, {"labrix", "labrix.exe"}};
    for (const auto& [program, name] : programs)
        if (!QFile::link(QStringLiteral(PHON_FAKES_DIR "/") + QLatin1String(program),
                         root.filePath(QStringLiteral("bin/")) + QLatin1String(name)))
            return ::testing::AssertionFailure() << "cannot link the stand-in " << program;
    return ::testing::AssertionSuccess();
}
