/*
 * Turns a sound record into the texts, colour and flags of its list row. SoundRowCellsOf fills a
 * whole row by sound type, and SizeColumnText gives the size column alone; both use the same
 * helper, so they word a size alike. Nothing here changes a sound or the project.
 */
#include "builder/document/SoundListRows.h"

#include "builder/document/Helpers.h"

#include <QLocale>

namespace {

const QString kNotCurrent = QStringLiteral("---------");
const QString kSentenceFile = QStringLiteral("<sentence>");

QString sizeText(const SoundEntry& sound, SizeView view)
{
    // Without a current encoding the stored figures are not shown, whichever view is chosen.
    if (!isSet(sound.CmpCurrent))
        return kNotCurrent;
    switch (view) {
    case SizeView::Size:
        return QString::number(sound.CmpSize) + QStringLiteral(" bytes");
    case SizeView::Rate:
        return LocaleSingleText(sound.CmpBPS) + QStringLiteral(" bps");
    case SizeView::Duration:
        break;
    }
    return LocaleSingleText(sound.CmpSeconds) + QStringLiteral(" sec");
}

}  // namespace

QString MethodDisplayName(const QString& cmpType, int cmpRate)
{
    QString name = cmpType;
    if (cmpType == QLatin1String("4-BIT"))
        name = QStringLiteral("4-BIT ADPCM");
    else if (cmpType == QLatin1String("8-BIT"))
        name = QStringLiteral("8-BIT PCM");
    if (cmpRate == 9300)
        return name + QStringLiteral("  9.3K");
    // At this rate a leading "KZ-" becomes "KZW-" before the suffix is added, while 4-BIT gives
    // "4-BIT ADPCM  16K".
    if (cmpRate == 16000) {
        if (name.startsWith(QLatin1String("KZ-")))
            name = QStringLiteral("KZW-") + name.mid(3);
        return name + QStringLiteral("  16K");
    }
    return name;
}

QString LocaleSingleText(float value)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    // Seven digits hide the noise of widening a float to double: 0.1f shows as 0.1, not
    // 0.1000000015.
    return locale.toString(double(value), 'g', 7);
}

SoundRowCells SoundRowCellsOf(const SoundEntry& sound, SizeView view)
{
    SoundRowCells cells;
    cells.label = sound.LabelName;
    // Zero means that the label carries no number.
    if (sound.SubLabel != 0)
        cells.label += QStringLiteral(" (") + QString::number(sound.SubLabel) + QLatin1Char(')');
    cells.checked = isSet(sound.Checked);
    cells.syncIcon = !sound.SyncName.isEmpty();

    // Cells a case does not set stay empty: MIDI has no method or volume, a sentence no size.
    // Speech keeps the default black.
    switch (sound.Type) {
    case SoundSpeech:
        cells.file = SplitPath(sound.SrcName, QStringLiteral("011"));
        cells.use = MethodDisplayName(sound.CmpType, sound.CmpRate);
        cells.volume = QString::number(sound.Volume);
        cells.size = sizeText(sound, view);
        break;
    case SoundMidi:
        cells.file = SplitPath(sound.SrcName, QStringLiteral("011"));
        cells.size = sizeText(sound, view);
        cells.colour = {128, 0, 128};
        break;
    case SoundVoiceOver:
        cells.file = SplitPath(sound.SrcName, QStringLiteral("011"));
        cells.use = MethodDisplayName(sound.CmpType, sound.CmpRate);
        cells.size = sizeText(sound, view);
        cells.colour = {192, 0, 0};
        break;
    default:  // a sentence, and any type the builder does not know
        cells.file = kSentenceFile;
        cells.colour = {0, 0, 192};
        break;
    }
    return cells;
}

QString SizeColumnText(const BuilderState& state, int index, SizeView view)
{
    // A row without a sound gets an empty text instead of an access outside the list.
    if (index < 1 || index > state.Project.SoundList().upperBound())
        return QString();
    return sizeText(state.Project.SoundList()[index], view);
}

// 19 sounds still give 1380; from 20 on it is 1160.
int SizeColumnWidthTwips(int soundCount) { return soundCount <= 19 ? 1380 : 1160; }
