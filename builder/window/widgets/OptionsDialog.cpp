/*
 * Seeds the controls from the caller's values, lets the user edit them, and reads them back
 * through values(). Device paths live in an array indexed by port number, and the editable device
 * box shows the entry of the selected port, so edits for several ports survive switching between
 * them. The two path boxes share one pending pointer: focus changes set it, and each button
 * handler checks it before acting. Two flags, one for writing the device box and one for checking
 * a path, keep the program's own changes from being handled as the user's.
 */
#include "builder/window/widgets/OptionsDialog.h"

#include "builder/document/Helpers.h"
#include "builder/window/settings/RegistryLookups.h"
#include "platform/CSerial.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QString kFindLibraryTitle = QStringLiteral("Find Library");
const QString kLibraryNotFound = QStringLiteral("Unable to find Vexmoor Trellic Path in the Registry");
const QString kEditorDialogTitle = QStringLiteral("Set default .wav editor");
// Linux programs have no extension, so the picker offers every file.
const QString kEditorDialogFilter = QStringLiteral("Executable files (*)");
const QString kFolderPickerTitle = QStringLiteral("Select Trellic Folder");
const QString kPortPrefix = QStringLiteral("Com ");
// Ports run from 1 to 8 and index the nine-element device array directly. values() reads the
// number from the last character of the port text, so it must stay a single digit.
constexpr int kPortCount = 8;

QString missingPathText(const QString& path)
{
    return QStringLiteral("The path '") + path + QStringLiteral("' doesn't exist!");
}

QToolButton* browseButton(QWidget* parent, const QString& name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(QStyle::SP_DirOpenIcon));
    button->setToolTip(QStringLiteral("Browse..."));
    return button;
}

}  // namespace

// The devices are copied in the initializer list because the slots connected in build() already
// read them while the port box is being filled below.
OptionsDialog::OptionsDialog(const OptionsDialogInput& input, platform::UserInterface& ui, QWidget* owner,
                             int portRescanDelayMs)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                         | Qt::CustomizeWindowHint),
      m_input(input), m_ui(ui), m_devices(input.values.comDevices)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(kOptionsTitle);
    setModal(true);
    build();

    m_portWatcher = new platform::PortWatcher(this, portRescanDelayMs);
    m_portWatcher->setExtraPaths(platform::ExtraPortPaths());
    connect(m_portWatcher, &platform::PortWatcher::portsChanged, this, &OptionsDialog::fillPortDevices);
    // The first fill is made here, so the list does not wait for a reported change.
    fillPortDevices();

    const OptionsValues& values = m_input.values;
    m_wavEditor->setText(values.wavEditor);
    m_kt7Path->setText(values.kt7Path);
    for (int port = 1; port <= kPortCount; ++port)
        m_port->addItem(kPortPrefix + QString::number(port));
    // A saved port outside the list gives index -1: no port is selected and the device box stays
    // blank.
    m_port->setCurrentIndex(m_port->findText(kPortPrefix + QString::number(values.comPort)));
    // setCurrentIndex() signals only a real change. With port 1 saved, index 0 is already current
    // from the first added item, so the device is shown explicitly.
    showPortDevice(m_port->currentIndex());
    m_baudRate->addItems(kComRateChoices);
    m_baudRate->setCurrentIndex(m_baudRate->findText(QString::number(values.comRate)));

    // This signal covers the whole application, so the slot has to sort out focus moves that
    // belong to other windows.
    connect(qApp, &QApplication::focusChanged, this, &OptionsDialog::onFocusChanged);
}

// Disconnects before the base class deletes the child widgets: a focus change during that deletion
// would otherwise reach a slot whose members are already gone.
OptionsDialog::~OptionsDialog() { disconnect(qApp, &QApplication::focusChanged, this, &OptionsDialog::onFocusChanged); }

