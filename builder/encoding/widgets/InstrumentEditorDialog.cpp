/*
 * Shows the rows of an InstrumentEditor as a checkable list and forwards clicks and keys to it.
 * The editor holds the data; the list is a copy that fill rebuilds after each change to the rows,
 * so row numbers are the only link between the two. Ticking a box goes the other way, from the
 * list to the editor, and is held back while fill runs. Closing the dialog calls the editor's ok
 * or cancel. The editor is kept by reference and must outlive the dialog.
 */
#include "builder/encoding/widgets/InstrumentEditorDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* button(const char* name, const QString& text, QWidget* parent)
{
    auto* created = new QPushButton(text, parent);
    created->setObjectName(QLatin1String(name));
    created->setAutoDefault(false);
    return created;
}

}  // namespace

InstrumentEditorDialog::InstrumentEditorDialog(InstrumentEditor& editor, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_editor(editor)
{
    setObjectName(QStringLiteral("frmInstruments"));
    setWindowTitle(kInstrumentEditorCaption);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lvwInstruments"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The filter sees key presses before the list does, which is how the shortcuts in eventFilter
    // override the list's own handling.
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // itemChanged also fires when fill sets flags and check states; without this test, filling
        // would write into the editor.
        if (!m_filling)
            m_editor.setChecked(m_list->row(item), item->checkState() == Qt::Checked);
    });

    auto* clear = button("cmdClear", QStringLiteral("Remove All"), this);
    auto* addStandard = button("cmdAddStandard", QStringLiteral("Add Standard Set"), this);
    auto* addCustom = button("cmdAddCustom", QStringLiteral("Add Custom Instrument"), this);
    auto* ok = button("cmdExit", QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto* cancel = button("cmdCancel", QStringLiteral("Cancel"), this);
    connect(clear, &QPushButton::clicked, this, [this] {
        // The three edit calls return whether the rows have to be shown again; on false the list
        // and its selection stay as they are.
        if (m_editor.removeAll())
            fill();
    });
    connect(addStandard, &QPushButton::clicked, this, [this] {
        if (m_editor.addStandardSet())
            fill();
    });
    connect(addCustom, &QPushButton::clicked, this, [this] {
        if (m_editor.addCustom())
            fill();
    });
    connect(ok, &QPushButton::clicked, this, &InstrumentEditorDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &InstrumentEditorDialog::reject);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* each : {clear, addStandard, addCustom})
        buttons->addWidget(each);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    resize(560, 360);
    fill();
}

void InstrumentEditorDialog::accept()
{
    // The editor is told before the dialog closes, so its work is finished when the modal call
    // returns to the caller.
    m_editor.ok();
    QDialog::accept();
}

void InstrumentEditorDialog::reject()
{
    m_editor.cancel();
    QDialog::reject();
}

void InstrumentEditorDialog::fill(const std::vector<bool>& selected)
{
    // Setting the checkable flag fires itemChanged while the box is still unticked, so without
    // this guard a ticked row would be reported to the editor as false.
    m_filling = true;
    m_list->clear();
    const QStringList texts = m_editor.rowTexts();
    // Must hold at least as many entries as rowTexts, since the index below is not checked.
    const std::vector<bool> checks = m_editor.rowChecks();
    for (qsizetype row = 0; row < texts.size(); ++row) {
        auto* item = new QListWidgetItem(texts[row], m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(checks[std::size_t(row)] ? Qt::Checked : Qt::Unchecked);
        // A row beyond the end of `selected` is left unselected, so an empty vector selects
        // nothing. With {false, true} and three rows, only the second is selected.
        item->setSelected(std::size_t(row) < selected.size() && selected[std::size_t(row)]);
    }
    m_filling = false;
}

std::vector<bool> InstrumentEditorDialog::selection() const
{
    // One entry for each row in list order, matching the editor's rows as long as fill has run
    // since their last change.
    std::vector<bool> selected(std::size_t(m_list->count()), false);
    for (int row = 0; row < m_list->count(); ++row)
        selected[std::size_t(row)] = m_list->item(row)->isSelected();
    return selected;
}

bool InstrumentEditorDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_list || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Other modifier bits, such as the keypad flag that arrow keys can carry, are masked out.
    // Ctrl+Shift+Up is not `ctrlOnly` and goes on to the list.
    const Qt::KeyboardModifiers modifiers =
        key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool ctrlOnly = modifiers == Qt::ControlModifier;
    if (ctrlOnly && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        // Taken before the move because fill deletes all items. The same vector goes to the editor
        // and then to fill, which restores the selection from it.
        std::vector<bool> selected = selection();
        if (key->key() == Qt::Key_Up)
            m_editor.moveUp(selected);
        else
            m_editor.moveDown(selected);
        fill(selected);
        return true;
    }
    if (key->key() == Qt::Key_Delete) {
        if (m_editor.removeSelected(selection()))
            fill();
        // Consumed even if nothing was removed, so the list never handles Delete itself. The
        // modifiers are not looked at here.
        return true;
    }
    if (ctrlOnly && key->key() == Qt::Key_A) {
        if (m_list->count() > 0)
            m_list->selectAll();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
