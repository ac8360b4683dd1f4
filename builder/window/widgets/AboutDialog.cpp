/*
 * Builds and runs the About box. The constructor lays out a white panel with pictures, texts and a
 * button, then installs the dialog itself as event filter on the panel and its labels. A mouse
 * release on one of those reaches eventFilter(), which accepts the dialog; the button gets there
 * through its clicked signal. ShowAboutDialog() returns once either has happened or the box is
 * dismissed from the keyboard.
 */
#include "builder/window/widgets/AboutDialog.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QString kLegalNotice =
    QStringLiteral("Warning: this computer program is protected by copyright law and international treaties. "
                   "Unauthorized reproduction or distribution of this program, or any portion of it, may result in "
                   "severe civil and criminal penalties.");
const QString kTrademarkNotice =
    QStringLiteral("Vexmoor, Phonaset and Trellic are trademarks of Vexmoor. Other product names mentioned may be "
                   "trademarks of their respective owners.");

}  // namespace

AboutDialog::AboutDialog(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setModal(true);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pctAbout"));
    // A child widget does not paint its own background by default; without this the white palette
    // would not show.
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    panel->setFrameShape(QFrame::Box);

    auto* image = new QLabel(panel);
    image->setObjectName(QStringLiteral("Image2"));
    // Before the application has a window icon, a standard picture of the current style stands in.
    const QIcon icon = QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_MediaVolume)
                                                           : QApplication::windowIcon();
    image->setPixmap(icon.pixmap(64, 64));
    image->setAlignment(Qt::AlignTop);

    auto* logo = new QLabel(panel);
    logo->setObjectName(QStringLiteral("Picture1"));
    logo->setText(QStringLiteral("Vexmoor"));
    QFont logoFont = logo->font();
    logoFont.setPointSize(logoFont.pointSize() * 2);
    logoFont.setBold(true);
    logo->setFont(logoFont);

    auto* release = new QLabel(ReleaseText(PHON_VERSION_MAJOR, PHON_VERSION_MINOR, PHON_VERSION_PATCH), panel);
    release->setObjectName(QStringLiteral("lblPH"));
    QFont bold = release->font();
    bold.setBold(true);
    release->setFont(bold);
    release->setStyleSheet(QStringLiteral("color: red;"));

    auto* disclaimer = new QLabel(kLegalNotice + QStringLiteral("\n\n") + kTrademarkNotice, panel);
    disclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    disclaimer->setWordWrap(true);
    disclaimer->setStyleSheet(QStringLiteral("color: grey;"));
    // The fixed width settles where the wrapped text breaks, and so the height the layout must
    // reserve.
    disclaimer->setFixedWidth(360);

    auto* ok = new QPushButton(QStringLiteral("&OK"), panel);
    ok->setObjectName(QStringLiteral("cmdCancel"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* panelLayout = new QGridLayout(panel);
    panelLayout->addWidget(image, 0, 0, 3, 1);
    panelLayout->addWidget(logo, 0, 1);
    panelLayout->addWidget(release, 1, 1);
    panelLayout->addWidget(disclaimer, 2, 1);
    panelLayout->addWidget(ok, 3, 1, Qt::AlignRight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    // The dialog follows the size its contents ask for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The button is left out so that it handles its own mouse events, including a release outside
    // it that cancels the press.
    for (QWidget* closer : {static_cast<QWidget*>(panel), static_cast<QWidget*>(image), static_cast<QWidget*>(logo),
                            static_cast<QWidget*>(release), static_cast<QWidget*>(disclaimer)})
        closer->installEventFilter(this);
}

QString AboutDialog::ReleaseText(int major, int minor, int revision)
{
    // Each arg() fills the lowest marker left, so the order of the calls matters: 4, 2, 1 gives
    // "release: 4.2.1".
    return QStringLiteral("Phonaset 4 (release: %1.%2.%3)").arg(major).arg(minor).arg(revision);
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        accept();
        // The release is used up here, so it does not travel on from a label to the panel and
        // accept a second time.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ShowAboutDialog(QWidget* owner)
{
    AboutDialog dialog(owner);
    dialog.exec();
}