// Creates and connects the controls but leaves them without values. The constructor fills them
// afterwards, so the slots connected here also run during that filling.
void OptionsDialog::build()
{
    auto* editorFrame = new QGroupBox(QStringLiteral(" .Wav editor path "), this);
    m_wavEditor = new QLineEdit(editorFrame);
    m_wavEditor->setObjectName(QStringLiteral("txtWavEditor"));
    m_wavEditor->setToolTip(QStringLiteral(".Wav file editor path"));
    m_wavEditor->setMinimumWidth(320);
    auto* browseEditorButton = browseButton(editorFrame, QStringLiteral("cmdBrowseEditor"));
    auto* editorLayout = new QHBoxLayout(editorFrame);
    editorLayout->addWidget(m_wavEditor);
    editorLayout->addWidget(browseEditorButton);

    auto* libraryFrame = new QGroupBox(QStringLiteral("Trellic Path"), this);
    libraryFrame->setToolTip(QStringLiteral("Default folder for saving and loading project"));
    m_kt7Path = new QLineEdit(libraryFrame);
    m_kt7Path->setObjectName(QStringLiteral("txtKT7Path"));
    m_kt7Path->setToolTip(QStringLiteral("Path to Phyton Assembler MCASE.EXE"));
    auto* browseLibraryButton = browseButton(libraryFrame, QStringLiteral("btnBrowseKT7"));
    auto* findButton = new QPushButton(QStringLiteral("Find "), libraryFrame);
    findButton->setObjectName(QStringLiteral("cmdFindLibrary"));
    // Without auto-default, Enter still goes to Ok while this button has the focus.
    findButton->setAutoDefault(false);
    auto* libraryLayout = new QHBoxLayout(libraryFrame);
    libraryLayout->addWidget(m_kt7Path);
    libraryLayout->addWidget(browseLibraryButton);
    libraryLayout->addWidget(findButton);

    auto* serialFrame = new QGroupBox(QStringLiteral("Serial Download Settings"), this);
    m_port = new QComboBox(serialFrame);
    m_port->setObjectName(QStringLiteral("cbxPort"));
    m_port->setToolTip(QStringLiteral("Set Com Port for Download to Demo/Eval Board"));
    m_portDevice = new QComboBox(serialFrame);
    m_portDevice->setObjectName(QStringLiteral("cbxPortDevice"));
    m_portDevice->setToolTip(QStringLiteral("Device of this port: one the system lists, or type its path"));
    m_portDevice->setEditable(true);
    // A typed path is kept in the device array by the text handler below, not added to the list as
    // an item.
    m_portDevice->setInsertPolicy(QComboBox::NoInsert);
    m_portDevice->setMinimumContentsLength(18);
    // The width follows the 18-character minimum and not the longest item, so a long path arriving
    // with a later refill does not widen the dialog.
    m_portDevice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_baudRate = new QComboBox(serialFrame);
    m_baudRate->setObjectName(QStringLiteral("cbxBaudRate"));
    m_baudRate->setToolTip(QStringLiteral("Set Baud Rate for Download to Demo/Eval Board"));
    auto* serialLayout = new QGridLayout(serialFrame);
    serialLayout->addWidget(new QLabel(QStringLiteral("Port"), serialFrame), 0, 0);
    serialLayout->addWidget(m_port, 0, 1);
    serialLayout->addWidget(m_portDevice, 0, 2);
    serialLayout->addWidget(new QLabel(QStringLiteral("Baud Rate"), serialFrame), 1, 0);
    serialLayout->addWidget(m_baudRate, 1, 1);
    serialLayout->setColumnStretch(2, 1);

    auto* okButton = new QPushButton(QStringLiteral("Ok"), this);
    okButton->setObjectName(QStringLiteral("btnOk"));
    okButton->setToolTip(QStringLiteral("Close the window and save all options"));
    okButton->setDefault(true);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("btnCancel"));
    cancelButton->setToolTip(QStringLiteral("Close the window without saving options"));
    cancelButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(editorFrame);
    layout->addWidget(libraryFrame);
    layout->addWidget(serialFrame);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(browseEditorButton, &QAbstractButton::clicked, this, &OptionsDialog::browseEditor);
    connect(browseLibraryButton, &QAbstractButton::clicked, this, &OptionsDialog::browseLibrary);
    connect(findButton, &QAbstractButton::clicked, this, &OptionsDialog::findLibrary);
    // Ok and Cancel go through their own handlers, not straight to accept() and reject(), so that
    // a pending path can still refuse the click.
    connect(okButton, &QAbstractButton::clicked, this, &OptionsDialog::confirm);
    connect(cancelButton, &QAbstractButton::clicked, this, &OptionsDialog::cancel);
    connect(m_port, &QComboBox::currentIndexChanged, this, &OptionsDialog::showPortDevice);
    // Stores each edit at once under the selected port. Text written by the program is skipped
    // through the flag, and with no port selected the index -1 gives port 0, which the range check
    // drops.
    connect(m_portDevice, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        const int port = m_port->currentIndex() + 1;
        if (!m_showingDevice && port >= 1 && port <= kPortCount)
            m_devices[std::size_t(port)] = text.trimmed();
    });
    m_wavEditor->setFocus();
}

// Shows the device stored for a combo index: index 2 is port 3 and reads element 3, while index -1
// gives port 0 and a blank box. The flag is needed because setEditText() emits the text change at
// once, and the handler would take it for typing.
void OptionsDialog::showPortDevice(int index)
{
    const int port = index + 1;
    m_showingDevice = true;
    m_portDevice->setEditText(port >= 1 && port <= kPortCount ? m_devices[std::size_t(port)] : QString());
    m_showingDevice = false;
}

// Rebuilds only the drop-down list; the stored devices stay untouched because the flag is up while
// the items change.
void OptionsDialog::fillPortDevices()
{
    QStringList devices;
    platform::EnumSerialPorts(
        [&devices](const platform::SerialPortRecord& record) {
            platform::AddPortSorted(
                devices, QString::fromStdString(platform::CSerial::DevicePathFor(record.portName.toStdString())));
            return true;
        },
        platform::ExtraPortPaths());
    m_showingDevice = true;
    // Clearing and refilling the list replaces the edit text, so it is saved first and put back
    // last. A typed path that is not in the list survives this way.
    const QString shown = m_portDevice->currentText();
    m_portDevice->clear();
    m_portDevice->addItems(devices);
    m_portDevice->setEditText(shown);
    m_showingDevice = false;
}

