/*
 * Lets the user choose a compression method and its encoder settings, and reports the choice as
 * values plus an answer. The caller loads the input, runs the dialog and then reads both back; the
 * widgets themselves hold the values in between. Every way of filling them goes through
 * showValues, which ends by applying the enabling rules of the selected method. The OK buttons
 * record their answer before closing, and any other way out through reject counts as Cancel.
 */
#include "builder/encoding/widgets/CompressionInfoDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The position in this list is the stored value: "None" is 0, "Typical" 1 and "Max" 2. Reordering
// the entries would change the meaning of settings already saved in terms of these numbers.
const QStringList kLevels = {QStringLiteral("None"), QStringLiteral("Typical"), QStringLiteral("Max")};

QComboBox* levelBox(const char* name, const QString& tip, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(kLevels);
    box->setToolTip(tip);
    return box;
}

QLabel* namedLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QPushButton* namedButton(const char* name, const QString& text, const QString& tip, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(tip);
    // With auto-default off, a button that has the focus does not take over Enter, which stays
    // with the OK button made default in the constructor.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

CompressionInfoDialog::CompressionInfoDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmCompressionInfo"));
    setWindowTitle(kCompressionInfoCaption);

    m_methods = new QListWidget(this);
    m_methods->setObjectName(QStringLiteral("lstCompressionMethod"));
    m_methods->setToolTip(QStringLiteral("Select compression method to use"));
    m_methods->addItems(CompressionListTexts());
    // A fixed-width font keeps columns inside the texts aligned. The bit rate label beside the
    // list takes the same font, so that its lines can stand level with the list's rows.
    m_methods->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // All bit rates are one label with a line for each, so they match the methods by position
    // only: CompressionBitRateLines and CompressionListTexts must keep the same order.
    auto* bitRates = namedLabel("Label2", CompressionBitRateLines().join(QLatin1Char('\n')) + QLatin1Char('\n'), this);
    bitRates->setFont(m_methods->font());
    bitRates->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* methods = new QGridLayout;
    methods->addWidget(namedLabel("Label1", QStringLiteral("Use:"), this), 0, 0);
    methods->addWidget(namedLabel("Label3", QStringLiteral("Typical bit rate (15% silence):"), this), 0, 1);
    methods->addWidget(m_methods, 1, 0);
    methods->addWidget(bitRates, 1, 1);

    auto* preProcessing = new QGroupBox(QStringLiteral("Pre-Processing"), this);
    preProcessing->setObjectName(QStringLiteral("Frame2"));
    m_silence = new QCheckBox(QStringLiteral("    Silence Detection Enabled"), preProcessing);
    m_silence->setObjectName(QStringLiteral("chkSilence"));
    m_silence->setToolTip(QStringLiteral("Checked if silences are identified and compressed"));
    m_dynRange = levelBox("cbxDynRange", QStringLiteral("Set level of dynamic range compression"), preProcessing);
    auto* preLayout = new QVBoxLayout(preProcessing);
    preLayout->addWidget(m_silence);
    preLayout->addWidget(namedLabel("Label4", QStringLiteral("Dynamic Range Compression"), preProcessing));
    preLayout->addWidget(m_dynRange);

    auto* advanced = new QGroupBox(QStringLiteral("Advanced"), this);
    advanced->setObjectName(QStringLiteral("Frame4"));
    m_ltp = new QCheckBox(QStringLiteral("     LTP Enabled (KZ only)"), advanced);
    m_ltp->setObjectName(QStringLiteral("chkLTP"));
    m_ltp->setToolTip(QStringLiteral("LTP enabled improves quality but uses more storage"));
    m_preemphasisTitle = namedLabel("lblPreemphasisTitle", QStringLiteral("Pre-emphasis      (non-KZ only)"), advanced);
    m_preemphasis = levelBox("cbxPreemphasis",
                             QStringLiteral("Preemphasis increases high frequencies before compression"), advanced);
    m_deemphasisTitle =
        namedLabel("lblDeemphasisTitle", QStringLiteral("De-emphasis on Playback (non-KZ only)"), advanced);
    m_deemphasis =
        levelBox("cbxDeemphasis", QStringLiteral("Deemphasis decreases high frequencies during playback"), advanced);
    auto* advancedLayout = new QVBoxLayout(advanced);
    advancedLayout->addWidget(m_ltp);
    advancedLayout->addWidget(m_preemphasisTitle);
    advancedLayout->addWidget(m_preemphasis);
    advancedLayout->addWidget(m_deemphasisTitle);
    advancedLayout->addWidget(m_deemphasis);

    auto* ok = namedButton("cmdOK", QStringLiteral("&OK"), QStringLiteral("Apply current settings"), this);
    ok->setDefault(true);
    auto* cancel = namedButton("cmdCancel", QStringLiteral("&Cancel"), QString(), this);
    m_okForAll = namedButton("cmdOKForAll", QStringLiteral("OK For &All"),
                             QStringLiteral("Apply current settings to all sounds"), this);
    auto* defaults = namedButton("cmdDefaults", QStringLiteral(" &Defaults"),
                                 QStringLiteral("Change settings to recommended defaults"), this);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {ok, cancel, m_okForAll, defaults})
        buttons->addWidget(button);
    buttons->addStretch();

    auto* settings = new QVBoxLayout;
    settings->addWidget(preProcessing);
    settings->addWidget(advanced);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(methods);
    layout->addLayout(settings);
    layout->addLayout(buttons);
    // The window follows the size its contents need and cannot be resized by the user, so it
    // adapts when load hides the "OK For All" button.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok, &QPushButton::clicked, this, [this] { answerWith(EncodingAnswer::Ok); });
    connect(m_okForAll, &QPushButton::clicked, this, [this] { answerWith(EncodingAnswer::OkForAll); });
    connect(cancel, &QPushButton::clicked, this, &CompressionInfoDialog::reject);
    connect(defaults, &QPushButton::clicked, this, &CompressionInfoDialog::resetToDefaults);
    // Connected once all the boxes exist, because updateEnabling uses them without a null check.
    connect(m_methods, &QListWidget::currentRowChanged, this, &CompressionInfoDialog::updateEnabling);

    // Gives the dialog the default settings at once, so values() is meaningful even if load is
    // never called.
    showValues(CompressionSettings{});
}

