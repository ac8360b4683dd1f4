/*
 * Operates three dialogs the way a user would: a label prompt, a remove prompt and a source file
 * properties form. The two prompts are loaded with their input, shown without blocking, answered
 * by a simulated click or key, and then asked for their answer. The properties form instead pulls
 * its sounds one by one from a callback given to its constructor. Widgets are found by object
 * name, so renaming one in a dialog breaks these tests.
 */
#include "builder/document/widgets/SoundPrompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Records a failure that names the missing widget, but does not stop the test and still returns
// the null pointer.
template <typename T> T* child(QWidget& dialog, const char* name)
{
    T* widget = dialog.findChild<T*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

void click(QWidget& dialog, const char* button)
{
    QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
}

// A full input: prompt line, explanation, proposed label, whether to offer "OK for all", and the
// caption of the cancel button.
LabelPromptInput waveLabelInput()
{
    return {QStringLiteral("Enter label for audio file a b.wav"), QStringLiteral("line one\r\nline two"),
            QStringLiteral("a_b"), true, QStringLiteral("Set Label &Later")};
}

TEST(LabelPrompt, ShowsTheProposedLabelSelectedAndFocused)
{
    LabelPromptDialog dialog;
    dialog.load(waveLabelInput());
    dialog.show();
    // Keyboard focus exists only in an active window, so hasFocus() below can hold only after
    // activation has been waited for.
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* text = child<QLineEdit>(dialog, "txtLabel");
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Request for Label"));
    EXPECT_EQ(text->text(), QStringLiteral("a_b"));
    EXPECT_EQ(text->selectedText(), QStringLiteral("a_b"));
    EXPECT_TRUE(text->hasFocus());
    // The line break arrives as CR LF and is shown as a plain LF.
    EXPECT_EQ(child<QLabel>(dialog, "Label2")->text(), QStringLiteral("line one\nline two"));
    EXPECT_EQ(child<QLabel>(dialog, "Label1")->text(), QStringLiteral("Enter label for audio file a b.wav"));
    EXPECT_EQ(child<QPushButton>(dialog, "cmdCancel")->text(), QStringLiteral("Set Label &Later"));
    EXPECT_TRUE(child<QPushButton>(dialog, "cmdOkForAll")->isVisible());

    // The proposed label is selected, so typing replaces it. Without the selection the answer
    // would still contain "a_b".
    QTest::keyClicks(text, QStringLiteral("TYPED"));
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(dialog.result().answer, LabelAnswer::Ok);
    EXPECT_EQ(dialog.result().text, QStringLiteral("TYPED"));
    EXPECT_FALSE(dialog.isVisible());
}

TEST(LabelPrompt, ButtonsAndTheirAnswers)
{
    const struct {
        const char* button;
        LabelAnswer answer;
        const char* text;
    } rows[] = {{"cmdOK", LabelAnswer::Ok, "a_b"},
                {"cmdOkForAll", LabelAnswer::OkForAll, "a_b"},
                {"cmdCancel", LabelAnswer::Cancel, ""}};
    for (const auto& row : rows) {
        // A new dialog for each row keeps one answer from passing for the next.
        LabelPromptDialog dialog;
        dialog.load(waveLabelInput());
        dialog.show();
        click(dialog, row.button);
        EXPECT_EQ(dialog.result().answer, row.answer) << row.button;
        EXPECT_EQ(dialog.result().text, QLatin1String(row.text)) << row.button;
    }

    LabelPromptDialog sentence;
    sentence.load({QStringLiteral("Enter label for sentence"), QString(), QString(), false, QStringLiteral("&Cancel")});
    // A child of a hidden dialog also counts as not visible, so the dialog must be shown before
    // the missing button proves anything.
    sentence.show();
    EXPECT_FALSE(child<QPushButton>(sentence, "cmdOkForAll")->isVisible());
    EXPECT_EQ(child<QPushButton>(sentence, "cmdCancel")->text(), QStringLiteral("&Cancel"));
}

TEST(RemovePrompt, OneSoundOffersYesAndNoWhereNoCancels)
{
    RemovePromptDialog dialog;
    dialog.load({QStringLiteral("Remove sound 'HELLO (2)' ?"), false});
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Remove"));
    EXPECT_EQ(child<QLabel>(dialog, "Label1")->text(), QStringLiteral("Remove sound 'HELLO (2)' ?"));
    EXPECT_FALSE(child<QPushButton>(dialog, "cmdYesForAll")->isVisible());
    EXPECT_FALSE(child<QPushButton>(dialog, "cmdCancel")->isVisible());
    EXPECT_TRUE(child<QPushButton>(dialog, "cmdYes")->isDefault());
    // With a single sound there is no Cancel button, so Escape has to mean No; with several
    // sounds, in the next test, it means Cancel.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.answer(), RemoveAnswer::No);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(RemovePrompt, SeveralSoundsOfferAllFourButtons)
{
    const struct {
        const char* button;
        RemoveAnswer answer;
    } rows[] = {{"cmdYes", RemoveAnswer::Yes},
                {"cmdNo", RemoveAnswer::No},
                {"cmdYesForAll", RemoveAnswer::YesForAll},
                {"cmdCancel", RemoveAnswer::Cancel}};
    // One dialog serves all the rows, so load() and show() must work again after an answer has
    // closed it.
    RemovePromptDialog dialog;
    for (const auto& row : rows) {
        dialog.load({QStringLiteral("Remove sound 'A' ?"), true});
        dialog.show();
        EXPECT_TRUE(child<QPushButton>(dialog, "cmdYesForAll")->isVisible());
        EXPECT_GT(dialog.width(), 300);
        click(dialog, row.button);
        EXPECT_EQ(dialog.answer(), row.answer) << row.button;
        EXPECT_FALSE(dialog.isVisible());
    }
    dialog.load({QStringLiteral("Remove sound 'A' ?"), true});
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.answer(), RemoveAnswer::Cancel);
}

TEST(PropertiesForm, ShowsOneSoundAfterAnotherUntilTheLastOk)
{
    const std::vector<SourceProperties> sounds = {
        {QStringLiteral("/w/a.wav"), QStringLiteral("10 samples"), QStringLiteral("8000"), QStringLiteral("t1")},
        {QStringLiteral("/w/b.mid"), QStringLiteral("5 bytes"), QStringLiteral("N/A"), QStringLiteral("t2")},
    };
    for (const char* closer : {"cmdOK", "cmdCancel"}) {
        // Declared before the dialog because the callback holds it by reference and must find it
        // alive as long as the dialog can call.
        std::size_t next = 0;
        // Hands out the two sounds in order and then nullopt, which tells the form that there are
        // no more.
        PropertiesDialog dialog([&]() -> std::optional<SourceProperties> {
            return next < sounds.size() ? std::optional(sounds[next++]) : std::nullopt;
        });
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Source File Properties"));
        EXPECT_EQ(child<QLabel>(dialog, "Label1")->text(), QStringLiteral("/w/a.wav"));
        // OK moves on to the next sound while there is one, so the form stays open with its labels
        // refilled.
        click(dialog, "cmdOK");
        ASSERT_TRUE(dialog.isVisible());
        EXPECT_EQ(child<QLabel>(dialog, "Label1")->text(), QStringLiteral("/w/b.mid"));
        EXPECT_EQ(child<QLabel>(dialog, "Label2")->text(), QStringLiteral("5 bytes"));
        EXPECT_EQ(child<QLabel>(dialog, "Label3")->text(), QStringLiteral("N/A"));
        EXPECT_EQ(child<QLabel>(dialog, "Label4")->text(), QStringLiteral("t2"));
        // On the last sound both buttons must close the form: OK because the callback has run out,
        // Cancel at once.
        click(dialog, closer);
        EXPECT_FALSE(dialog.isVisible()) << closer;
    }
}

}  // namespace
