/*
 * Lays out the window for building a sound table and ties it to m_update, which runs the build and
 * the download. Button clicks call m_update, and the private view methods carry its reports to the
 * labels, the list and the buttons. Cancel, Esc and the close box meet in reject(), which asks
 * m_update to cancel; the window itself closes in closeDialog. QtSoundTableDialog::run opens the
 * dialog modally and turns its result code into Ok or Cancel.
 */
#include "SoundTableDlg.h"

#include "ListLayout.h"
#include "platform/widgets/QtUserInterface.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// translated() looks strings up under this context, so it must equal the context named in each
// QT_TRANSLATE_NOOP here; a string marked with another one would show untranslated.
constexpr char kContext[] = "CSoundTableDlg";
constexpr char kCaption[] = QT_TRANSLATE_NOOP("CSoundTableDlg", "Build Sound Table");
constexpr char kHeader[] = QT_TRANSLATE_NOOP("CSoundTableDlg", "Header");
constexpr char kStatus[] = QT_TRANSLATE_NOOP("CSoundTableDlg", "Status");
constexpr char kOpenIn[] = QT_TRANSLATE_NOOP("CSoundTableDlg", "Open in\nPhonaset4");
constexpr char kRefresh[] = QT_TRANSLATE_NOOP("CSoundTableDlg", "Refresh");
constexpr char kSlowTransfers[] = QT_TRANSLATE_NOOP("CSoundTableDlg", "Slow transfers");
constexpr char kDownload[] = QT_TRANSLATE_NOOP("CSoundTableDlg", "Download");
constexpr char kSoundTableCancel[] = QT_TRANSLATE_NOOP("CSoundTableDlg", "Cancel");
constexpr char kImageColumn[] = "   ";
constexpr char kIndexColumn[] = QT_TRANSLATE_NOOP("CSoundTableDlg", "Index");
constexpr char kLabelColumn[] = QT_TRANSLATE_NOOP("CSoundTableDlg", "Label");

constexpr int kLabelColumnCharacters = 20;
constexpr int kSoundTableIconSize = 32;

// The order must match the list given to setHeaderLabels, and the width loop runs from the first
// value to the last.
enum Column {
    ImageColumn,
    IndexColumn,
    LabelColumn
};

QString translated(const char* text) { return QCoreApplication::translate(kContext, text); }

}  // namespace

