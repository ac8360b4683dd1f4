/*
 * Checks the sound list against a project held in memory: what each row shows, how columns get
 * their widths, and which signals keys and mouse clicks raise. Each test that needs sounds appends
 * them to the shared BuilderState, then calls RebuildSoundList() to make the rows. Later edits to
 * a sound reach the view through RefreshSoundRow() or RefreshAllRows(). Rows are addressed by
 * sound number, starting at 1, which leaves 0 free to mean none. For check marks and moves the
 * view raises signals, and the tests count these with spies.
 */
#include "builder/document/BuilderState.h"
#include "builder/document/widgets/SoundListView.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds a sound whose fixed numbers reappear in the expected row texts: a rate of 16000 shows as
// "16K" and a size of 2500 as "2500 bytes". The source path comes from the lower-cased label, so
// "HELLO" gives "/w/src/hello.wav"; a sentence has no source file and keeps an empty name.
SoundEntry make(qint16 type, const QString& label, qint16 subLabel = 0)
{
    SoundEntry s;
    s.Type = type;
    s.LabelName = label;
    s.SubLabel = subLabel;
    s.SrcName =
        type == SoundSentence ? QString() : QStringLiteral("/w/src/") + label.toLower() + QStringLiteral(".wav");
    s.CmpType = QStringLiteral("KZ-4");
    s.CmpRate = 16000;
    s.Volume = 120;
    s.CmpCurrent = kFlagTrue;
    s.CmpSize = 2500;
    // This value and the 2.5 below are exact in binary floating point, so the formatted texts
    // carry no rounding noise.
    s.CmpBPS = 4800.5f;
    s.CmpSeconds = 2.5f;
    return s;
}

// Collects the display texts of the five columns from left to right. The row is a sound number,
// while columns count from 0.
QStringList rowTexts(SoundListView& view, int row)
{
    QStringList texts;
    for (int c = 0; c < 5; ++c)
        texts << view.rowIndex(row, c).data().toString();
    return texts;
}

// The state is declared before the view because members are constructed in that order and
// destroyed in reverse: the view is built on the state and must not outlive it. Tests change the
// state after construction and expect the view to see the change on its next rebuild or refresh.
class SoundListViewTest : public ::testing::Test {
protected:
    SoundListViewTest() : m_view(m_state) { m_view.resize(600, 400); }

    BuilderState m_state;
    SoundListView m_view;
};

}  // namespace

TEST_F(SoundListViewTest, AnEmptyProjectHasNoRow)
{
    m_view.RebuildSoundList();
    EXPECT_EQ(m_view.rowCount(), 0);
    EXPECT_FALSE(m_view.rowIndex(1).isValid());
    // Selecting a row that does not exist must be ignored, which leaves the count at 0 and the
    // first selected sound at 0, meaning none.
    m_view.setRowSelected(1, true);
    EXPECT_EQ(m_view.CountSelected(), 0);
    EXPECT_EQ(m_view.FirstSelected(), 0);
}

