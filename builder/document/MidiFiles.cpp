#include "builder/document/MidiFiles.h"

#include "builder/document/Helpers.h"
#include "builder/document/ProjectFolders.h"
#include "platform/LineEnd.h"
#include "platform/UserInterface.h"

#include <QFile>
#include <QtEndian>

using platform::MessageIcon;

namespace {

const QString kMidiFileErrorTitle = QStringLiteral("File error");
const QString kUnsupportedTitle = QStringLiteral("Unsupported MIDI file format");
constexpr qint64 kMidiHeaderSize = 14;
constexpr qint16 kMidiVolume = 100;

const QString kMidiLabelHelp =
    QStringLiteral("Labels are used to identify sounds in Phonaset 4. Labels can") + kCrLf
    + QStringLiteral("include uppercase and lowercase letters, digits, and the underscore character.") + kCrLf + kCrLf
    + QStringLiteral("In your application, the prefix \"MID_\" will be added to every label.");

void unselectEvery(BuilderView& view)
{
    for (int row = 1; row <= view.listRowCount(); ++row)
        view.setRowSelected(row, false);
}

}  // namespace

platform::Result<qint64> CheckMidiFile(const QString& path)
{
    QFile file(path);
    if (!file.exists() || file.size() == 0)
        return platform::fail(QString());
    if (SplitPath(path, QStringLiteral("011")).startsWith(QLatin1Char('-')))
        return platform::fail(QStringLiteral("Bad file name"),
                              QStringLiteral("Please rename the file removing the initial dash.") + kCrLf
                                  + QStringLiteral("The file name you selected starts with '-', this is not allowed."));
    if (!file.open(QIODevice::ReadOnly))
        return platform::fail(kMidiFileErrorTitle, file.errorString() + QStringLiteral(": ") + path);
    const QByteArray header = file.read(kMidiHeaderSize);
    // A file shorter than its header has nothing to read the fields from.
    if (header.size() < kMidiHeaderSize)
        return platform::fail(kMidiFileErrorTitle,
                              QStringLiteral("Error: the file is too short to be a MIDI file: ") + path);
    const auto field = [&header](int offset) { return qFromBigEndian<quint16>(header.constData() + offset); };
    if (field(10) == 0)
        return platform::fail(kMidiFileErrorTitle, QStringLiteral("Error: the MIDI file has no tracks: ") + path);
    if (field(12) & 0x8000)
        return platform::fail(kUnsupportedTitle, QStringLiteral("Error: we don't support SMPTE format in MIDI files"));
    if (field(8) >= 2)
        return platform::fail(kUnsupportedTitle,
                              QStringLiteral("Error: we only type 0 or 1 MIDI files. This file is type ")
                                  + QString::number(field(8)) + QLatin1Char('.'));
    return file.size();
}

bool AddMidiSound(const SoundCommandContext& context, const QString& path, Flag& askLabel, Flag several)
{
    BuilderState& state = context.state;
    const platform::Result<qint64> length = CheckMidiFile(path);
    if (!length) {
        context.ui.showError(length.failure(), kMidiFileErrorTitle, MessageIcon::Critical);
        return false;
    }
    const platform::Result<qint32> handle = TakeNextHandle(state);
    if (!handle) {
        context.ui.showError(handle.failure(), kProgramTitle, MessageIcon::Exclamation);
        return false;
    }
    SoundEntry record;
    record.Handle = *handle;
    record.Type = SoundMidi;
    record.SrcName = path;
    record.SrcDateTime = SourceFileTime(path);
    record.SrcSize = qint32(std::min<qint64>(*length, std::numeric_limits<qint32>::max()));
    record.Volume = kMidiVolume;

    const QString label =
        FileLabel(context, path, QStringLiteral("Enter label for midi file ") + SplitPath(path, QStringLiteral("011")),
                  kMidiLabelHelp, several, askLabel);
    AppendLabelledSound(state, record, label);
    return true;
}

void AddMidiFiles(const SoundCommandContext& context)
{
    BuilderState& state = context.state;
    if (!state.hasProject()) {
        context.ui.message(kProgramTitle, QStringLiteral("You Must Open or Create a New Project First"),
                           MessageIcon::Exclamation);
        return;
    }
    const int before = state.SoundList.upperBound();
    platform::FileDialogRequest request;
    request.title = QStringLiteral("Load Midi File (single or multiple files)");
    // The extension in any letter case, as the Windows dialog matches it.
    request.filter = QStringLiteral("Midi files (*.[Mm][Ii][Dd])");
    request.folder = state.Settings.LastWavPath;
    request.multiple = true;
    const QStringList files = context.ui.openFiles(request);
    if (files.isEmpty())
        return;

    Flag askLabel = kFlagTrue;
    const Flag several = toFlag(files.size() > 1);
    state.Settings.LastWavPath = SplitPath(files.first(), QStringLiteral("100"));
    for (const QString& file : files) {
        if (!AddMidiSound(context, file, askLabel, several))
            break;
    }

    BuilderView& view = context.view();
    view.rebuildSoundList();
    const int after = state.SoundList.upperBound();
    if (before >= 1 && after > before) {
        view.scrollToRow(after);
        view.scrollToRow(before + 1);
        unselectEvery(view);
        for (int row = before + 1; row <= after; ++row)
            view.setRowSelected(row, true);
    }
    state.markModified();
}