// m_update receives *this before the body has made any widget, so a view call at that point would
// meet null pointers. The first Refresh comes from the timer at the end, when the widgets exist.
CSoundTableDlg::CSoundTableDlg(const SoundTableSetup& setup, platform::UserInterface& ui, QWidget* parent)
    : QDialog(parent), m_update(setup, *this, ui)
{
    setWindowTitle(translated(kCaption));

    // The white band at the top with the operation and its status.
    auto* band = new QWidget(this);
    // A plain child widget does not paint its palette's window colour unless this is set, and the
    // band would stay grey.
    band->setAutoFillBackground(true);
    QPalette white = band->palette();
    white.setColor(QPalette::Window, Qt::white);
    band->setPalette(white);
    auto* icon = new QLabel(band);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MediaVolume).pixmap(kSoundTableIconSize, kSoundTableIconSize));
    m_header = new QLabel(translated(kHeader), band);
    m_header->setObjectName(QStringLiteral("header"));
    QFont bold = m_header->font();
    bold.setBold(true);
    m_header->setFont(bold);
    m_status = new QLabel(translated(kStatus), band);
    m_status->setObjectName(QStringLiteral("status"));
    // Status lines and headers are shown literally; by default QLabel would render text that looks
    // like HTML as rich text.
    m_status->setTextFormat(Qt::PlainText);
    m_header->setTextFormat(Qt::PlainText);
    auto* texts = new QVBoxLayout;
    texts->addWidget(m_header);
    texts->addWidget(m_status);
    auto* bandLayout = new QHBoxLayout(band);
    bandLayout->addWidget(icon);
    bandLayout->addLayout(texts, 1);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    m_labels = new QTreeWidget(this);
    m_labels->setObjectName(QStringLiteral("labels"));
    m_labels->setRootIsDecorated(false);
    m_labels->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_labels->setHeaderLabels({QLatin1String(kImageColumn), translated(kIndexColumn), translated(kLabelColumn)});
    m_labels->headerItem()->setTextAlignment(IndexColumn, Qt::AlignRight | Qt::AlignVCenter);
    for (int column = ImageColumn; column <= LabelColumn; ++column)
        m_labels->setColumnWidth(column, HeaderWidth(m_labels, m_labels->headerItem()->text(column)));
    // Replaces the width the loop gave this column, which was measured on the header text alone.
    m_labels->setColumnWidth(LabelColumn, LettersWidth(m_labels, LabelColumn, kLabelColumnCharacters));

    m_openIn = new QPushButton(translated(kOpenIn), this);
    m_openIn->setObjectName(QStringLiteral("openIn"));
    m_refresh = new QPushButton(translated(kRefresh), this);
    m_refresh->setObjectName(QStringLiteral("refresh"));
    m_slowTransfers = new QCheckBox(translated(kSlowTransfers), this);
    m_slowTransfers->setObjectName(QStringLiteral("slowTransfers"));
    m_download = new QPushButton(translated(kDownload), this);
    m_download->setObjectName(QStringLiteral("download"));
    m_download->setEnabled(false);
    m_download->setDefault(true);
    m_cancel = new QPushButton(translated(kSoundTableCancel), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    // An auto-default button takes over the Enter key when it gets the focus. With that off, Enter
    // stays with Download even while Cancel has the focus.
    for (QPushButton* button : {m_openIn, m_refresh, m_download, m_cancel})
        button->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_openIn);
    buttons->addWidget(m_refresh);
    buttons->addWidget(m_slowTransfers);
    buttons->addStretch(1);
    buttons->addWidget(m_download);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    // The outer layout has no side or top margin, so the white band and the line reach the
    // window's edges.
    layout->setContentsMargins(0, 0, 0, layout->contentsMargins().bottom());
    layout->addWidget(band);
    layout->addWidget(line);
    auto* body = new QVBoxLayout;
    // Gives the list and buttons back the side margins dropped above: a style metric of 9 yields
    // 9, 0, 9, 0.
    const QMargins margins = style()->pixelMetric(QStyle::PM_LayoutLeftMargin) * QMargins(1, 0, 1, 0);
    body->setContentsMargins(margins);
    body->addWidget(m_labels, 1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    connect(m_openIn, &QPushButton::clicked, this, [this] { m_update.OpenInBuilder(); });
    connect(m_refresh, &QPushButton::clicked, this, [this] { m_update.Refresh(); });
    // The check box is read at the click, so ticking it later counts for the next download.
    connect(m_download, &QPushButton::clicked, this, [this] { m_update.Download(m_slowTransfers->isChecked()); });
    connect(m_cancel, &QPushButton::clicked, this, &CSoundTableDlg::reject);

    // The first build starts once the dialog is up, so the user sees its progress.
    QTimer::singleShot(0, this, [this] { m_update.Refresh(); });
}

// Members go in reverse order of declaration, so m_update is destroyed first, while
// m_programOutput still exists.
CSoundTableDlg::~CSoundTableDlg() = default;

// Does not close the window: QDialog::reject is left to closeDialog, so the dialog stays up until
// m_update asks for it.
void CSoundTableDlg::reject() { m_update.Cancel(); }

void CSoundTableDlg::setHeader(const QString& text) { m_header->setText(text); }

// Also receives the program output, line by line, through the callback held in m_programOutput.
void CSoundTableDlg::setStatus(const QString& text) { m_status->setText(text); }

void CSoundTableDlg::setLabels(const QList<HeaderLabel>& labels)
{
    m_labels->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_MediaVolume);
    for (const HeaderLabel& label : labels) {
        auto* item = new QTreeWidgetItem(m_labels);
        item->setIcon(ImageColumn, icon);
        item->setText(IndexColumn, label.index);
        item->setTextAlignment(IndexColumn, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(LabelColumn, label.label);
    }
    // Fitting the column to an empty list would shrink it to its header.
    if (!labels.isEmpty())
        m_labels->resizeColumnToContents(LabelColumn);
}

void CSoundTableDlg::setButtons(const SoundTableButtons& buttons)
{
    // The buttons are enabled before the focus is set, because a disabled widget does not take it.
    m_download->setEnabled(buttons.download);
    m_refresh->setEnabled(buttons.refresh);
    m_openIn->setEnabled(buttons.openIn);
    (buttons.focus == SoundTableFocus::Download ? m_download : m_cancel)->setFocus();
}

void CSoundTableDlg::closeDialog(SoundTableClose how)
{
    // The base class is named on purpose: a plain reject() would run the override above and call
    // Cancel again instead of closing.
    if (how == SoundTableClose::Ok)
        QDialog::accept();
    else
        QDialog::reject();
}

SoundTableClose QtSoundTableDialog::run(const SoundTableSetup& setup)
{
    // The dialog lives on the stack, so it and its m_update are gone when run returns.
    CSoundTableDlg dialog(setup, m_ui, m_ui.owner());
    return dialog.exec() == QDialog::Accepted ? SoundTableClose::Ok : SoundTableClose::Cancel;
}
