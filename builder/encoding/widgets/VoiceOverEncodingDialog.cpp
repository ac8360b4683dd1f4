/*
 * Lets the user pick bits per sample and looping for a voice-over sound through two exclusive
 * radio groups. The button ids carry the meaning: load turns settings into the id to check, and
 * values turns the checked id back into settings. The caller loads, runs the dialog, then reads
 * the answer and the values, which hold the current choices even after a cancel.
 */
#include "builder/encoding/widgets/VoiceOverEncodingDialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// These serve as the ids of the two radio buttons, so load and values must use the same constants.
constexpr int kFourBit = 4;
constexpr int kEightBit = 8;

// Puts the button into the frame's layout and also into the group under its id. The frame must
// already have a layout, which frame() sees to.
QRadioButton* option(const char* name, const QString& text, QButtonGroup* group, int id, QGroupBox* frame)
{
    auto* button = new QRadioButton(text, frame);
    button->setObjectName(QLatin1String(name));
    group->addButton(button, id);
    frame->layout()->addWidget(button);
    return button;
}

QGroupBox* frame(const char* name, const QString& title, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    // The box owns this layout, and option() finds it again through the box, so the pointer need
    // not be kept.
    new QVBoxLayout(box);
    return box;
}

}  // namespace

// The hints leave a title bar without a close box. Escape still works and ends in reject.
VoiceOverEncodingDialog::VoiceOverEncodingDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmVOEncoding"));
    setWindowTitle(kVoiceOverCaption);

    auto* bits = frame("Frame1", QStringLiteral("Bits-Per-Sample"), this);
    m_bits = new QButtonGroup(this);
    option("opt4Bit", QStringLiteral("4-Bit"), m_bits, kFourBit, bits)->setChecked(true);
    option("opt8Bit", QStringLiteral("8-Bit"), m_bits, kEightBit, bits);

    auto* looping = frame("Frame2", QStringLiteral("Looping"), this);
    m_loop = new QButtonGroup(this);
    // The enum values are the button ids, so every VoiceOverLoop value that load may get needs a
    // button here. None is checked at first, which leaves checkedId at -1 until load runs or the
    // user picks one.
    option("optNoLoop", QStringLiteral("Not Looped (NL)"), m_loop, int(VoiceOverLoop::NotLooped), looping);
    option("optLoopEntire", QStringLiteral("Loop Entire File (LE)"), m_loop, int(VoiceOverLoop::LoopEntire), looping);
    option("optAttackLoop", QStringLiteral("Loop Segment After Attack Segment (LA)"), m_loop,
           int(VoiceOverLoop::AttackLoop), looping);
    option("optLoopOnly", QStringLiteral("Loop Segment Only (LO)"), m_loop, int(VoiceOverLoop::LoopOnly), looping);

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setAutoDefault(false);
    m_okForAll = new QPushButton(QStringLiteral("OK For All"), this);
    m_okForAll->setObjectName(QStringLiteral("cmdOKForAll"));
    m_okForAll->setAutoDefault(false);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {ok, cancel, m_okForAll})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* frames = new QVBoxLayout;
    frames->addWidget(bits);
    frames->addWidget(looping);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(frames);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok, &QPushButton::clicked, this, [this] { answerWith(EncodingAnswer::Ok); });
    connect(m_okForAll, &QPushButton::clicked, this, [this] { answerWith(EncodingAnswer::OkForAll); });
    connect(cancel, &QPushButton::clicked, this, &VoiceOverEncodingDialog::reject);
}

// Call this before exec. It replaces the constructor's caption and clears any answer from an
// earlier run.
void VoiceOverEncodingDialog::load(const VoiceOverDialogInput& input)
{
    setWindowTitle(input.caption);
    m_okForAll->setVisible(input.showOkForAll);
    m_answer = EncodingAnswer::Cancel;
    // Checking one button of an exclusive group unchecks the others, so the previous choice needs
    // no clearing.
    m_bits->button(input.values.fourBit ? kFourBit : kEightBit)->setChecked(true);
    m_loop->button(int(input.values.loop))->setChecked(true);
}

// With "4-Bit" checked the id is 4 and fourBit is true; with "8-Bit" it is 8 and fourBit is false.
VoiceOverSettings VoiceOverEncodingDialog::values() const
{
    VoiceOverSettings values;
    values.fourBit = m_bits->checkedId() == kFourBit;
    // "Loop Segment Only" also stands for no choice at all.
    const int loop = m_loop->checkedId();
    values.loop = loop < 0 ? VoiceOverLoop::LoopOnly : VoiceOverLoop(loop);
    return values;
}

// Both the Cancel button and Escape arrive here, so either one reports Cancel.
void VoiceOverEncodingDialog::reject()
{
    m_answer = EncodingAnswer::Cancel;
    QDialog::reject();
}

// The answer is stored before accept, since accept ends exec and the caller reads the answer right
// after.
void VoiceOverEncodingDialog::answerWith(EncodingAnswer answer)
{
    m_answer = answer;
    accept();
}
