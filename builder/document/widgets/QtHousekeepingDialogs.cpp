/*
 * Builds the modal dialogs of the housekeeping work and the settings for its progress window. Each
 * call creates its dialog on the stack, runs it to the end and hands back the user's answer as a
 * plain value, so no dialog outlives its question. The wave error question must be answered with
 * one of its buttons, while the copy question can be cancelled and then yields no value. The
 * progress monitor is instead a member that lives as long as the object and is configured once, at
 * construction.
 */
#include "builder/document/widgets/QtHousekeepingDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A fixed-size dialog without minimise and maximise buttons; `closable` false also drops the close box.
void makeFixedDialog(QDialog& dialog, const QString& caption, bool closable)
{
    dialog.setWindowTitle(caption);
    // `Qt::CustomizeWindowHint` switches off the default title bar buttons, so the window asks
    // just for the hints named here.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (closable)
        flags |= Qt::WindowCloseButtonHint;
    dialog.setWindowFlags(flags);
    // The dialog's size follows the layout's size hint and the user can't drag it. The layout must
    // already be installed on the dialog, since it is dereferenced here; callers therefore make
    // this their last step before showing it.
    dialog.layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// The "Wave File Error" dialog: it can only be left through its buttons, so Escape does nothing.
class WaveErrorDialog : public QDialog {
public:
    WaveErrorDialog(const QString& message, QWidget* owner) : QDialog(owner)
    {
        auto* layout = new QVBoxLayout(this);
        // The row and its widgets have no parent yet; `addLayout` below hands them to the dialog,
        // which then deletes them.
        auto* row = new QHBoxLayout;
        auto* picture = new QLabel;
        picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
        picture->setAlignment(Qt::AlignTop);
        row->addWidget(picture);
        auto* text = new QLabel(message);
        text->setObjectName(u"Label1"_s);
        text->setWordWrap(true);
        text->setMinimumWidth(360);
        row->addWidget(text, 1);
        layout->addLayout(row);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        // Enter picks Browse unless another button has the focus.
        addButton(buttons, u"cmdBrowse"_s, u"&Browse"_s, u"Browse for wave file"_s, WaveErrorChoice::Browse)
            ->setDefault(true);
        addButton(buttons, u"cmdDelete"_s, u"&Delete"_s, u"Delete this sound"_s, WaveErrorChoice::Delete);
        addButton(buttons, u"Command1"_s, u"Delete &All"_s, u"Delete this sound"_s, WaveErrorChoice::DeleteAll);
        layout->addLayout(buttons);
        makeFixedDialog(*this, u"Wave File Error"_s, false);
    }

    WaveErrorChoice choice() const { return m_choice; }

protected:
    // `QDialog` sends both Escape and a request to close the window through this method. With it
    // empty, `accept` in the button handler is what ends the dialog, so `choice` reflects a real
    // click.
    void reject() override {}

private:
    QPushButton* addButton(QHBoxLayout* row, const QString& name, const QString& text, const QString& tip,
                           WaveErrorChoice choice)
    {
        auto* button = new QPushButton(text);
        button->setObjectName(name);
        button->setToolTip(tip);
        connect(button, &QPushButton::clicked, this, [this, choice] {
            // Stored before `accept`, which ends `exec` and lets the caller read the choice.
            m_choice = choice;
            accept();
        });
        row->addWidget(button);
        return button;
    }

    WaveErrorChoice m_choice = WaveErrorChoice::Browse;
};

}  // namespace

QtHousekeepingDialogs::QtHousekeepingDialogs(QWidget* owner)
    : m_owner(owner), m_progress(HousekeepingProgressConfig(), owner)
{
}

WaveErrorChoice QtHousekeepingDialogs::waveError(const QString& message)
{
    QApplication::beep();
    // `m_owner` is a `QPointer`, so if the owner has been destroyed the dialog gets a null parent
    // instead of a dangling one.
    WaveErrorDialog dialog(message, m_owner);
    dialog.exec();
    return dialog.choice();
}

std::optional<CopyWavesChoice> QtHousekeepingDialogs::copyWaves()
{
    QDialog dialog(m_owner);
    auto* layout = new QVBoxLayout(&dialog);
    auto* explanation =
        new QLabel(u"This operation will copy all source .wave files into a subfolder under the project folder."_s);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    auto* nameRow = new QHBoxLayout;
    auto* nameLabel = new QLabel(u"Subfolder Name:"_s);
    auto* subfolder = new QLineEdit;
    subfolder->setObjectName(u"txtSubDirectory"_s);
    nameLabel->setBuddy(subfolder);
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(subfolder, 1);
    layout->addLayout(nameRow);
    auto* updatePaths = new QCheckBox(u"Update paths to point to new location"_s);
    updatePaths->setObjectName(u"chkUpdatePaths"_s);
    updatePaths->setChecked(true);
    layout->addWidget(updatePaths);
    auto* buttons = new QDialogButtonBox;
    // The roles, not the texts, decide which signal of the button box a click raises: `accepted`
    // for OK, `rejected` for Cancel.
    buttons->addButton(u"OK"_s, QDialogButtonBox::AcceptRole)->setObjectName(u"cmdOK"_s);
    buttons->addButton(u"Cancel"_s, QDialogButtonBox::RejectRole)->setObjectName(u"cmdCancel"_s);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    makeFixedDialog(dialog, u"Copy Wave Files"_s, true);
    // Cancel, Escape and the close box all end up here, so the caller can tell a refusal from an
    // empty subfolder name.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The name is passed on exactly as typed, without trimming or checking; it may be empty.
    return CopyWavesChoice{subfolder->text(), updatePaths->isChecked()};
}

// Used by the constructor to set up the progress window. It returns a fresh value each time, so
// changing one copy doesn't affect another.
platform::LongOperationWindowConfig HousekeepingProgressConfig()
{
    platform::LongOperationWindowConfig config;
    config.closeBox = false;
    config.toolWindow = true;
    config.logIsLabel = true;
    config.logFramed = false;
    config.logShowsLastLineOnly = true;
    config.logName = u"Label1"_s;
    config.logMinimumSize = QSize(320, 0);
    config.progressName = u"ProgressBar1"_s;
    config.progressHiddenWhenUnknown = true;
    // The check reports every sound, and checking one takes far less than drawing the bar.
    config.refreshInterval = std::chrono::milliseconds(50);
    config.abortText.clear();
    config.buttonText.clear();
    return config;
}