void CompressionInfoDialog::load(const CompressionDialogInput& input)
{
    setWindowTitle(input.caption);
    m_okForAll->setVisible(input.showOkForAll);
    // Resets what an earlier run may have left; otherwise an old OkForAll could still be read
    // after the dialog is used again.
    m_answer = EncodingAnswer::Cancel;
    showValues(input.values);
}

CompressionSettings CompressionInfoDialog::values() const
{
    CompressionSettings values;
    // -1 when no method is selected, the same value that showValues accepts for "none", so callers
    // must be ready for a negative index.
    values.methodIndex = m_methods->currentRow();
    values.dynRange = m_dynRange->currentIndex();
    // The emphasis levels are returned even when the selected method has their boxes disabled;
    // disabling does not reset them.
    values.preemphasis = m_preemphasis->currentIndex();
    values.deemphasis = m_deemphasis->currentIndex();
    values.silence = m_silence->isChecked();
    values.ltp = m_ltp->isChecked();
    return values;
}

// Replaces every setting, the method included, but only in the widgets: the answer is untouched
// and Cancel still discards the change.
void CompressionInfoDialog::resetToDefaults() { showValues(CompressionSettings{}); }

void CompressionInfoDialog::reject()
{
    // Reached from the Cancel button and from Escape, so both give the same answer.
    m_answer = EncodingAnswer::Cancel;
    QDialog::reject();
}

void CompressionInfoDialog::showValues(const CompressionSettings& values)
{
    // Row -1 stands for no method. The selection is then cleared explicitly, so no row stays
    // highlighted while the current row says that none is chosen.
    m_methods->setCurrentRow(values.methodIndex);
    if (values.methodIndex < 0)
        m_methods->clearSelection();
    m_dynRange->setCurrentIndex(values.dynRange);
    m_preemphasis->setCurrentIndex(values.preemphasis);
    m_deemphasis->setCurrentIndex(values.deemphasis);
    m_silence->setChecked(values.silence);
    m_ltp->setChecked(values.ltp);
    // Called directly because currentRowChanged is not emitted when the new row equals the old
    // one, as when two sounds with the same method are loaded in turn.
    updateEnabling();
}

void CompressionInfoDialog::updateEnabling()
{
    // LTP is carried through the dialog but never offered to the user.
    m_ltp->setEnabled(false);
    m_ltp->setVisible(false);
    // Decided from the current row, which may be -1, so EmphasisEnabled has to accept that value.
    // The titles are switched together with their boxes.
    const bool emphasis = EmphasisEnabled(m_methods->currentRow());
    for (QWidget* widget : {static_cast<QWidget*>(m_preemphasis), static_cast<QWidget*>(m_deemphasis),
                            static_cast<QWidget*>(m_preemphasisTitle), static_cast<QWidget*>(m_deemphasisTitle)})
        widget->setEnabled(emphasis);
    m_dynRange->setEnabled(true);
    m_silence->setEnabled(true);
}

void CompressionInfoDialog::answerWith(EncodingAnswer answer)
{
    // Set before accept, because accept ends the modal run and the caller may read the answer
    // straight away.
    m_answer = answer;
    accept();
}
