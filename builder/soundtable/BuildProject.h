#pragma once

#include "builder/document/BuilderState.h"
#include "builder/soundtable/BuildDialogs.h"
#include "builder/soundtable/BuildRun.h"
#include "platform/Commands.h"

#include <QString>
#include <functional>
#include <optional>

namespace platform {
class UserInterface;
}

// Runs the encoding batch over the sounds the flags select; the encoding commands provide it.
using CompressSoundsCall = std::function<void(int flags)>;
// The build compresses the check-marked sounds that are not current.
constexpr int kCompressForBuild = 10;

// `ProjectSymbolName`: the project name with every character that cannot stand in an assembler or C symbol
// replaced by "_".
QString ProjectSymbolName(const QString& name);

// A fresh run for the open project: its name in capitals, its symbol and its folders. The log goes
// nowhere until the caller connects it.
BuildRun MakeBuildRun(const BuilderState& state);

// The closing report of the compression methods a build used, or nothing when a linkable build has none
// worth telling.
std::optional<QString> CompressionMethodsReport(const BuildRun& run, bool binaryOutput);

// How the Build command tells why a check or writer refused the build: a box (see `BuildFailure`), a line of
// the run's log, or nothing for an error without a text.
void ShowBuildWriteError(platform::UserInterface& ui, BuildRun& run, const platform::Error& error);

// The Build command: options, checks, the sound table's files and the object maker's run.
void BuildProject(BuilderState& state, platform::UserInterface& ui, BuildDialogs& dialogs,
                  const CompressSoundsCall& compressSounds);

struct BuildCommandContext {
    BuilderState& state;
    platform::UserInterface& ui;
    BuildDialogs& dialogs;
    // The encoding commands' batch.
    CompressSoundsCall compressSounds;
};

// Wires "Build".
void registerBuildCommands(platform::CommandRegistry& registry, const BuildCommandContext& context);

inline const QString kBuildErrorTitle = QStringLiteral("Build Error");
inline const QString kCompressionMethodsTitle = QStringLiteral("Compression Methods");
