/*
 * Lets the user edit a set of build options and hands them back as one value. The constructor
 * creates the controls, fills them from the input and sets which are enabled; from then on the
 * controls themselves hold the state, and values() reads it afresh each time. Clicks on the main
 * choices run the enabling rules again, and OK passes through an address check that can keep the
 * dialog open. The rules for enabling and for valid addresses are called from here, not written
 * here.
 */
#include "builder/soundtable/widgets/BuildOptionsDialog.h"

#include "builder/soundtable/BuildOptions.h"
#include "builder/document/BuilderState.h"
#include "platform/LineEnd.h"
#include "platform/UserInterface.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kHelpTitle = QStringLiteral("Select Output Type Help");

// One entry is one paragraph: adjacent literals join up to the next comma, so a comma left out
// would merge two paragraphs and an extra one would split a paragraph. The text is read as
// Latin-1, where a character stored as two UTF-8 bytes would show as two wrong ones, so keep it
// plain ASCII.
const char* const kHelpParagraphs[] = {
    "For most projects, you want to create a .MCO module that is linked with your project, and with speech data and "
    "tables located in CONST space (the same internal or external ROM where the program is located). For cases where "
    "the speech data is located in another memory, you may want to create a linkable module in another space, such "
    "as DATA, or one of the two special C-compiler spaces NDATA or FDATA. ",
    "For any of the data spaces, you can choose either a relocatable module (.RSEG) or absolute (.ASEG). If you "
    "select an absolute segment, you have options to reserve areas of data space for other purposes (see more "
    "below). The linker is limited to a maximum of 1 MByte for each space. You can choose to create a binary output "
    "file if your project is very large.",
    "When building binary outputs, each sound is stored as a separate binary file with extension \".KZB\". All the "
    ".KZB files will be combined into a single .BIN file in the project directory. You have the option include a "
    "lookup table at the beginning of the .BIN file that has offsets to the start of each sound relative to the "
    "start of the .BIN file. The first 2 bytes of the lookup table has the number of sounds in the table. After "
    "these bytes, each sound has a 3-byte offset to the start of the sound.",
    "The include files (.inc and .h) will be different for binary output than linkable output.",
    "**NOTE**:  When creating binary output files, you cannot use sentences. This means that you need to use the "
    "KzTalk function rather than PlaySnd for binary files.",
    "Options for linkable modules in one of the data spaces if you select an absolute segment: ",
    "Reserve Pages for Application:  If your application wishes to store information in the same data memory as "
    "speech,  you can specify a number of pages at the start of the memory that are reserved for use by the "
    "application program. These pages can be initialized with data either in a .ASEG in an assembly source file, "
    "or for FDATA, in a .C source file.",
    "Reserve pages for SD Templates: for Speaker Dependent Recognition,  templates can be stored in external data "
    "memory.  Templates are 256 bytes each.   A public symbol, TEMPLATES, is defined in the speech file if this "
    "option is selected.",
    "Include RP Messaging Tables:  If this option (record & playback messaging) is selected, two tables are created "
    "and made public symbols: \"flashFat\" and \"flashDir\". Also, the first address after the end of speech data "
    "(aligned to the optional specified boundary) is declared by the public symbol \"flashMessages\".",
    "Align End of Speech Data: this value is used to pad past the end of speech data to align with a power-of-two "
    "address boundary.  The default is 1, which means there is no special alignment. ",
    "For data space files, a public symbol marks the first address after the aligned end of speech data,  based on "
    "the project name.  For example, if the project is MYPROJECT,  then the start of speech data is "
    "SNDTBL_MYPROJECT, and the last-plus-one is SNDTBL_MYPROJECT_END.",
};

// Returns the widget with its own type, so that creating, naming and assigning to a typed member
// fit in one expression.
template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Button groups are exclusive by default, so checking one button clears the others in its group.
// The parent owns the group, which is why callers may ignore the result.
QButtonGroup* group(QObject* parent, std::initializer_list<QRadioButton*> buttons)
{
    auto* result = new QButtonGroup(parent);
    for (QRadioButton* button : buttons)
        result->addButton(button);
    return result;
}

}  // namespace

