/*
 * Builds three modal dialogs in code and runs each from a QtSoundDialogs method that makes it on
 * the stack, so nothing carries over from one call to the next. The label and removal prompts are
 * filled by load(), run by exec() and then read; their outcome is the stored answer, not the
 * return value of exec(). The properties dialog instead pulls its contents from a callback, one
 * sound for each press of OK. The widgets are children of their dialog and are deleted with it.
 */
#include "builder/document/widgets/SoundPrompts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The removal prompt's widths, 3600 and 6300 twips at 15 twips a pixel.
constexpr int kNarrowWidth = 240;
constexpr int kWideWidth = 420;

QPushButton* namedButton(const char* name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // A push button in a dialog is auto-default unless told otherwise and would take over Enter
    // while it has the focus. With this off, Enter in the dialog goes to the one button made
    // default.
    button->setAutoDefault(false);
    return button;
}

QLabel* namedLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

}  // namespace

// The window flags ask for a title bar without a close box, which leaves the buttons and Escape as
// the ways out.
LabelPromptDialog::LabelPromptDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmAskLabel"));
    setWindowTitle(kLabelPromptCaption);
    m_help = namedLabel("Label2", this);
    m_prompt = namedLabel("Label1", this);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("txtLabel"));
    auto* ok = namedButton("cmdOK", QStringLiteral("&OK"), this);
    ok->setDefault(true);
    m_okForAll = namedButton("cmdOkForAll", QStringLiteral("Auto Label &All"), this);
    // Created without a caption, because load() supplies it with each question.
    m_cancel = namedButton("cmdCancel", QString(), this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {ok, m_okForAll, m_cancel})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_help);
    layout->addWidget(m_prompt);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
    // Ties the window to the layout's size hint, so it adapts when load() changes the texts or
    // hides a button, and the user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok, &QPushButton::clicked, this, [this] { answerWith(LabelAnswer::Ok); });
    connect(m_okForAll, &QPushButton::clicked, this, [this] { answerWith(LabelAnswer::OkForAll); });
    // Cancel shares reject() with Escape, so both clear the text.
    connect(m_cancel, &QPushButton::clicked, this, &LabelPromptDialog::reject);
}

void LabelPromptDialog::load(const LabelPromptInput& input)
{
    // QString::replace() works in place, so the const input is copied first.
    m_help->setText(QString(input.help).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    m_prompt->setText(input.prompt);
    m_text->setText(input.text);
    // With the proposed text selected, the first key typed replaces it.
    m_text->selectAll();
    m_okForAll->setVisible(input.showOkForAll);
    m_cancel->setText(input.cancelCaption);
    // Resets the answer, so a dialog loaded a second time doesn't report its earlier one.
    m_answer = LabelAnswer::Cancel;
}

LabelPromptResult LabelPromptDialog::result() const { return {m_answer, m_text->text()}; }

void LabelPromptDialog::reject()
{
    // result() reads the edit itself, so it is emptied here: a cancelled prompt returns Cancel
    // with an empty text, not what was typed.
    m_text->clear();
    m_answer = LabelAnswer::Cancel;
    QDialog::reject();
}

void LabelPromptDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The widget focused at first show would otherwise depend on the tab order; the edit must have
    // the focus for the selected text to be typed over.
    m_text->setFocus();
}

void LabelPromptDialog::answerWith(LabelAnswer answer)
{
    m_answer = answer;
    accept();
}

RemovePromptDialog::RemovePromptDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgRemove"));
    setWindowTitle(kRemovePromptCaption);
    m_question = namedLabel("Label1", this);
    m_question->setWordWrap(true);
    auto* yes = namedButton("cmdYes", QStringLiteral("&Yes"), this);
    yes->setDefault(true);
    auto* no = namedButton("cmdNo", QStringLiteral("&No"), this);
    m_yesForAll = namedButton("cmdYesForAll", QStringLiteral("Yes For &All"), this);
    m_cancel = namedButton("cmdCancel", QStringLiteral("&Cancel"), this);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {yes, no, m_yesForAll, m_cancel})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_question);
    layout->addLayout(buttons);

    connect(yes, &QPushButton::clicked, this, [this] { answerWith(RemoveAnswer::Yes); });
    connect(no, &QPushButton::clicked, this, [this] { answerWith(RemoveAnswer::No); });
    connect(m_yesForAll, &QPushButton::clicked, this, [this] { answerWith(RemoveAnswer::YesForAll); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { answerWith(RemoveAnswer::Cancel); });
}

