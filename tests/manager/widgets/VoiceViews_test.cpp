/*
 * Exercises the manager's list widgets and its label editor on voice data filled by hand, with
 * neither a module nor a serial port. The view tests write groups under their record locks, let a
 * view draw them, and compare the cells' texts, fonts and brushes with what the data should give.
 * Some of them hold a lock on one thread while the view draws on another, as a view must show
 * something without waiting for the reader. The label tests type and paste into a line edit with
 * the validator, and the last two go through the editor that the command list itself opens.
 */
#include "manager/model/CVoiceData.h"
#include "manager/session/VoiceValues.h"
#include "manager/widgets/LabelValidator.h"
#include "manager/widgets/VoiceCommandView.h"
#include "manager/widgets/SoundTableDlg.h"
#include "manager/widgets/VoiceGroupsView.h"
#include "support/ScriptedUserInterface.h"
#include "support/TypeText.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionHeader>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <atomic>
#include <thread>

namespace {

using Column = CVoiceCommandView::Column;

// A reader thread that holds an entry's lock for the life of the object, as a reader's pass does.
class HeldEntry {
public:
    // Returns only once the reader thread has set m_held, so the entry is surely locked when the
    // test's next line runs. The entry is captured by reference and must outlive this object.
    explicit HeldEntry(CVoiceCommand& entry)
        : m_reader([this, &entry] {
              // The lock belongs to the reader thread and ends with the lambda, so it is given
              // back on the thread that took it.
              RecordLock lock(entry.guard);
              m_held = true;
              while (!m_release)
                  std::this_thread::yield();
          })
    {
        while (!m_held)
            std::this_thread::yield();
    }
    ~HeldEntry() { release(); }
    void release()
    {
        // May be called more than once: after the first join the thread is no longer joinable, and
        // the destructor then has nothing left to do. The join also means that the entry is
        // unlocked by the time this returns.
        m_release = true;
        if (m_reader.joinable())
            m_reader.join();
    }

private:
    std::atomic<bool> m_held{false};
    std::atomic<bool> m_release{false};
    // Declared last because members are built in this order: both flags have to exist before the
    // thread starts and reads them.
    std::thread m_reader;
};

// The views in the tests are locals that point at the fixture's data, so they are gone before the
// data is.
class VoiceViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data.LoadBuiltinWords(BuiltinWordSets(kEnglishWordSets));
        data.ResetModel(true);
    }

    // Puts commands into a user group as a reader would: label in module form, trainings, conflict.
    struct Entry {
        // A digit is written as a caret and a letter: the views show "A^B" as "A1".
        QString label;
        int trainings;
        int conflict;  // VALUE_NONE: none
    };
    void setGroup(int g, const std::vector<Entry>& entries)
    {
        CVoiceGroup& group = data.groups[g];
        // The group's lock is held over the whole fill and each entry's only while that entry is
        // written, group first and then entry.
        RecordLock lock(group.guard);
        // Entries past the new count keep their old content. An empty list therefore only sets the
        // count to 0, and a view has to go by the count and not by what the entries still hold.
        group.count = int(entries.size());
        for (std::size_t k = 0; k < entries.size(); ++k) {
            CVoiceCommand& entry = group.entries[k];
            RecordLock entryLock(entry.guard);
            entry.label = entries[k].label;
            entry.trainings = entries[k].trainings;
            entry.conflict = entries[k].conflict;
            // Conflict 3 sets the flag and VALUE_NONE clears it. The value ~0, which is -1, is not
            // VALUE_NONE and so sets it too.
            entry.conflictFlag = entries[k].conflict != VALUE_NONE;
            entry.valid = true;
            entry.changed = true;
        }
        group.changed = true;
    }

    static QStringList row(QTreeWidget& view, int r)
    {
        QStringList texts;
        // Column 0 is left out, so a list of five columns gives four texts and one of three gives
        // two.
        for (int column = 1; column < view.columnCount(); ++column)
            texts.append(view.topLevelItem(r)->text(column));
        return texts;
    }

    static QColor background(QTreeWidget& view, int r)
    {
        return view.topLevelItem(r)->background(Column::LabelColumn).color();
    }

    static bool hasBackground(QTreeWidget& view, int r)
    {
        // An item without a background returns a default brush that still has a colour, so only
        // the style tells a painted row from an unpainted one.
        return view.topLevelItem(r)->background(Column::LabelColumn).style() != Qt::NoBrush;
    }

    CVoiceData data;
};

