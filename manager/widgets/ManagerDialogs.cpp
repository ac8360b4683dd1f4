/*
 * Builds the training and About boxes and runs them modally over the window the user interface
 * names as owner. The training box reads its texts from the TrainingPhase once, while it is built;
 * its phase button runs the phase and closes the box with the outcome, and the other ways out tell
 * the phase it was cancelled. QtManagerDialogs makes a new box for each call and turns the
 * training result back into a TrainingEnd. Phase and user interface are held by reference, so both
 * must outlive the box.
 */
#include "ManagerDialogs.h"

#include "platform/widgets/QtUserInterface.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The macro only marks these texts for extraction; they are translated while a box is being built,
// so a new box follows the language then installed.
constexpr char kTrainingCaption[] = QT_TRANSLATE_NOOP("CTrainingDlg", "Command Training");
constexpr char kCancel[] = QT_TRANSLATE_NOOP("CTrainingDlg", "Cancel");
constexpr char kAboutCaption[] = QT_TRANSLATE_NOOP("CAboutDlg", "About Parlex GUI");
constexpr char kNotice[] = QT_TRANSLATE_NOOP("CAboutDlg", "Manager of the voice recognition module.\n"
                                                          "This program is provided as is, without warranty.");
constexpr char kManagerMaker[] = QT_TRANSLATE_NOOP("CAboutDlg", "Manager maker's web site");
constexpr char kModuleMaker[] = QT_TRANSLATE_NOOP("CAboutDlg", "Module maker's web site");
constexpr char kUpdates[] = QT_TRANSLATE_NOOP("CAboutDlg", "For updated software and documentation go to ");
constexpr char kClose[] = QT_TRANSLATE_NOOP("CAboutDlg", "Close");
constexpr int kIconSize = 32;

// The context must match the one in the marks above, or the lookup finds nothing and returns the
// source text.
QString training(const char* source) { return QCoreApplication::translate("CTrainingDlg", source); }
QString about(const char* source) { return QCoreApplication::translate("CAboutDlg", source); }

QFrame* etchedLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QLabel* linkLabel(const QString& text, const QUrl& url, platform::UserInterface& ui, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    // Both values go into one arg() call, which fills the places in a single pass: with two
    // chained calls, a %2F inside the address would have its %2 replaced by the link text.
    // Escaping keeps an ampersand or a quote from breaking the markup.
    label->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toString().toHtmlEscaped(), text.toHtmlEscaped()));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The label does not open links itself, so a click reaches the user interface. The label is
    // also the connection's context, which ends the connection with it.
    QObject::connect(label, &QLabel::linkActivated, label, [&ui](const QString& link) { ui.openUrl(QUrl(link)); });
    return label;
}

}  // namespace

CTrainingDlg::CTrainingDlg(TrainingPhase& phase, QWidget* parent) : QDialog(parent), m_phase(phase)
{
    setWindowTitle(training(kTrainingCaption));
    const TrainingTexts texts = phase.texts();

    // The white band at the top with the command and the phase.
    auto* band = new QWidget(this);
    // A child widget does not fill its own background by default; without this the white set below
    // would not show.
    band->setAutoFillBackground(true);
    QPalette white = band->palette();
    white.setColor(QPalette::Window, Qt::white);
    band->setPalette(white);
    auto* icon = new QLabel(band);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(kIconSize, kIconSize));
    auto* heading = new QLabel(texts.heading, band);
    heading->setObjectName(QStringLiteral("heading"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* phaseLine = new QLabel(texts.phaseLine, band);
    phaseLine->setObjectName(QStringLiteral("phaseLine"));
    auto* bandTexts = new QVBoxLayout;
    bandTexts->addWidget(heading);
    bandTexts->addWidget(phaseLine);
    auto* bandLayout = new QHBoxLayout(band);
    bandLayout->addWidget(icon);
    bandLayout->addLayout(bandTexts, 1);

    auto* instruction = new QLabel(texts.instruction, this);
    instruction->setObjectName(QStringLiteral("instruction"));
    instruction->setWordWrap(true);
    // Under the default automatic format, a text that looks like HTML would be rendered as markup
    // instead of shown as written.
    for (QLabel* label : {heading, phaseLine, instruction})
        label->setTextFormat(Qt::PlainText);

    m_phaseButton = new QPushButton(texts.phaseButton, this);
    m_phaseButton->setObjectName(QStringLiteral("phaseButton"));
    m_phaseButton->setDefault(true);
    auto* cancel = new QPushButton(training(kCancel), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_phaseButton, &QPushButton::clicked, this, &CTrainingDlg::onPhase);
    connect(cancel, &QPushButton::clicked, this, &CTrainingDlg::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_phaseButton);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    // No outer margin, so the band and the line below it reach the box's edges; the body brings
    // its own margin of 11.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(band);
    layout->addWidget(etchedLine(this));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(11, 11, 11, 11);
    body->addWidget(instruction);
    body->addLayout(buttons);
    layout->addLayout(body);
}

// Closes through done() and not reject(), so a phase that itself ends in Cancel does not get
// OnCancel() as well.
void CTrainingDlg::onPhase() { done(m_phase.OnPhase() == TrainingEnd::Ok ? Accepted : Rejected); }

// The phase hears of the cancel first, while the box is still open; the base call then ends exec()
// with Rejected.
void CTrainingDlg::reject()
{
    m_phase.OnCancel();
    QDialog::reject();
}

CAboutDlg::CAboutDlg(const AboutInfo& info, platform::UserInterface& ui, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(about(kAboutCaption));
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(kIconSize, kIconSize));
    auto* version = new QLabel(info.versionLine, this);
    version->setObjectName(QStringLiteral("version"));
    auto* notice = new QLabel(about(kNotice), this);
    auto* managerMaker = linkLabel(about(kManagerMaker), info.managerMakerSite, ui, this);
    managerMaker->setObjectName(QStringLiteral("managerMakerLink"));
    auto* moduleMaker = linkLabel(about(kModuleMaker), info.moduleMakerSite, ui, this);
    moduleMaker->setObjectName(QStringLiteral("moduleMakerLink"));
    auto* updates = new QLabel(about(kUpdates), this);
    // Shows the address as its text but opens the same site as the module maker's link.
    auto* address = linkLabel(info.moduleMakerAddress, info.moduleMakerSite, ui, this);
    address->setObjectName(QStringLiteral("addressLink"));
    auto* close = new QPushButton(about(kClose), this);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->addWidget(version);
    texts->addWidget(notice);
    top->addLayout(texts, 1);
    top->addWidget(managerMaker);
    auto* updateLine = new QHBoxLayout;
    updateLine->addStretch();
    updateLine->addWidget(updates);
    updateLine->addWidget(address);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(etchedLine(this));
    layout->addWidget(moduleMaker);
    layout->addLayout(updateLine);
    layout->addWidget(etchedLine(this));
    layout->addLayout(buttons);
}

TrainingEnd QtManagerDialogs::training(TrainingPhase& phase)
{
    CTrainingDlg dialog(phase, m_ui.owner());
    // Whatever closes the box other than a phase ending in Ok counts as Cancel.
    return dialog.exec() == QDialog::Accepted ? TrainingEnd::Ok : TrainingEnd::Cancel;
}

void QtManagerDialogs::about(const AboutInfo& info)
{
    CAboutDlg dialog(info, m_ui, m_ui.owner());
    dialog.exec();
}
