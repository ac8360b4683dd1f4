/*
 * Carries out the compression, volume and statistics commands and enters them in the command
 * registry. Each command works on an EncodingCommandContext, which gives it the project state, the
 * view and the dialogs. Compression is handed on to the batch overload of CompressSounds.
 * EditVolumes does its work in two passes, first asking for volumes and noting the results as row
 * marks, then recreating simulation files for the rows marked as changed.
 */
#include "builder/encoding/EncodingCommands.h"

#include "builder/document/BuilderView.h"
#include "builder/document/Helpers.h"
#include "builder/document/ProjectHousekeeping.h"
#include "builder/encoding/CompressDialogs.h"
#include "builder/encoding/EncoderFiles.h"
#include "builder/encoding/MusicEncoding.h"
#include "platform/LongOperation.h"
#include "platform/UserInterface.h"

#include <algorithm>

namespace {

QString binFolderOf(const EncodingCommandContext& context)
{
    return context.binFolder.isEmpty() ? ProgramBinFolder() : context.binFolder;
}

// The label as dialog captions show it: LABEL or LABEL (2), without apostrophes.
QString captionLabel(const SoundEntry& sound)
{
    return sound.SubLabel == 0 ? sound.LabelName
                               : sound.LabelName + QStringLiteral(" (") + QString::number(sound.SubLabel) + u')';
}

bool isSelectedSpeech(const BuilderState& state, const BuilderView& view, int index)
{
    return view.isRowSelected(index) && state.Project.SoundList()[index].Type == SoundSpeech;
}

// `AskVolume`: 1 when the volume changed, 0 when not, -1 when the user cancelled. `volume` carries the
// dialog's value from one sound to the next, for the sounds that OK For All answers.
int askVolume(const EncodingCommandContext& context, int index, bool& ask, int& volume, int remainingAfter)
{
    const SoundEntry& sound = context.state.Project.SoundList()[index];
    if (ask) {
        const VolumeDialogResult result = context.dialogs.volume(
            {kVolumeCaption + QStringLiteral(" - ") + captionLabel(sound), sound.Volume, remainingAfter > 0});
        // A cancel returns before the volume is stored, so this sound keeps its old value.
        if (result.answer == VolumeAnswer::False || result.answer == VolumeAnswer::None)
            return -1;
        // From the next sound on no dialog opens, and the value chosen here is applied to the
        // rest.
        if (result.answer == VolumeAnswer::TrueForAll)
            ask = false;
        volume = result.volume;
    }
    // An equal volume leaves the project unedited. With 100 for all, sounds at 80 and 100 give 1
    // and 0.
    if (volume == sound.Volume)
        return 0;
    context.state.Project.editSound(index)->Volume = qint16(volume);
    return 1;
}

}  // namespace

int VolumeFromText(const QString& text)
{
    // Anything behind the number is ignored and the result is held within 0 to 200: "150%" gives
    // 150, "99.5" gives 100, "-5" and an empty text give 0, "300" gives 200.
    const qint64 value = RoundHalfEven(LeadingNumber(text));
    return int(std::clamp<qint64>(value, 0, 200));
}

SoundEncoder MusicSoundEncoder(platform::UserInterface& ui)
{
    // The encoder keeps a reference to the user interface, which must therefore outlive it.
    return [&ui](EncodingContext& context, int index) {
        ui.showError(EncodeMusicSound(context, index).failure(), kEncodingMidiTitle);
    };
}

int CompressSounds(const EncodingCommandContext& context, int flags)
{
    CompressBatchContext batch{context.state,        context.view(),           context.dialogs.compressWindow(),
                               binFolderOf(context), context.encodeMusicSound, context.encodeMusicSound};
    return CompressSounds(batch, flags);
}

void EditVolumes(const EncodingCommandContext& context)
{
    BuilderState& state = context.state;
    BuilderView& view = context.view();
    const int last = state.Project.SoundList().upperBound();
    QList<int> rows;
    // Sounds count from 1. Old marks are cleared on all rows, selected or not, since the second
    // pass reads the marks, and the selection is noted before a dialog opens.
    for (int i = 1; i <= last; ++i) {
        view.setRowMark(i, 0);
        if (isSelectedSpeech(state, view, i))
            rows << i;
    }
    if (rows.isEmpty())
        return;

    bool ask = true;
    // Only a starting value: the first sound is always asked for, and its dialog replaces it.
    int volume = 100;
    bool resimulate = false;
    for (qsizetype n = 0; n < rows.size(); ++n) {
        const int index = rows[n];
        const int result = askVolume(context, index, ask, volume, int(rows.size() - n - 1));
        // Cancelling ends the questions but undoes nothing. Sounds changed before it keep their
        // marks and are still handled below.
        if (result < 0)
            break;
        view.setRowMark(index, result);
        // One changed sound with CmpCurrent set is enough to open the simulation window.
        if (result == 1)
            resimulate = resimulate || isSet(state.Project.SoundList()[index].CmpCurrent);
    }

    if (resimulate) {
        const QString bin = binFolderOf(context);
        platform::LongOperationMonitor& window = context.dialogs.resimulationWindow();
        window.start(kResimulationCaption);
        for (const int index : rows) {
            // Skips the rows whose volume stayed the same and those a cancel left unasked, which
            // still have mark 0.
            if (view.rowMark(index) != 1)
                continue;
            window.appendLogLine(QStringLiteral("Creating simulation file for sound ") + DisplayLabel(state, index));
            window.yield();
            RecreateSimulation(state, bin, index, window);
        }
        window.dismiss();
    }
    // Runs after a cancel or without any change too; only an empty selection returns before it.
    view.setBusyPointer(true);
    CleanUnusedFiles(state);
    view.setBusyPointer(false);
}

void ShowStatsSelected(const EncodingCommandContext& context)
{
    context.dialogs.statistics(StatisticsText(context.state, context.view(), StatisticsOf::Selected));
}

void ShowStatsChecked(const EncodingCommandContext& context)
{
    context.dialogs.statistics(StatisticsText(context.state, context.view(), StatisticsOf::CheckMarked));
}

void registerEncodingCommands(platform::CommandRegistry& registry, const EncodingCommandContext& context)
{
    // Each command holds its own copy of the context, so the caller's object may go away. The
    // project state inside is a reference and must live as long as the commands.
    registry.add(QStringLiteral("Compress"), [context] { CompressSounds(context, CompressSelectedRows); });
    registry.add(QStringLiteral("EditVolume"), [context] { EditVolumes(context); });
    registry.add(QStringLiteral("StatsSelected"), [context] { ShowStatsSelected(context); });
    registry.add(QStringLiteral("StatsChecked"), [context] { ShowStatsChecked(context); });
}
