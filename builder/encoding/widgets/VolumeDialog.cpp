/*
 * Edits one volume through a text field and a scroll bar that follow each other. The bar holds the
 * real value: its changes are copied into the text at once, while typed text reaches the bar only
 * when the field loses focus or a button is pressed. An event filter on the field watches focus
 * and Enter, and switches OK's role as default button to match.
 */
#include "builder/encoding/widgets/VolumeDialog.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kMaxVolume = 200;
constexpr int kLargeChange = 10;

}  // namespace

VolumeDialog::VolumeDialog(const VolumeDialogInput& input, QWidget* parent)
    : QDialog(parent), m_text(new QLineEdit(this)), m_bar(new QScrollBar(Qt::Horizontal, this)),
      m_ok(new QPushButton(QStringLiteral("&OK"), this)),
      m_okForAll(new QPushButton(QStringLiteral("OK For &All"), this)),
      m_cancel(new QPushButton(QStringLiteral("&Cancel"), this))
{
    setObjectName(QStringLiteral("frmVolume"));
    setWindowTitle(input.caption);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowMinMaxButtonsHint);

    auto* frame = new QGroupBox(QStringLiteral("Volume"), this);
    frame->setObjectName(QStringLiteral("Frame3"));
    m_text->setObjectName(QStringLiteral("txtVolume"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setToolTip(QStringLiteral("Enter playback volume, 0 to 200%"));
    auto* percent = new QLabel(QStringLiteral("%"), frame);
    percent->setObjectName(QStringLiteral("Label1"));
    m_bar->setObjectName(QStringLiteral("scrVolume"));
    // The range also limits values set from code: the bar turns 250 into 200.
    m_bar->setRange(0, kMaxVolume);
    m_bar->setPageStep(kLargeChange);
    // The scroll bar never keeps the focus: OK stays the button Enter presses.
    m_bar->setFocusPolicy(Qt::NoFocus);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setToolTip(QStringLiteral("Apply this volume"));
    m_okForAll->setObjectName(QStringLiteral("cmdOKForAll"));
    m_okForAll->setToolTip(QStringLiteral("Apply this volume for all selected file(s)"));
    m_okForAll->setVisible(input.showOkForAll);
    m_okForAll->setAutoDefault(false);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->setToolTip(QStringLiteral("Leave volume unchanged"));
    m_cancel->setAutoDefault(false);

    auto* typed = new QHBoxLayout;
    typed->addWidget(m_text);
    typed->addWidget(percent);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addLayout(typed);
    frameLayout->addWidget(m_bar);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(m_okForAll);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The starting values are set before the signals are connected and OK takes the focus, so none
    // of the handlers below run for them.
    m_bar->setValue(input.volume);
    m_text->setText(QString::number(input.volume));
    m_text->setCursorPosition(0);
    m_ok->setDefault(true);
    m_text->installEventFilter(this);

    connect(m_bar, &QScrollBar::valueChanged, this, [this](int value) { m_text->setText(QString::number(value)); });
    // The bar takes no focus of its own, so dragging it would leave the cursor in the text field
    // and OK without its default role. Giving OK the focus sets off the field's FocusOut handling,
    // which restores that role.
    connect(m_bar, &QScrollBar::sliderMoved, this, [this] { m_ok->setFocus(); });
    connect(m_bar, &QScrollBar::actionTriggered, this, [this] { m_ok->setFocus(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { answerWith(VolumeAnswer::True); });
    connect(m_okForAll, &QPushButton::clicked, this, [this] { answerWith(VolumeAnswer::TrueForAll); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { answerWith(VolumeAnswer::False); });
    m_ok->setFocus();
}

// Read from the bar and not from the text, so the result is a number from 0 to 200 whatever was
// typed.
int VolumeDialog::volume() const { return m_bar->value(); }

bool VolumeDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_text) {
        if (event->type() == QEvent::FocusIn) {
            // While a value is typed, Enter must not press OK.
            m_ok->setDefault(false);
        } else if (event->type() == QEvent::FocusOut) {
            // This also runs when the whole window loses activation, so a half-typed value is
            // taken then too.
            takeTypedVolume();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Moving the focus takes over the typed value through FocusOut, which also makes
                // OK the default again. The key is swallowed, because otherwise the same press
                // would go on to the dialog and close it. A second Enter then presses OK.
                m_ok->setFocus();
                return true;
            }
        }
    }
    // Focus events are passed on as well, since the field needs them for its cursor.
    return QDialog::eventFilter(watched, event);
}

// The text is written back from the bar because valueChanged is emitted only for a real change. If
// the bar stands at 200 and the text yields 250, the bar stays at 200 without a signal, and only
// this second step corrects the field.
void VolumeDialog::takeTypedVolume()
{
    m_bar->setValue(VolumeFromText(m_text->text()));
    m_text->setText(QString::number(m_bar->value()));
    m_ok->setDefault(true);
}

void VolumeDialog::answerWith(VolumeAnswer answer)
{
    // A shortcut such as Alt+O clicks a button without moving the focus, so the typed text may not
    // have reached the bar yet.
    if (m_text->hasFocus())
        takeTypedVolume();
    m_answer = answer;
    accept();
}