void RemovePromptDialog::load(const RemovePromptInput& input)
{
    // Kept for reject(), which needs to know whether the cancel button was on offer. For one sound
    // the dialog shows two buttons at the narrow width, for several it shows four at the wide one.
    m_several = input.several;
    m_question->setText(input.question);
    m_yesForAll->setVisible(input.several);
    m_cancel->setVisible(input.several);
    setFixedWidth(input.several ? kWideWidth : kNarrowWidth);
    m_answer = RemoveAnswer::Cancel;
}

void RemovePromptDialog::reject()
{
    m_answer = m_several ? RemoveAnswer::Cancel : RemoveAnswer::No;
    QDialog::reject();
}

void RemovePromptDialog::answerWith(RemoveAnswer answer)
{
    m_answer = answer;
    // Calls the base class on purpose: the override would work out the answer anew from m_several.
    // No closes through accept() just as Yes does, so exec() can't tell the two apart and callers
    // must read answer().
    if (answer == RemoveAnswer::Cancel)
        QDialog::reject();
    else
        accept();
}

PropertiesDialog::PropertiesDialog(const NextSourceProperties& next, QWidget* parent) : QDialog(parent), m_next(next)
{
    setObjectName(QStringLiteral("frmProperties"));
    setWindowTitle(kPropertiesCaption);
    m_path = namedLabel("Label1", this);
    m_size = namedLabel("Label2", this);
    m_rate = namedLabel("Label3", this);
    m_time = namedLabel("Label4", this);
    auto* ok = namedButton("cmdOK", QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto* cancel = namedButton("cmdCancel", QStringLiteral("Cancel"), this);

    auto* facts = new QGridLayout;
    facts->addWidget(new QLabel(QStringLiteral("Size:"), this), 0, 0);
    facts->addWidget(m_size, 0, 1);
    auto* rateCaption = namedLabel("lblSampleRate", this);
    rateCaption->setText(QStringLiteral("Sample Rate:"));
    facts->addWidget(rateCaption, 1, 0);
    facts->addWidget(m_rate, 1, 1);
    facts->addWidget(new QLabel(QStringLiteral("Date / Time:"), this), 2, 0);
    facts->addWidget(m_time, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_path);
    layout->addLayout(facts);
    layout->addLayout(buttons);

    // OK means "next" here. With two sounds, the first is fetched as the form opens, the first OK
    // shows the second, and the second OK finds none left and closes. Cancel leaves at once.
    connect(ok, &QPushButton::clicked, this, &PropertiesDialog::showNext);
    connect(cancel, &QPushButton::clicked, this, &PropertiesDialog::reject);
}

void PropertiesDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show event can come again, for instance when the window is restored. A path already on
    // display keeps that from fetching the next sound and skipping one.
    if (m_path->text().isEmpty())
        showNext();
}

void PropertiesDialog::showNext()
{
    const std::optional<SourceProperties> shown = m_next();
    if (!shown) {
        accept();
        return;
    }
    m_path->setText(shown->path);
    m_size->setText(shown->size);
    m_rate->setText(shown->sampleRate);
    m_time->setText(shown->dateTime);
}

LabelPromptResult QtSoundDialogs::askLabel(const LabelPromptInput& input)
{
    // m_owner is a QPointer, so an owner that has been deleted reads as null and the dialog opens
    // without a parent.
    LabelPromptDialog dialog(m_owner);
    dialog.load(input);
    dialog.exec();
    // The text is copied out of the edit here, before the dialog is destroyed on return.
    return dialog.result();
}

RemoveAnswer QtSoundDialogs::askRemove(const RemovePromptInput& input)
{
    RemovePromptDialog dialog(m_owner);
    dialog.load(input);
    dialog.exec();
    return dialog.answer();
}

void QtSoundDialogs::showProperties(const NextSourceProperties& next)
{
    PropertiesDialog dialog(next, m_owner);
    dialog.exec();
}
