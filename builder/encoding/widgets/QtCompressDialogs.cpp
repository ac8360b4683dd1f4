/*
 * Supplies the windows around batch compression. Two free functions fill the configurations from
 * which the class builds its long-lived log and re-simulation windows, each handed out by
 * reference for a batch to drive. The volume and statistics dialogs are instead built on the stack
 * for each request, run modally and destroyed on return.
 */
#include "builder/encoding/widgets/QtCompressDialogs.h"

#include "builder/encoding/widgets/CompressWindow.h"
#include "builder/encoding/widgets/VolumeDialog.h"
#include "platform/LineEnd.h"

#include <QDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kResimulationText =
    QStringLiteral("One or more sounds had their volumes changed.  New simulation files are being created.  ");
constexpr qreal kInfoPointSize = 9.75;
const QColor kActiveColour(255, 0, 0);
const QColor kDoneColour(0, 128, 0);
constexpr int kLogWidth = 520;
constexpr int kLogHeight = 300;

}  // namespace

// The window has no close box and its button does not close it, so the finished log can stay up to
// be read. Escape is routed to the abort request instead.
platform::LongOperationWindowConfig CompressWindowConfig()
{
    platform::LongOperationWindowConfig config;
    config.objectName = QStringLiteral("frmCompress");
    config.closeBox = false;
    config.fixedSize = true;
    config.logName = QStringLiteral("txtCompress");
    config.logMinimumSize = QSize(kLogWidth, kLogHeight);
    config.logScrollBarAlwaysOn = true;
    // Each line ends with a CR LF pair, the last one included, and PrunedLog gets the text in that
    // form.
    config.lineBreak = kCrLf;
    config.lineBreakEndsEachLine = true;
    config.pruneLog = PrunedLog;
    config.runningColour = kActiveColour;
    config.endedColour = kDoneColour;
    config.progressName.clear();
    config.abortText = QStringLiteral("&Abort Request");
    config.abortName = QStringLiteral("cmdCancel");
    config.abortTip = QStringLiteral("Interrupt compression at next possible opportunity");
    // A slow encoder can keep the batch in one step for several seconds.
    config.abortHeardLine = QStringLiteral("Stopping after this sound…");
    config.buttonText = QStringLiteral("&OK");
    config.buttonName = QStringLiteral("cmdOK");
    config.buttonClosesWindow = false;
    config.escapeRule = platform::LongOperationWindowConfig::EscapeRule::Abort;
    return config;
}

// Here the log is a plain label that shows just the latest line under the fixed intro text. The
// abort and button texts are both emptied, and there is no close box.
platform::LongOperationWindowConfig ResimulationWindowConfig()
{
    platform::LongOperationWindowConfig config;
    config.objectName = QStringLiteral("frmReSim");
    config.caption = kResimulationCaption;
    config.closeBox = false;
    config.introText = kResimulationText;
    config.logIsLabel = true;
    config.logFramed = false;
    config.logShowsLastLineOnly = true;
    config.logName = QStringLiteral("Label2");
    config.progressName.clear();
    config.abortText.clear();
    config.buttonText.clear();
    return config;
}

QtCompressDialogs::QtCompressDialogs(QWidget* owner)
    : m_owner(owner), m_compress(CompressWindowConfig(), owner), m_resimulation(ResimulationWindowConfig(), owner)
{
}

// The volume is filled in whatever button ended the dialog, so a caller must look at the answer
// before using it.
VolumeDialogResult QtCompressDialogs::volume(const VolumeDialogInput& input)
{
    VolumeDialog dialog(input, m_owner);
    dialog.exec();
    return {dialog.answer(), dialog.volume()};
}

void QtCompressDialogs::statistics(const QString& text)
{
    QDialog dialog(m_owner);
    dialog.setObjectName(QStringLiteral("frmInfo"));
    dialog.setWindowTitle(kStatisticsCaption);
    // The close box stays: closing that way loses nothing, because this dialog returns no answer.
    dialog.setWindowFlags(dialog.windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowMinMaxButtonsHint);
    auto* info = new QLabel(text, &dialog);
    info->setObjectName(QStringLiteral("lblInfo"));
    QFont font = info->font();
    font.setPointSizeF(kInfoPointSize);
    info->setFont(font);
    auto* ok = new QPushButton(QStringLiteral("&OK"), &dialog);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(info);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // The dialog takes the size its contents ask for, so it grows with the statistics text and
    // cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    dialog.exec();
}