// The input is read only during construction, while the user interface is kept by reference and
// has to outlive the dialog.
BuildOptionsDialog::BuildOptionsDialog(const BuildOptionsInput& input, platform::UserInterface& ui, QWidget* owner)
    : QDialog(owner), m_ui(ui)
{
    setObjectName(QStringLiteral("frmOutputType"));
    setWindowTitle(kBuildOptionsTitle);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The order matters: fill() needs the controls, and updateEnabling() needs their final values.
    // Filling does not trigger the enabling by itself, since it is connected to clicked(), which
    // setChecked() does not emit.
    build(input);
    fill(input.values);
    updateEnabling();
    // Ties the dialog to the size its contents ask for, so the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Creates, places and connects the controls but leaves the values to fill(). Widgets are made
// without a parent; placing them in a layout gives them one, and with it an owner that deletes
// them.
void BuildOptionsDialog::build(const BuildOptionsInput& input)
{
    auto* top = new QVBoxLayout(this);

    m_linkable = named(new QRadioButton(QStringLiteral("Build Linkable Module (most cases)")), "optLinkable");
    top->addWidget(m_linkable);
    auto* module = new QGroupBox;
    auto* moduleLayout = new QGridLayout(module);
    m_const = named(new QRadioButton(QStringLiteral("Load in CONST space  (share ROM with program)")), "optConst");
    m_bottomUp = named(new QRadioButton(QStringLiteral("Load above or at ")), "optBottomUp");
    m_address1 = named(new QLineEdit, "txtAddress1");
    m_topDown = named(new QRadioButton(QStringLiteral("Load below or at")), "optTopDown");
    m_address2 = named(new QLineEdit, "txtAddress2");
    m_other = named(new QRadioButton(QStringLiteral("Load to other space")), "optOther");
    m_otherSpace = named(new QComboBox, "cbxOther");
    m_absolute = named(new QRadioButton(QStringLiteral("Absolute Segment")), "optAbsolute");
    m_relocatable = named(new QRadioButton(QStringLiteral("Relocatable Segment")), "optRelocatable");
    m_reserve = named(new QCheckBox(QStringLiteral("Reseve pages for application:")), "chkReserve");
    m_reservePages = named(new QLineEdit, "txtReserve");
    m_templates = named(new QCheckBox(QStringLiteral("Reserve pages for SD templates:")), "chkTemplates");
    m_templatePages = named(new QLineEdit, "txtTemplates");
    m_messaging = named(new QCheckBox(QStringLiteral("Include RP messaging tables")), "chkMessaging");
    m_align = named(new QLineEdit, "txtAlign");
    auto* label2 = named(new QLabel(QStringLiteral("pages of 256 bytes")), "Label2");
    auto* label3 = named(new QLabel(QStringLiteral("pages of 256 bytes")), "Label3");
    auto* label4 = named(new QLabel(QStringLiteral("Pad End of Speech Data to next boundary that is an integer "
                                                   "mulitple of")),
                         "Label4");
    auto* label5 = named(new QLabel(QStringLiteral("bytes")), "Label5");
    // These labels have no members of their own; the list lets updateEnabling() grey them together
    // with the fields they describe.
    m_absoluteLabels = {label2, label3, label4, label5};
    // The row number goes up with the last widget of each row, so widgets that share a row must
    // stay together. For example, "Load above or at" and its address both land in row 1, in
    // columns 1 and 2, and the increment then sends "Load below or at" to row 2.
    int row = 0;
    moduleLayout->addWidget(m_const, row++, 0, 1, 3);
    moduleLayout->addWidget(m_bottomUp, row, 1);
    moduleLayout->addWidget(m_address1, row++, 2);
    moduleLayout->addWidget(m_topDown, row, 1);
    moduleLayout->addWidget(m_address2, row++, 2);
    moduleLayout->addWidget(m_other, row, 0);
    moduleLayout->addWidget(m_otherSpace, row++, 1);
    moduleLayout->addWidget(m_absolute, row, 1);
    moduleLayout->addWidget(m_relocatable, row++, 2);
    moduleLayout->addWidget(m_reserve, row, 1);
    moduleLayout->addWidget(m_reservePages, row, 2);
    moduleLayout->addWidget(label2, row++, 3);
    moduleLayout->addWidget(m_templates, row, 1);
    moduleLayout->addWidget(m_templatePages, row, 2);
    moduleLayout->addWidget(label3, row++, 3);
    moduleLayout->addWidget(m_messaging, row++, 1, 1, 2);
    moduleLayout->addWidget(label4, row++, 1, 1, 3);
    moduleLayout->addWidget(m_align, row, 2);
    moduleLayout->addWidget(label5, row++, 3);
    top->addWidget(module);

    auto* binaryRow = new QHBoxLayout;
    // The button has no text of its own; the label beside it carries the caller's wording. A click
    // on the label does not check the button.
    m_binary = named(new QRadioButton, "optBinary");
    m_binaryText = named(new QLabel(input.binaryText), "Label1");
    binaryRow->addWidget(m_binary);
    binaryRow->addWidget(m_binaryText, 1);
    top->addLayout(binaryRow);
    auto* binaryBox = new QGroupBox;
    auto* binaryLayout = new QVBoxLayout(binaryBox);
    m_pointerTable = named(new QCheckBox(QStringLiteral("Include Lookup Table")), "chkPointerTable");
    m_deleteOld = named(new QCheckBox(QStringLiteral("Delete old .KZB files in project_cmp directory before building")),
                        "chkDeleteOld");
    m_prefix = named(new QCheckBox(QStringLiteral("Add 3-byte prefix to each sound with length of compressed data")),
                     "chkPrefix");
    binaryLayout->addWidget(m_pointerTable);
    binaryLayout->addWidget(m_deleteOld);
    binaryLayout->addWidget(m_prefix);
    top->addWidget(binaryBox);
    m_sync = named(new QCheckBox(QStringLiteral("Include Lipsync Data")), "chkSync");
    top->addWidget(m_sync);

    auto* buttons = new QHBoxLayout;
    auto* ok = named(new QPushButton(QStringLiteral("OK")), "cmdOK");
    auto* cancel = named(new QPushButton(QStringLiteral("Cancel")), "cmdCancel");
    auto* help = named(new QPushButton(QStringLiteral("Help")), "cmdHelp");
    ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    top->addLayout(buttons);

    // Four separate either-or choices. Radio buttons with the same parent exclude one another
    // unless they are grouped, and six of these sit in one group box: without the groups, choosing
    // "Absolute Segment" would clear "Load to other space".
    group(this, {m_linkable, m_binary});
    group(this, {m_const, m_other});
    group(this, {m_bottomUp, m_topDown});
    group(this, {m_absolute, m_relocatable});
    // The two address direction buttons are not in this list, so switching between them leaves the
    // enabling as it is.
    for (QRadioButton* button : {m_linkable, m_binary, m_const, m_other, m_absolute, m_relocatable})
        connect(button, &QRadioButton::clicked, this, &BuildOptionsDialog::updateEnabling);
    connect(ok, &QPushButton::clicked, this, &BuildOptionsDialog::confirm);
    // Cancel needs no undoing: the edits live in the controls alone, and the caller's input was
    // never changed.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, &BuildOptionsDialog::showHelp);
}

// Puts every option into its control, including those that will be disabled. In each pair of radio
// buttons the chosen one is checked and its group clears the other; unchecking would not work,
// because an exclusive group does not let its checked button be cleared that way.
void BuildOptionsDialog::fill(const BuildOptionsValues& values)
{
    m_otherSpace->clear();
    // The items must exist before the index is set. Their order gives otherSpace its meaning: 0 is
    // DATA, 1 is NDATA and 2 is FDATA, so a reordering would change what a given value selects. An
    // index outside the list leaves nothing selected, and values() then returns -1.
    m_otherSpace->addItems({QStringLiteral("DATA"), QStringLiteral("NDATA"), QStringLiteral("FDATA")});
    m_otherSpace->setCurrentIndex(values.otherSpace);
    m_deleteOld->setChecked(values.deleteOld);
    m_prefix->setChecked(values.sizePrefix);
    m_pointerTable->setChecked(values.pointerTable);
    (values.binary ? m_binary : m_linkable)->setChecked(true);
    (values.relocatable ? m_relocatable : m_absolute)->setChecked(true);
    (values.topDown ? m_topDown : m_bottomUp)->setChecked(true);
    (values.constSpace ? m_const : m_other)->setChecked(true);
    m_sync->setChecked(values.sync);
    m_reserve->setChecked(values.reserve);
    m_reservePages->setText(values.reservePages);
    m_templates->setChecked(values.templates);
    m_templatePages->setText(values.templatePages);
    m_messaging->setChecked(values.messaging);
    m_align->setText(values.alignSize);
    m_address1->setText(values.addressBottom);
    m_address2->setText(values.addressTop);
}

// The counterpart of fill(): an option added to one has to be added to the other, or it is lost on
// the way through the dialog. One button of each pair is enough, since the other is its opposite.
// Texts are returned as typed, and disabled controls are read like enabled ones.
BuildOptionsValues BuildOptionsDialog::values() const
{
    BuildOptionsValues values;
    values.binary = m_binary->isChecked();
    values.constSpace = m_const->isChecked();
    values.otherSpace = m_otherSpace->currentIndex();
    values.topDown = m_topDown->isChecked();
    values.addressBottom = m_address1->text();
    values.addressTop = m_address2->text();
    values.relocatable = m_relocatable->isChecked();
    values.reserve = m_reserve->isChecked();
    values.reservePages = m_reservePages->text();
    values.templates = m_templates->isChecked();
    values.templatePages = m_templatePages->text();
    values.messaging = m_messaging->isChecked();
    values.alignSize = m_align->text();
    values.pointerTable = m_pointerTable->isChecked();
    values.deleteOld = m_deleteOld->isChecked();
    values.sizePrefix = m_prefix->isChecked();
    values.sync = m_sync->isChecked();
    return values;
}

// Asks UpdateBuildOptionsUi() for five flags based on the current values and applies each to its
// set of controls. Disabling only greys a control; its value stays and is back in use when the
// control is enabled again. The linkable and binary buttons are left out, so the main choice can
// always be changed back.
void BuildOptionsDialog::updateEnabling()
{
    const BuildOptionsEnabled enabled = UpdateBuildOptionsUi(values());
    for (QWidget* widget : std::initializer_list<QWidget*>{m_deleteOld, m_prefix, m_pointerTable})
        widget->setEnabled(enabled.binaryOptions);
    for (QWidget* widget : std::initializer_list<QWidget*>{m_const, m_other})
        widget->setEnabled(enabled.spaceChoice);
    // The list type is spelled out because a combo box and radio buttons are different pointer
    // types, from which the compiler could not deduce a common one.
    for (QWidget* widget : std::initializer_list<QWidget*>{m_otherSpace, m_absolute, m_relocatable})
        widget->setEnabled(enabled.otherSpace);
    for (QWidget* widget : std::initializer_list<QWidget*>{m_bottomUp, m_topDown, m_address1, m_address2})
        widget->setEnabled(enabled.addresses);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{m_reserve, m_reservePages, m_templates, m_templatePages, m_messaging, m_align})
        widget->setEnabled(enabled.absoluteData);
    for (QLabel* label : m_absoluteLabels)
        label->setEnabled(enabled.absoluteData);
}