// Every row is a sound: End reaches the last sound and select-all selects the sounds only.
TEST_F(SoundListViewTest, TheKeyboardSelectsOnlySounds)
{
    for (const char* label : {"A", "B", "C"})
        m_state.Project.appendSound(make(SoundSpeech, QString::fromLatin1(label)));
    m_view.RebuildSoundList();
    m_view.show();
    m_view.setCurrentIndex(m_view.rowIndex(1));

    QTest::keyClick(&m_view, Qt::Key_End);
    // Compared with the row of rowIndex(3) and not with a literal, so the test does not depend on
    // how sound numbers map to model rows.
    EXPECT_EQ(m_view.currentIndex().row(), m_view.rowIndex(3).row());
    EXPECT_EQ(m_view.selectionModel()->selectedRows(), QModelIndexList{m_view.rowIndex(3)});
    EXPECT_EQ(m_view.FirstSelected(), 3);

    QTest::keyClick(&m_view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(m_view.selectionModel()->selectedRows().size(), 3);
    EXPECT_EQ(m_view.CountSelected(), 3);
}

// Space is the list's: it asks for every selected sound's check mark to change and leaves the current row's
// box alone.
TEST_F(SoundListViewTest, SpaceAsksToChangeTheSelectedSoundsCheckMarks)
{
    m_state.Project.appendSound(make(SoundSpeech, QStringLiteral("A")));
    m_state.Project.appendSound(make(SoundSpeech, QStringLiteral("B")));
    m_view.RebuildSoundList();
    m_view.show();
    m_view.setCurrentIndex(m_view.rowIndex(1));
    // With row 1 current and row 2 selected as well, Space must still raise a single request for
    // the whole selection, not one per row.
    m_view.setRowSelected(2, true);
    QSignalSpy toggle(&m_view, &SoundListView::checkToggleRequested);
    QSignalSpy clicked(&m_view, &SoundListView::soundCheckClicked);

    QTest::keyClick(&m_view, Qt::Key_Space);
    EXPECT_EQ(toggle.count(), 1);
    EXPECT_EQ(clicked.count(), 0);
    // The signal is only a request. The box stays unchecked until the state is changed and the row
    // is redrawn.
    EXPECT_EQ(m_view.rowIndex(1).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // Shift+Space must not ask for a change, so the count stays at 1.
    QTest::keyClick(&m_view, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(toggle.count(), 1);
}

TEST_F(SoundListViewTest, RowsByType)
{
    m_state.Project.appendSound(make(SoundSpeech, QStringLiteral("HELLO"), 2));
    m_state.Project.appendSound(make(SoundSentence, QStringLiteral("SAY")));
    m_state.Project.appendSound(make(SoundMidi, QStringLiteral("TUNE")));
    SoundEntry vo = make(SoundVoiceOver, QStringLiteral("VO"));
    // The voice-over differs from the defaults in codec, rate, currency and sync file, so its row
    // exercises the fractional rate, the dashes in place of a size, and the icon.
    vo.CmpType = QStringLiteral("ADPCM LOOP");
    vo.CmpRate = 9300;
    vo.CmpCurrent = kFlagFalse;
    vo.SyncName = QStringLiteral("/w/x.sync");
    m_state.Project.appendSound(vo);
    // Type 7 stands for a type the list has no case for. Its row reads like a sentence even though
    // make() gave it a source path.
    SoundEntry odd = make(7, QStringLiteral("ODD"));
    m_state.Project.appendSound(odd);
    // Set before the rebuild, so the new row has to take its check mark from the state.
    m_state.Project.noteSound(1)->Checked = kFlagTrue;
    m_view.RebuildSoundList();

    ASSERT_EQ(m_view.rowCount(), 5);
    // A sub-label other than 0 follows the label in brackets, the directory is dropped from the
    // path, "KZ-4" is shown as "KZW-4", and the rate is given in thousands: 16000 becomes "16K"
    // and, in row 4, 9300 becomes "9.3K". Of these rows, only the speech sound shows its volume.
    EXPECT_EQ(rowTexts(m_view, 1), (QStringList{"HELLO (2)", "hello.wav", "KZW-4  16K", "120", "2500 bytes"}));
    EXPECT_EQ(rowTexts(m_view, 2), (QStringList{"SAY", "<sentence>", "", "", ""}));
    EXPECT_EQ(rowTexts(m_view, 3), (QStringList{"TUNE", "tune.wav", "", "", "2500 bytes"}));
    EXPECT_EQ(rowTexts(m_view, 4), (QStringList{"VO", "vo.wav", "ADPCM LOOP  9.3K", "", "---------"}));
    EXPECT_EQ(rowTexts(m_view, 5), (QStringList{"ODD", "<sentence>", "", "", ""}));

    EXPECT_EQ(m_view.rowIndex(1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 0, 0));
    EXPECT_EQ(m_view.rowIndex(2).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 0, 192));
    EXPECT_EQ(m_view.rowIndex(3).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(128, 0, 128));
    // Row 4 is both a voice-over and not current, so this check does not tell which of the two
    // gives the red.
    EXPECT_EQ(m_view.rowIndex(4).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(192, 0, 0));
    EXPECT_EQ(m_view.rowIndex(1).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(m_view.rowIndex(2).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(m_view.rowIndex(1).data(Qt::DecorationRole).value<QIcon>().isNull());
    // lip-sync data, even when not current
    EXPECT_FALSE(m_view.rowIndex(4).data(Qt::DecorationRole).value<QIcon>().isNull());
}

TEST_F(SoundListViewTest, SizeViews)
{
    // The default locale is shared by the whole process, so it is switched to C again further
    // down. The checks in this test are EXPECTs, which do not end it early, so a failed one cannot
    // skip that switch.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    m_state.Project.appendSound(make(SoundSpeech, QStringLiteral("A")));
    m_view.RebuildSoundList();
    m_view.setSizeView(SizeView::Duration);
    m_view.RefreshAllRows();
    EXPECT_EQ(m_view.rowIndex(1, 4).data().toString(), QStringLiteral("2,5 sec"));
    m_view.setSizeView(SizeView::Rate);
    m_view.RefreshAllRows();
    EXPECT_EQ(m_view.rowIndex(1, 4).data().toString(), QStringLiteral("4800,5 bps"));
    QLocale::setDefault(QLocale::c());
    // The decimal separator is chosen when a row is drawn: after a locale change a refresh is
    // enough, and no rebuild is needed.
    m_view.RefreshAllRows();
    EXPECT_EQ(m_view.rowIndex(1, 4).data().toString(), QStringLiteral("4800.5 bps"));
    // The free function takes the size view as an argument, so it returns bytes although the list
    // itself is set to show rates.
    EXPECT_EQ(SizeColumnText(m_state, 1, SizeView::Size), QStringLiteral("2500 bytes"));
}

TEST_F(SoundListViewTest, FifthColumnWidthFollowsTheSoundCount)
{
    // The narrower width starts at exactly 20 sounds, so both sides of the limit are checked; the
    // loop below adds 20 to land on the narrow side.
    EXPECT_EQ(SizeColumnWidthTwips(19), 1380);
    EXPECT_EQ(SizeColumnWidthTwips(20), 1160);
    for (int i = 1; i <= 20; ++i)
        m_state.Project.appendSound(make(SoundSpeech, QStringLiteral("S%1").arg(i)));
    // A font small enough for the header to fit the design width.
    QFont small = m_view.font();
    small.setPixelSize(4);
    m_view.setFont(small);
    m_view.header()->setFont(small);
    m_view.RebuildSoundList();
    // A twip is 1/1440 inch. At 96 dpi, 1160 twips come to 77.3 and round to 77 pixels.
    EXPECT_EQ(m_view.columnWidth(4), qRound(1160 * m_view.logicalDpiX() / 1440.0));
}

TEST_F(SoundListViewTest, ColumnsGrowToFitTheirHeadersAndTextsInTheUsersFont)
{
    // Design widths in twips; the last is the one for fewer than 20 sounds. They are lower bounds
    // here: at 96 dpi the first column gets at least 113 pixels and grows from there.
    const int design[] = {1700, 2100, 1300, 900, 1380};
    m_state.Project.appendSound(make(SoundSpeech, QStringLiteral("A_LABEL_MUCH_LONGER_THAN_ITS_COLUMN")));
    QFont large = m_view.font();
    large.setPixelSize(30);
    m_view.setFont(large);
    m_view.header()->setFont(large);
    m_view.RebuildSoundList();
    for (int column = 0; column < 5; ++column) {
        const QString header = m_view.model()->headerData(column, Qt::Horizontal).toString();
        EXPECT_GE(m_view.columnWidth(column), m_view.header()->fontMetrics().horizontalAdvance(header)) << column;
        EXPECT_GE(m_view.columnWidth(column), qRound(design[column] * m_view.logicalDpiX() / 1440.0)) << column;
    }
    EXPECT_GE(m_view.columnWidth(0), m_view.fontMetrics().horizontalAdvance(m_view.rowIndex(1, 0).data().toString()));

    // A header switched to a longer text, and a row redrawn with a longer label, widen their columns.
    m_view.setColumnHeader(SoundListView::SizeColumn, QStringLiteral("A much longer size header"));
    // The width is read after this refresh, so setColumnHeader() alone is not required to widen
    // the column.
    m_view.RefreshAllRows();
    EXPECT_GE(m_view.columnWidth(4),
              m_view.header()->fontMetrics().horizontalAdvance(QStringLiteral("A much longer size header")));
    m_state.Project.noteSound(1)->LabelName += QStringLiteral("_AND_LONGER_STILL");
    m_view.RefreshSoundRow(1);
    EXPECT_GE(m_view.columnWidth(0), m_view.fontMetrics().horizontalAdvance(m_view.rowIndex(1, 0).data().toString()));
}

// A long list fits its columns without laying out every cell: a long label far below the rows in view still
// widens the first column.
TEST_F(SoundListViewTest, ALongListFitsItsLongestTextsAndTheRowsInView)
{
    for (int i = 1; i <= 300; ++i)
        m_state.Project.appendSound(make(SoundSpeech, QStringLiteral("S%1").arg(i)));
    // The view is 400 pixels high and not scrolled, so sound 250 of 300 lies well outside the rows
    // in view.
    m_state.Project.noteSound(250)->LabelName = QStringLiteral("A_LABEL_FAR_DOWN_MUCH_LONGER_THAN_ITS_COLUMN");
    m_view.RebuildSoundList();
    EXPECT_GE(m_view.columnWidth(0), m_view.fontMetrics().horizontalAdvance(m_view.rowIndex(250, 0).data().toString()));
}

TEST_F(SoundListViewTest, RefreshKeepsSelectionAndMarkRebuildDoesNot)
{
    m_state.Project.appendSound(make(SoundSpeech, QStringLiteral("A")));
    m_state.Project.appendSound(make(SoundSpeech, QStringLiteral("B")));
    m_state.Project.appendSound(make(SoundSpeech, QStringLiteral("C")));
    m_view.RebuildSoundList();
    m_view.setRowSelected(2, true);
    m_view.setRowSelected(3, true);
    // A mark is a number kept with the row and separate from the selection; a row without one
    // reads 0.
    m_view.setRowMark(2, 4);
    EXPECT_EQ(m_view.CountSelected(), 2);
    EXPECT_EQ(m_view.FirstSelected(), 2);

    m_state.Project.noteSound(2)->LabelName = QStringLiteral("BEE");
    m_state.Project.noteSound(2)->Checked = kFlagTrue;
    // A refresh rewrites the texts and check mark of the existing row, so its selection and mark
    // survive. The rebuild below starts from fresh rows and loses both.
    m_view.RefreshSoundRow(2);
    m_view.RefreshSoundRow(99);  // past the last sound: nothing
    EXPECT_EQ(m_view.rowIndex(2, 0).data().toString(), QStringLiteral("BEE"));
    EXPECT_EQ(m_view.rowIndex(2).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(m_view.isRowSelected(2));
    EXPECT_EQ(m_view.rowMark(2), 4);

    m_view.RebuildSoundList();
    EXPECT_EQ(m_view.CountSelected(), 0);
    EXPECT_EQ(m_view.rowMark(2), 0);
}

TEST_F(SoundListViewTest, UserClicksOnCheckBoxesAreReported)
{
    m_state.Project.appendSound(make(SoundSpeech, QStringLiteral("A")));
    m_view.RebuildSoundList();
    m_view.show();
    QSignalSpy spy(&m_view, &SoundListView::soundCheckClicked);
    // The box starts out checked, so that unchecking it below is a real change.
    m_state.Project.noteSound(1)->Checked = kFlagTrue;
    m_view.RefreshSoundRow(1);  // drawing is not a click
    EXPECT_EQ(spy.count(), 0);

    // Setting the check state through the model is what Qt's item delegate does when the user
    // clicks a box, so it stands in for the click.
    m_view.model()->setData(m_view.rowIndex(1), Qt::Unchecked, Qt::CheckStateRole);
    ASSERT_EQ(spy.count(), 1);
    // The signal carries the sound number first and the new check state second.
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
    EXPECT_FALSE(spy.at(0).at(1).toBool());
}

TEST_F(SoundListViewTest, CtrlUpAndDownAskToMoveTheSelection)
{
    m_state.Project.appendSound(make(SoundSpeech, QStringLiteral("A")));
    m_view.RebuildSoundList();
    QSignalSpy up(&m_view, &SoundListView::moveSelectionUpRequested);
    QSignalSpy down(&m_view, &SoundListView::moveSelectionDownRequested);
    QTest::keyClick(&m_view, Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(&m_view, Qt::Key_Down, Qt::ControlModifier);
    // With Shift added the key is no move request, so the count for up stays at 1.
    QTest::keyClick(&m_view, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(up.count(), 1);
    EXPECT_EQ(down.count(), 1);
}

TEST_F(SoundListViewTest, MouseAsksForThePopupAndTheEditor)
{
    m_state.Project.appendSound(make(SoundSpeech, QStringLiteral("A")));
    m_view.RebuildSoundList();
    m_view.show();
    QSignalSpy popup(&m_view, &SoundListView::popupMenuRequested);
    QSignalSpy doubleClick(&m_view, &SoundListView::listDoubleClicked);
    // visualRect() gives viewport coordinates, and the mouse events are sent to the viewport to
    // match.
    const QPoint onRow = m_view.visualRect(m_view.rowIndex(1)).center();
    QTest::mouseClick(m_view.viewport(), Qt::RightButton, Qt::NoModifier, onRow);
    QTest::mouseDClick(m_view.viewport(), Qt::LeftButton, Qt::NoModifier, onRow);
    EXPECT_EQ(popup.count(), 1);
    EXPECT_EQ(doubleClick.count(), 1);
}
