/*
 * Drives the sound table dialog through a build that succeeds, one that hangs and one that is
 * slow. A build starts with the dialog and runs inside the event loop, so the tests wait for
 * labels and buttons to change and press keys and buttons as a user would. ZORDATA_MODE selects
 * how the build behaves and therefore has to be set before open(). How a run ended is judged by
 * the status text, the enabled buttons and the temporary files that remain.
 */
#include "manager/app/SoundTableFixture.h"
#include "manager/widgets/SoundTableDlg.h"
#include "support/ScriptedUserInterface.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Calls `seen` whenever `watched` is about to handle an event of `type`.
class EventWatch : public QObject {
public:
    EventWatch(QObject* watched, QEvent::Type type, std::function<void()> seen) : m_type(type), m_seen(std::move(seen))
    {
        // Qt removes the filter when this object is destroyed, so a watch may be shorter-lived
        // than the widget it watches.
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_type)
            m_seen();
        // False passes the event on; true would swallow it, and the label would never be painted.
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_seen;
};

class SoundTableDlgTest : public SoundTableFolderTest {
protected:
    // Looks a widget up by its object name and gives null if no child of type T has it, so the
    // names used here have to match those in the dialog.
    template <typename T> T* find(const char* name) { return dialog->findChild<T*>(QLatin1String(name)); }
    QPushButton* button(const char* name) { return find<QPushButton>(name); }
    QString status() { return find<QLabel>("status")->text(); }

    void open()
    {
        dialog = std::make_unique<CSoundTableDlg>(setup(), ui);
        dialog->show();
    }

    // Declared before dialog, because members are destroyed in reverse order and the dialog works
    // with it.
    platform::ScriptedUserInterface ui;
    std::unique_ptr<CSoundTableDlg> dialog;
};

TEST_F(SoundTableDlgTest, BuildsAtOnceListsTheLabelsAndDownloads)
{
    open();
    EXPECT_EQ(dialog->windowTitle(), "Build Sound Table");
    EXPECT_FALSE(button("download")->isEnabled());

    ASSERT_TRUE(QTest::qWaitFor([&] { return button("download")->isEnabled(); }));
    EXPECT_EQ(find<QLabel>("header")->text(), "Processing sound table \"demo\"...");
    EXPECT_EQ(status(), "Sound table built successfully.");
    EXPECT_TRUE(button("download")->hasFocus());
    QTreeWidget* labels = find<QTreeWidget>("labels");
    ASSERT_EQ(labels->topLevelItemCount(), 2);
    EXPECT_EQ(labels->topLevelItem(1)->text(1), "2");
    EXPECT_EQ(labels->topLevelItem(1)->text(2), "SND_BYE");

    QTest::mouseClick(button("openIn"), Qt::LeftButton);
    ASSERT_EQ(ui.calls().size(), 1u);
    EXPECT_EQ(ui.calls()[0].kind, platform::ScriptedUserInterface::Kind::OpenUrl);

    QSignalSpy accepted(dialog.get(), &QDialog::accepted);
    find<QCheckBox>("slowTransfers")->setChecked(true);
    QTest::mouseClick(button("download"), Qt::LeftButton);
    EXPECT_EQ(accepted.count(), 1);
    // The ticked box reaches the loader as its fifth argument. If there were fewer, value(4) would
    // give an empty string and the comparison would fail.
    EXPECT_EQ(recorded("zorloader").value(4), "-nofast");
    EXPECT_EQ(tempFiles(), QStringList());
}

TEST_F(SoundTableDlgTest, CancelStopsARunningBuildAndEscapeThenCloses)
{
    ScopedEnv mode("ZORDATA_MODE", "hang");
    // The build runs inside the event loop; the click comes the way a user's would, as an event.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        // The timer is started before open(), so dialog may still be null at a tick. The status
        // check limits the click to a running build and ends the clicking once the cancel shows.
        if (dialog && status() == "Waiting...") {
            EXPECT_FALSE(button("refresh")->isEnabled());
            QTest::mouseClick(button("cancel"), Qt::LeftButton);
        }
    });
    user.start(10);
    open();

    ASSERT_TRUE(QTest::qWaitFor([&] { return status() == "Operation has been canceled."; }));
    user.stop();
    EXPECT_TRUE(button("refresh")->isEnabled());
    EXPECT_FALSE(button("download")->isEnabled());
    // The first Cancel stops only the build; with nothing running, the Escape below closes the
    // dialog.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(ui.calls().empty());

    QSignalSpy rejected(dialog.get(), &QDialog::rejected);
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(tempFiles(), QStringList());
}

TEST_F(SoundTableDlgTest, CancelAfterTheFiftyPercentLineIsOnScreenEndsTheRun)
{
    // The program pauses five seconds after that line: a Cancel that is lost lets it finish its outputs.
    ScopedEnv mode("ZORDATA_MODE", "slow");
    struct Case {
        const char* name;
        std::function<void()> press;
    };
    // The lambdas look the dialog up when they are called, since each pass builds a new one.
    const Case cases[] = {
        {"mouse click", [&] { QTest::mouseClick(button("cancel"), Qt::LeftButton); }},
        {"Escape key", [&] { QTest::keyClick(dialog.get(), Qt::Key_Escape); }},
        // A screen reader's press comes back as a click a moment later, from a timer.
        {"accessibility press",
         [&] {
             QAccessible::queryAccessibleInterface(button("cancel"))
                 ->actionInterface()
                 ->doAction(QAccessibleActionInterface::pressAction());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Destroys the previous pass's dialog first, so the next line also proves that it left no
        // temporary files.
        dialog.reset();
        ASSERT_EQ(tempFiles(), QStringList());
        open();
        // The user presses once the line has been painted; the press arrives as an event of its own.
        bool pressed = false;
        EventWatch painted(find<QLabel>("status"), QEvent::Paint, [&] {
            // A label can be painted again with the same text; the flag lets only the first such
            // paint queue a press.
            if (!pressed && status() == "Converting 50%") {
                pressed = true;
                // Queued, so that the press runs after the paint event has been handled. With the
                // dialog as context, Qt drops the call if the dialog is gone by then.
                QMetaObject::invokeMethod(dialog.get(), c.press, Qt::QueuedConnection);
            }
        });

        // Refresh is disabled while a build runs, so its return marks the end of the run. The wait
        // is longer than the five-second pause on purpose: a lost press also gets this far, and
        // the status below tells the two apart.
        ASSERT_TRUE(QTest::qWaitFor([&] { return pressed && button("refresh")->isEnabled(); }, 30000));
        EXPECT_EQ(status(), "Operation has been canceled.");
        EXPECT_FALSE(button("download")->isEnabled());
        EXPECT_TRUE(dialog->isVisible());
        // Only .hex files are looked for while the dialog still exists; the check for files of
        // every kind follows its destruction in the next pass.
        EXPECT_EQ(tempFiles().filter(".hex"), QStringList());
    }
    EXPECT_TRUE(ui.calls().empty());
}

}  // namespace