// Closes the dialog with success only when the address check finds no invalid field. Otherwise it
// shows a message and returns before accept(), so the dialog stays open with everything the user
// typed.
void BuildOptionsDialog::confirm()
{
    const AddressCheck check = CheckBuildOptionAddresses(values());
    // 0 means that no field is invalid, 1 points to the first address field, and any other number
    // leads to the second.
    if (check.invalidField != 0) {
        m_ui.message(kProgramTitle, kInvalidAddressText, platform::MessageIcon::Exclamation);
        (check.invalidField == 1 ? m_address1 : m_address2)->setFocus();
        return;
    }
    // The check returns the addresses in the form to be used. They go back into the fields so that
    // values(), read after the dialog has closed, gives that form and not the typed one.
    m_address1->setText(check.values.addressBottom);
    m_address2->setText(check.values.addressTop);
    accept();
}

// Joins the paragraphs with a blank line between them: two CR LF pairs, with none after the last
// paragraph.
QString BuildOptionsDialog::helpText()
{
    QStringList paragraphs;
    for (const char* paragraph : kHelpParagraphs)
        paragraphs << QString::fromLatin1(paragraph);
    return paragraphs.join(kCrLf + kCrLf);
}

void BuildOptionsDialog::showHelp()
{
    // The window lives on the stack and exec() blocks until it is closed, so nothing is left to
    // clean up; its layout, text and button go with it. With this dialog as parent, the help stays
    // in front of it.
    QDialog help(this);
    help.setObjectName(QStringLiteral("frmOutputHelp"));
    help.setWindowTitle(kHelpTitle);
    help.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QVBoxLayout(&help);
    auto* text = named(new QPlainTextEdit, "Text1");
    text->setReadOnly(true);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The editor needs only a line feed to start a new line, so the CR LF pairs are reduced for
    // display; helpText() itself keeps them.
    text->setPlainText(QString(helpText()).replace(kCrLf, QStringLiteral("\n")));
    text->setMinimumSize(480, 320);
    auto* ok = named(new QPushButton(QStringLiteral("OK")), "cmdOK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, &help, &QDialog::accept);
    layout->addWidget(text);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    help.exec();
}