// Checks the path box being left before the newly focused one becomes pending. If a bad editor
// path is left for the folder box, the check fails and returns early, so the editor box stays
// pending. Moving onto a button leaves the box pending too, until that button is clicked or the
// focus goes on to a control that is not a button. Calls made while checkBox() runs are ignored,
// since its message and setFocus() move the focus themselves.
void OptionsDialog::onFocusChanged(QWidget* /*old*/, QWidget* now)
{
    // Focus moving to another window (the error box itself, another program) leaves nothing here.
    if (!now || now->window() != this || m_checking)
        return;
    // A button checks the box itself before it acts, so its click can be refused.
    if (m_pendingBox && now != m_pendingBox && !qobject_cast<QAbstractButton*>(now) && !checkPendingBox())
        return;
    if (now == m_wavEditor || now == m_kt7Path)
        m_pendingBox = static_cast<QLineEdit*>(now);
}

// True lets the caller go on, either because nothing is pending or because the path passed. After
// a refusal the box remains pending and has the focus again.
bool OptionsDialog::checkPendingBox()
{
    QLineEdit* box = m_pendingBox;
    if (!box)
        return true;
    if (!checkBox(box))
        return false;
    // The box stays pending while the focus is still in it (OK pressed with Enter).
    if (!box->hasFocus())
        m_pendingBox = nullptr;
    return true;
}

// The library box must name a folder, the other box a file; an empty path passes in both. As a
// refused box is emptied, the next check of it passes unless something new is entered, so the user
// is not trapped in it.
bool OptionsDialog::checkBox(QLineEdit* box)
{
    const QString path = box->text();
    const bool exists = box == m_kt7Path ? FolderExists(path) : FileExists(path);
    if (path.isEmpty() || exists)
        return true;
    m_checking = true;
    m_ui.message(kOptionsTitle, missingPathText(path), platform::MessageIcon::Critical);
    box->clear();
    box->setFocus();
    // Set by hand because onFocusChanged() ignores the setFocus() above while the checking flag is
    // up.
    m_pendingBox = box;
    m_checking = false;
    return false;
}

// A refused path uses up the click and no picker opens. Cancelling the picker returns an empty
// list and leaves the box as it was.
void OptionsDialog::browseEditor()
{
    if (!checkPendingBox())
        return;
    platform::FileDialogRequest request;
    request.title = kEditorDialogTitle;
    request.folder = m_input.programFolder;
    request.filter = kEditorDialogFilter;
    request.mustExist = true;
    const QStringList chosen = m_ui.openFiles(request);
    if (!chosen.isEmpty())
        m_wavEditor->setText(chosen.first());
}

void OptionsDialog::browseLibrary()
{
    if (!checkPendingBox())
        return;
    const QString current = m_kt7Path->text();
    // The picker starts in the folder now in the box, or in the program folder if that one does
    // not exist.
    const QString folder =
        m_ui.chooseFolder(kFolderPickerTitle, FolderExists(current) ? current : m_input.programFolder);
    if (!folder.isEmpty())
        m_kt7Path->setText(folder);
}

// An empty result means nothing was found; the box then keeps its text.
void OptionsDialog::findLibrary()
{
    if (!checkPendingBox())
        return;
    const QString folder = FindLibraryFolder(m_input.registryFile);
    if (folder.isEmpty())
        m_ui.message(kFindLibraryTitle, kLibraryNotFound, platform::MessageIcon::Exclamation);
    else
        m_kt7Path->setText(folder);
}

void OptionsDialog::confirm()
{
    if (!checkPendingBox())
        return;
    accept();
}

// Reads the controls, so it works after Ok and Cancel alike while the dialog object exists. "Com
// 3" yields port 3 from its last character. A device left blank becomes the default of its port,
// so clearing the box is how a user returns to it.
OptionsValues OptionsDialog::values() const
{
    OptionsValues values;
    values.comPort = m_port->currentText().right(1).toInt();
    values.comRate = qint32(std::nearbyint(LeadingNumber(m_baudRate->currentText())));
    values.kt7Path = m_kt7Path->text();
    values.wavEditor = m_wavEditor->text();
    for (int port = 1; port <= kPortCount; ++port) {
        const QString device = m_devices[std::size_t(port)].trimmed();
        values.comDevices[std::size_t(port)] = device.isEmpty() ? DefaultComPortDevice(port) : device;
    }
    return values;
}

// Cancel is checked as well: with a bad path pending, the first click only reports and empties the
// box, and the second one closes the dialog.
void OptionsDialog::cancel()
{
    if (!checkPendingBox())
        return;
    reject();
}