TEST_F(VoiceViewsTest, TheGroupListNamesEveryGroupAndShowsItsCount)
{
    setGroup(2, {{"A", 0, VALUE_NONE}, {"B", 0, VALUE_NONE}});
    CVoiceGroupsView view(nullptr, &data);
    // One trigger group, fifteen user groups, the password group, three word sets and the sound
    // table make 21 rows.
    ASSERT_EQ(view.topLevelItemCount(), 21);
    struct Case {
        int row;
        QStringList texts;
        bool bold;
    };
    // Bold marks a row that has commands, but the sound table's row stays plain although its count
    // is 1. Word sets are numbered from 1 again, so row 17 shows "1" and row 19 shows "3".
    const Case cases[] = {{0, {"0", "Trigger", "0"}, false},     {2, {"2", "Group", "2"}, true},
                          {15, {"15", "Group", "0"}, false},     {16, {"16", "Password", "0"}, false},
                          {17, {"1", "Wordset", "8"}, true},     {19, {"3", "Wordset", "11"}, true},
                          {20, {"--", "SoundTable", "1"}, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(row(view, c.row), c.texts) << c.row;
        EXPECT_EQ(view.topLevelItem(c.row)->font(1).bold(), c.bold) << c.row;
    }
    EXPECT_EQ(view.selectedGroup(), 0);

    // A count that changes is shown at the next refresh; a held group waits for a later one.
    setGroup(3, {{"X", 0, VALUE_NONE}});
    data.groups[3].LockRecord();
    // The refresh runs on a second thread while this one holds the group. It has to pass the group
    // by: if it waited for the lock, the join would never return and the unlock below would not be
    // reached.
    std::thread([&] { view.RefreshRows(); }).join();
    data.groups[3].UnlockRecord();
    // Nothing is marked as changed again in between, so the row is right only if the refresh that
    // could not get the lock left the change pending.
    view.RefreshRows();
    EXPECT_EQ(view.topLevelItem(3)->text(3), "1");
    EXPECT_TRUE(view.topLevelItem(3)->font(1).bold());

    // Without a sound table its row is dropped when the list is filled anew, which leaves 20 of
    // the 21.
    data.soundTablePresent = false;
    view.FillGroups();
    EXPECT_EQ(view.topLevelItemCount(), 20);
}

TEST_F(VoiceViewsTest, TheTriggerGroupEndsWithTheBuiltInTriggerWord)
{
    // The conflict ~0 is shown as "-1". It is no row number but stands for the built-in trigger
    // word, which has no entry of its own in the group.
    setGroup(0, {{"HELLO_ROBOT", 2, ~0}});
    CVoiceCommandView view(nullptr, &data);
    view.ShowGroup(0);
    ASSERT_EQ(view.topLevelItemCount(), 2);
    EXPECT_EQ(row(view, 0), (QStringList{"0", "HELLO_ROBOT", "2", "-1"}));
    EXPECT_EQ(row(view, 1), (QStringList{"T", "Robot", "N/A", "OK"}));
    // Selected, the user's trigger command paints the built-in trigger row.
    view.topLevelItem(0)->setSelected(true);
    EXPECT_EQ(background(view, 1), CVoiceCommandView::kSimilarColour);
    EXPECT_EQ(view.GetSelectedCommandRow(), 0);
    view.setCurrentItem(view.topLevelItem(1));
    // The built-in row is no command of the group, so it gives -1 and not 1, which would point
    // past the group's single entry.
    EXPECT_EQ(view.GetSelectedCommandRow(), -1);

    // The command goes: the trigger row moves up and is written again.
    setGroup(0, {});
    view.RefreshCommandList(0, false);
    ASSERT_EQ(view.topLevelItemCount(), 1);
    EXPECT_EQ(row(view, 0), (QStringList{"T", "Robot", "N/A", "OK"}));
}

TEST_F(VoiceViewsTest, TheSelectedCommandPaintsTheOneItIsSimilarTo)
{
    // Conflict 3 of "E" is the index of "D", the row that must be painted when "E" is selected.
    // The other four have no conflict and show "OK".
    setGroup(4,
             {{"A^B", 1, VALUE_NONE}, {"B", 0, VALUE_NONE}, {"C", 0, VALUE_NONE}, {"D", 3, VALUE_NONE}, {"E", 1, 3}});
    CVoiceCommandView view(nullptr, &data);
    view.ShowGroup(4);
    ASSERT_EQ(view.topLevelItemCount(), 5);
    EXPECT_EQ(row(view, 0), (QStringList{"0", "A1", "1", "OK"}));
    EXPECT_EQ(row(view, 4), (QStringList{"4", "E", "1", "3"}));
    view.setCurrentItem(view.topLevelItem(4));
    EXPECT_EQ(background(view, 3), CVoiceCommandView::kSimilarColour);
    EXPECT_FALSE(hasBackground(view, 2));
    // "B" has no conflict, so selecting it must also take the colour off "D" again.
    view.setCurrentItem(view.topLevelItem(1));
    EXPECT_FALSE(hasBackground(view, 3));
}

TEST_F(VoiceViewsTest, AWordSetHasNoTrainedOrConflictColumns)
{
    setGroup(1, {{"GO", 0, VALUE_NONE}});
    CVoiceCommandView view(nullptr, &data);
    view.ShowGroup(1);
    EXPECT_EQ(view.columnCount(), 5);
    // The same view goes from a user group to a word set and then to the password group, so the
    // columns have to be taken away and put back, with their headers, by ShowGroup alone.
    view.ShowGroup(18);
    EXPECT_EQ(view.columnCount(), 3);
    ASSERT_EQ(view.topLevelItemCount(), 6);
    EXPECT_EQ(row(view, 5), (QStringList{"5", "Backward"}));
    view.ShowGroup(16);
    EXPECT_EQ(view.columnCount(), 5);
    EXPECT_EQ(view.headerItem()->text(Column::TrainedColumn), "Trained");
    EXPECT_EQ(view.headerItem()->text(Column::ConflictColumn), "Conflict");
}

TEST_F(VoiceViewsTest, AnEntryAReaderHoldsShowsAsNotYetReadUntilReleased)
{
    setGroup(5, {{"ONE", 1, VALUE_NONE}, {"TWO", 0, VALUE_NONE}});
    CVoiceCommandView view(nullptr, &data);
    view.ShowGroup(5);
    // Only the second entry is held. The group's own lock stays free, so the first row can still
    // be read and drawn.
    HeldEntry reader(data.groups[5].entries[1]);
    // Nothing has changed since ShowGroup, but with true the row is drawn again. The view must not
    // wait for the lock here, because the reader lets go only when this thread calls release.
    view.RefreshCommandList(5, true);
    EXPECT_EQ(row(view, 1), (QStringList{"1", "???", "?", "??"}));
    EXPECT_EQ(view.topLevelItem(1)->foreground(Column::LabelColumn).color(),
              view.palette().color(QPalette::Disabled, QPalette::Text));
    EXPECT_EQ(row(view, 0), (QStringList{"0", "ONE", "1", "OK"}));
    reader.release();
    // Released without a change, the row is still drawn again.
    view.RefreshCommandList(5, false);
    EXPECT_EQ(row(view, 1), (QStringList{"1", "TWO", "0", "OK"}));
    // The grey of the unread row has to be removed and not just painted over, so that the cell
    // follows the palette again.
    EXPECT_EQ(view.topLevelItem(1)->foreground(Column::LabelColumn).style(), Qt::NoBrush);
}

TEST_F(VoiceViewsTest, TheSentenceListNamesTheSoundTableSentences)
{
    {
        CVoiceGroup& table = data.groups[kSoundTableGroup];
        // The inner scope gives the lock back before the view is made and reads the group.
        RecordLock lock(table.guard);
        table.FillGroup({"DEMO_^B"}, 1);
        // More sentences than a group has room for commands.
        table.count = 40;
    }
    CVoiceCommandView view(nullptr, &data);
    view.ShowGroup(kSoundTableGroup);
    ASSERT_EQ(view.topLevelItemCount(), 40);
    EXPECT_EQ(row(view, 0), (QStringList{"0", "SND_BEEP"}));
    // The name is put together from the table's label, with "^B" turned into 1, and the row
    // number: "DEMO_^B" in row 2 gives "SND_DEMO_1_2". Row 0 is the beep and takes nothing from
    // the label.
    EXPECT_EQ(row(view, 2), (QStringList{"2", "SND_DEMO_1_2"}));
    EXPECT_EQ(row(view, 39), (QStringList{"39", "SND_DEMO_1_39"}));
}

TEST_F(VoiceViewsTest, AFlashBlinksFiveTimesAndGivesTheSelectionBack)
{
    setGroup(1, {{"A", 0, VALUE_NONE}, {"B", 0, VALUE_NONE}});
    CVoiceCommandView view(nullptr, &data);
    view.ShowGroup(1);
    view.setCurrentItem(view.topLevelItem(1));
    // The selection is taken off for the time of the flash, as its highlight would cover the row's
    // background.
    view.FlashItem(1, false);
    EXPECT_FALSE(view.topLevelItem(1)->isSelected());
    std::vector<bool> coloured;
    // The test makes the ticks itself and runs no event loop meanwhile, so no timer can add a tick
    // and the count of coloured ones is exact. A negative flashRow means that the flash is over.
    while (view.flashRow() >= 0) {
        view.flashTick();
        coloured.push_back(hasBackground(view, 1) && background(view, 1) == CVoiceCommandView::kFailureColour);
    }
    EXPECT_EQ(std::count(coloured.begin(), coloured.end(), true), 5);
    EXPECT_TRUE(view.topLevelItem(1)->isSelected());
    EXPECT_FALSE(hasBackground(view, 1));

    // The second argument picks the colour: true flashes success, false failure. The first tick
    // already paints the row.
    view.FlashItem(0, true);
    view.flashTick();
    EXPECT_EQ(background(view, 0), CVoiceCommandView::kSuccessColour);
}

// A desktop style whose header sections keep more room around their text than the lists' own margin.
class RoomyHeaderStyle : public QProxyStyle {
public:
    // A proxy style owns the style it is given, so it gets a new one made from the current style's
    // name and not the application's own object.
    RoomyHeaderStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        return metric == PM_HeaderMargin ? 20 : QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// The header's text fits the room the style leaves it in the column.
void expectWholeHeaders(const QTreeWidget& list, const char* name)
{
    for (int column = 0; column < list.columnCount(); ++column) {
        QStyleOptionHeader option;
        option.initFrom(list.header());
        option.text = list.headerItem()->text(column);
        // Only the width of the label's room is compared, so the section can lie at the origin
        // wherever the column really is.
        option.rect = QRect(0, 0, list.columnWidth(column), list.header()->height());
        const QRect label = list.style()->subElementRect(QStyle::SE_HeaderLabel, &option, list.header());
        EXPECT_GE(label.width(), option.fontMetrics.horizontalAdvance(option.text))
            << name << ": \"" << option.text.toStdString() << "\" is cut";
    }
}

TEST_F(VoiceViewsTest, EveryListShowsItsWholeHeadersUnderAStyleWithWideHeaderMargins)
{
    const QString usualStyle = QApplication::style()->name();
    // Set before the lists are built, so that they work out their column widths under it. The
    // application owns the style and deletes it when another is set, which is why only the usual
    // style's name was kept.
    QApplication::setStyle(new RoomyHeaderStyle);
    {
        CVoiceGroupsView groups(nullptr, &data);
        CVoiceCommandView commands(nullptr, &data);
        commands.ShowGroup(1);  // with the Trained and Conflict columns
        platform::ScriptedUserInterface ui;
        // The dialog is only built and not run; its list is then found by its object name.
        CSoundTableDlg soundTable({QStringLiteral("/nowhere/demo.vtp"), QStringLiteral("/nowhere"), "ttyS0"}, ui);
        expectWholeHeaders(groups, "groups");
        expectWholeHeaders(commands, "commands");
        expectWholeHeaders(*soundTable.findChild<QTreeWidget*>(QStringLiteral("labels")), "sound table");
    }
    QApplication::setStyle(usualStyle);
}

TEST(LabelEditorTest, TypedAndPastedTextKeepsToTheLabelRules)
{
    struct Case {
        const char* name;
        QString before;
        int selectFrom;  // -1: cursor at the end
        int selectLength;
        QString typed;
        bool paste;
        QString after;
    };
    // A digit costs 2 and a letter 1, and a label may cost 20. "123456789A" costs 19, so another
    // digit would make 21 and is refused, while "1234567890" costs exactly 20. Replacing the 1 by
    // "BC" takes 2 off and adds 2, which gives 19 again. The 21 letters of the last case are one
    // too many.
    const Case cases[] = {
        {"small letters become capitals", "", -1, 0, "go", false, "GO"},
        {"blank and hyphen become _", "A", -1, 0, " -", false, "A__"},
        {"other characters are dropped", "A", -1, 0, ".!", false, "A"},
        {"a digit over the cost is refused", "123456789A", -1, 0, "1", false, "123456789A"},
        {"ten digits fit", "123456789", -1, 0, "0", false, "1234567890"},
        {"and one more letter does not", "1234567890", -1, 0, "A", false, "1234567890"},
        {"replacing a digit by a letter lowers the cost", "123456789A", 0, 1, "BC", false, "BC23456789A"},
        {"pasted text is converted", "", -1, 0, "go ahead-2", true, "GO_AHEAD_2"},
        {"pasted text that cannot be a label is refused", "OK", -1, 0, "a.b", true, "OK"},
        {"pasted text over the cost is refused", "", -1, 0, "ABCDEFGHIJKLMNOPQRSTU", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit edit;
        edit.setValidator(new LabelValidator(&edit));
        edit.setText(c.before);
        if (c.selectFrom >= 0)
            edit.setSelection(c.selectFrom, c.selectLength);
        else
            edit.end(false);
        if (c.paste) {
            QGuiApplication::clipboard()->setText(c.typed);
            edit.paste();
        } else {
            // Each key is a change of its own and is judged alone, so a bad character is dropped
            // and the rest stays. A paste is one change and is taken or refused as a whole.
            QTest::keyClicks(&edit, c.typed);
        }
        EXPECT_EQ(edit.text(), c.after);
    }
}

TEST(LabelEditorTest, TheCharactersALabelCannotHoldAreNamedAsTheyAreRefused)
{
    struct Case {
        const char* name;
        QString typed;
        bool paste;
        QString after;
        std::vector<QStringList> refused;  // one list per refused change
    };
    // Typing is judged key by key, so "ä" and "!" come in two lists. A paste gives one list, in
    // which the full stop of "a.b.c!" is named once. The last character of "A😀" takes two UTF-16
    // units but must be named as one, and the "A" pasted with it is refused too.
    const Case cases[] = {
        {"typed one by one", QString::fromUtf8("Vorwärts los!"), false, "VORWRTS_LOS", {{QString::fromUtf8("ä")}, {"!"}}},
        {"pasted: each once, in order", QString::fromUtf8("a.b.c!"), true, "", {{".", "!"}}},
        {"Korean", QString::fromUtf8("안"), false, "", {{QString::fromUtf8("안")}}},
        {"outside the basic plane", QString::fromUtf8("A😀"), true, "", {{QString::fromUtf8("😀")}}},
        {"nothing refused", "go", false, "GO", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QStringList> refused;
        QLineEdit edit;
        // The edit owns the validator, whose callback writes to the list above. The list is
        // declared first and so outlives both.
        edit.setValidator(new LabelValidator(&edit, [&refused](const QStringList& r) { refused.push_back(r); }));
        if (c.paste) {
            QGuiApplication::clipboard()->setText(c.typed);
            edit.paste();
        } else {
            typeText(&edit, c.typed);
        }
        EXPECT_EQ(edit.text(), c.after);
        EXPECT_EQ(refused, c.refused);
    }
}

TEST_F(VoiceViewsTest, TheLabelEditorHandsItsTextToTheWindow)
{
    setGroup(1, {{"A", 0, VALUE_NONE}});
    CVoiceCommandView view(nullptr, &data);
    std::vector<std::pair<int, QString>> ended;
    view.onEndLabelEdit = [&](int row, const QString& text) { ended.emplace_back(row, text); };
    view.ShowGroup(1);
    view.show();
    view.EditLabel(0);
    auto* editor = view.findChild<QLineEdit*>("labelEdit");
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "light 2");
    QTest::keyClick(editor, Qt::Key_Return);
    // The end of an edit can reach the callback through the event loop, so the test lets events
    // run until it has come.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ended.empty(); }));
    EXPECT_EQ(ended[0], std::make_pair(0, QString("LIGHT_2")));
    // The list shows the entry, not the typed text, until the command is renamed.
    EXPECT_EQ(view.topLevelItem(0)->text(Column::LabelColumn), "A");

    view.onBeginLabelEdit = [](int) { return false; };
    view.EditLabel(0);
    // A false from onBeginLabelEdit keeps the editor from opening. Finding none also shows that
    // the first editor has been deleted by now.
    EXPECT_EQ(view.findChild<QLineEdit*>("labelEdit"), nullptr);
}

// A reader's pass draws the row again while the user types its new label: the editor keeps the typed text,
// and the row's "???" meanwhile is not told as characters the user typed.
TEST_F(VoiceViewsTest, ARowDrawnAgainWhileItsLabelIsEditedKeepsTheTypedText)
{
    setGroup(5, {{"ONE", 1, VALUE_NONE}});
    CVoiceCommandView view(nullptr, &data);
    QStringList refused;
    view.onLabelCharactersRefused = [&](const QStringList& characters) { refused += characters; };
    view.ShowGroup(5);
    view.show();
    view.EditLabel(0);
    auto* editor = view.findChild<QLineEdit*>("labelEdit");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "ONE");
    editor->selectAll();
    QTest::keyClicks(editor, "LAMP");

    HeldEntry reader(data.groups[5].entries[0]);
    view.RefreshCommandList(5, true);
    // Makes sure that the row under the open editor really was drawn again; without that the
    // checks below would prove nothing.
    EXPECT_EQ(view.topLevelItem(0)->text(Column::LabelColumn), "???");
    reader.release();
    // Now the row gets its real label "ONE" back, a second text that must not replace what was
    // typed.
    view.RefreshCommandList(5, true);

    EXPECT_EQ(editor->text(), "LAMP");
    EXPECT_EQ(refused, QStringList());
}

}  // namespace
