/*
 * Drives the instrument list dialog with synthetic key presses and clicks, then checks both the
 * list widget and the project behind it. A change passes from the widget through the dialog and
 * the editor into the project state, and the tests look at both ends of that path. The scripted
 * user interface answers the confirmation boxes, so an answer has to be queued before the key or
 * click that asks.
 */
#include "builder/encoding/widgets/InstrumentEditorDialog.h"
#include "support/ScriptedUserInterface.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

class InstrumentEditorDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Appends at upperBound() + 1. The project counts from 1, so the three names land at 1, 2
        // and 3, while the widget shows them in rows 0, 1 and 2.
        for (const char* name : {"/i/a.zon", "/i/b.zon", "/i/c.zon"})
            m_state.Project.insertInstrument(m_state.Project.InstrumentList().upperBound() + 1, {QLatin1String(name), kFlagTrue, kFlagFalse});
        m_state.Project.setInstrumentChecked(3, false);
        // Opened on the list as it is now, as the command opens it.
        m_editor = std::make_unique<InstrumentEditor>(m_state, m_ui);
        m_window = std::make_unique<InstrumentEditorDialog>(*m_editor);
        m_window->show();
        m_list = m_window->findChild<QListWidget*>(QStringLiteral("lvwInstruments"));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use
        // m_list unchecked.
        ASSERT_NE(m_list, nullptr);
    }

    QStringList rows() const
    {
        QStringList texts;
        for (int row = 0; row < m_list->count(); ++row)
            texts << m_list->item(row)->text();
        return texts;
    }
    QList<int> selectedRows() const
    {
        QList<int> selected;
        for (int row = 0; row < m_list->count(); ++row) {
            if (m_list->item(row)->isSelected())
                selected << row;
        }
        return selected;
    }
    // Makes the selection exactly the given rows by clearing it first; rows count from 0.
    void select(std::initializer_list<int> selected)
    {
        m_list->clearSelection();
        for (const int row : selected)
            m_list->item(row)->setSelected(true);
    }
    void click(const char* name)
    {
        auto* button = m_window->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Members are destroyed in reverse order, so the dialog goes before the editor it was built
    // on, and the editor before the state and user interface it was given.
    BuilderState m_state;
    platform::ScriptedUserInterface m_ui;
    std::unique_ptr<InstrumentEditor> m_editor;
    std::unique_ptr<InstrumentEditorDialog> m_window;
    QListWidget* m_list = nullptr;
};

TEST_F(InstrumentEditorDialogTest, ShowsTheListWithItsCheckBoxes)
{
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Instrument List Editor"));
    EXPECT_EQ(rows(), (QStringList{"/i/a.zon", "/i/b.zon", "/i/c.zon"}));
    EXPECT_EQ(m_list->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(m_list->item(2)->checkState(), Qt::Unchecked);
    // Ticking the box reaches the project at once, without OK; widget row 2 is project index 3.
    m_list->item(2)->setCheckState(Qt::Checked);
    EXPECT_TRUE(isSet(m_state.Project.InstrumentList()[3].Checked));
}

TEST_F(InstrumentEditorDialogTest, CtrlUpAndDownMoveTheSelectedRowsOnlyWithCtrlAlone)
{
    select({1});
    QTest::keyClick(m_list, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(rows(), (QStringList{"/i/a.zon", "/i/b.zon", "/i/c.zon"}));
    // Selected again so that the next step starts from row 1, whatever the Ctrl+Shift key press
    // did to the selection.
    select({1});
    QTest::keyClick(m_list, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(rows(), (QStringList{"/i/b.zon", "/i/a.zon", "/i/c.zon"}));
    EXPECT_EQ(selectedRows(), QList<int>{0});
    // The row is already at the top, so a second Ctrl+Up must change nothing.
    QTest::keyClick(m_list, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(rows(), (QStringList{"/i/b.zon", "/i/a.zon", "/i/c.zon"}));
    QTest::keyClick(m_list, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(rows(), (QStringList{"/i/a.zon", "/i/b.zon", "/i/c.zon"}));
    EXPECT_EQ(selectedRows(), QList<int>{1});
    EXPECT_EQ(m_state.Project.InstrumentList()[2].Path, QStringLiteral("/i/b.zon"));
}

TEST_F(InstrumentEditorDialogTest, CtrlASelectsEveryRowAndDeleteRemovesThemAfterYes)
{
    select({0});
    QTest::keyClick(m_list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selectedRows(), (QList<int>{0, 1, 2}));
    m_ui.answerMessage(platform::MessageAnswer::No);
    QTest::keyClick(m_list, Qt::Key_Delete);
    EXPECT_EQ(m_list->count(), 3);
    // Two separate rows go with one question, and Shift does not stop Delete as it stops Ctrl+Up.
    select({0, 2});
    m_ui.answerMessage(platform::MessageAnswer::Yes);
    QTest::keyClick(m_list, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(rows(), QStringList{"/i/b.zon"});
    m_ui.answerMessage(platform::MessageAnswer::Yes);
    click("cmdClear");
    EXPECT_EQ(m_list->count(), 0);
    EXPECT_TRUE(m_state.Project.InstrumentList().isEmpty());
}

TEST_F(InstrumentEditorDialogTest, CancelAndEscapePutTheListBack)
{
    for (const bool escape : {false, true}) {
        m_ui.answerMessage(platform::MessageAnswer::Yes);
        click("cmdClear");
        ASSERT_TRUE(m_state.Project.InstrumentList().isEmpty());
        if (escape)
            QTest::keyClick(m_list, Qt::Key_Escape);
        else
            click("cmdCancel");
        EXPECT_EQ(m_window->result(), QDialog::Rejected);
        EXPECT_EQ(m_state.Project.InstrumentList().upperBound(), 3) << escape;
        // Both ways out close the dialog, so it is shown again for the Escape pass, which then
        // clears the three entries that Cancel restored.
        m_window->show();
    }
}

TEST_F(InstrumentEditorDialogTest, OkKeepsTheChangesAndTellsOfThem)
{
    // Row 2 moves up one, giving a, c, b, so /i/c.zon ends at project index 2.
    select({2});
    QTest::keyClick(m_list, Qt::Key_Up, Qt::ControlModifier);
    click("cmdExit");
    EXPECT_EQ(m_window->result(), QDialog::Accepted);
    EXPECT_EQ(m_state.Project.InstrumentList()[2].Path, QStringLiteral("/i/c.zon"));
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].title, QStringLiteral("Edit Instrument List"));
    EXPECT_TRUE(isSet(m_state.Project.ProjectModified()));
}

}  // namespace
