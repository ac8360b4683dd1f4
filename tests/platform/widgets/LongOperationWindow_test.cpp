#include "platform/widgets/LongOperationWindow.h"
#include "support/RecordingLongOperation.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

using platform::LongOperationMonitor;
using platform::LongOperationWindow;

namespace {

// An operation of `steps` steps that logs and reports each one, yields to the event loop between them as
// the builder's operations do, and stops at the first check that finds an abort request. `between` runs
// after each step, as the user acting while the operation yields. Returns the steps done.
int runSteps(LongOperationMonitor& monitor, int steps, const std::function<void(int)>& between = {})
{
    int done = 0;
    for (int step = 1; step <= steps; ++step) {
        monitor.appendLogLine(QStringLiteral("step %1").arg(step));
        monitor.setProgress(step, steps);
        done = step;
        if (between)
            between(step);
        monitor.yield();
        if (monitor.abortRequested())
            break;
    }
    monitor.operationEnded();
    return done;
}

class LongOperationWindowTest : public ::testing::Test {
protected:
    LongOperationWindowTest()
    {
        m_window.setWindowTitle(QStringLiteral("Working"));
        m_window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    QPlainTextEdit* log() const { return m_window.findChild<QPlainTextEdit*>(QStringLiteral("log")); }
    QProgressBar* progress() const { return m_window.findChild<QProgressBar*>(QStringLiteral("progress")); }

    LongOperationWindow m_window;
};

}  // namespace

TEST_F(LongOperationWindowTest, ShowsLinesAndProgressAsTheyCome)
{
    ASSERT_NE(log(), nullptr);
    ASSERT_NE(progress(), nullptr);
    EXPECT_TRUE(m_window.abortButton()->isEnabled());
    EXPECT_FALSE(m_window.button()->isEnabled());

    m_window.appendLogLine(QStringLiteral("first"));
    m_window.appendLogLine(QString());
    m_window.appendLogLine(QStringLiteral("third"));
    m_window.setProgress(3, 10);
    EXPECT_EQ(m_window.logText(), QStringLiteral("first\n\nthird"));
    EXPECT_EQ(log()->toPlainText(), m_window.logText());
    EXPECT_TRUE(log()->isReadOnly());
    EXPECT_EQ(progress()->maximum(), 10);
    EXPECT_EQ(progress()->value(), 3);

    // A long log stays scrolled to its newest line.
    for (int i = 0; i < 500; ++i)
        m_window.appendLogLine(QStringLiteral("line %1").arg(i));
    QCoreApplication::processEvents();
    EXPECT_EQ(log()->verticalScrollBar()->value(), log()->verticalScrollBar()->maximum());
    EXPECT_GT(log()->verticalScrollBar()->maximum(), 0);
}

namespace {

// The colour the text of line `line` of a log box is drawn in: its own, else the box's.
QColor lineColour(const QPlainTextEdit& box, int line)
{
    const QTextBlock block = box.document()->findBlockByNumber(line);
    const QTextCharFormat format = block.begin().fragment().charFormat();
    return format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color()
                                                            : box.palette().color(QPalette::Text);
}

}  // namespace

TEST_F(LongOperationWindowTest, ErrorLinesKeepTheErrorColourWhateverTheLogShows)
{
    const QColor red(255, 0, 0);
    const QColor green(0, 128, 0);
    struct Case {
        const char* name;
        bool lineBreakEndsEachLine;
    };
    for (const Case& c : {Case{"lines appended", false}, Case{"log shown whole", true}}) {
        SCOPED_TRACE(c.name);
        platform::LongOperationWindowConfig config;
        config.lineBreak = QStringLiteral("\r\n");
        config.lineBreakEndsEachLine = c.lineBreakEndsEachLine;
        config.runningColour = red;
        config.endedColour = green;
        // Keeps the last two lines behind a mark, as a long log is pruned.
        config.pruneLog = [](const QString& text) {
            if (!text.contains(QStringLiteral("cut")))
                return text;
            const qsizetype from = text.indexOf(QStringLiteral("\r\n"), text.indexOf(QStringLiteral("cut")));
            return QStringLiteral("[PRUNED]") + text.mid(from);
        };
        LongOperationWindow window(config, nullptr);
        window.start(QStringLiteral("Working"));
        window.appendLogLine(QStringLiteral("fine"));
        window.appendErrorLine(QStringLiteral("Error: it failed"));
        window.operationEnded();
        auto* box = window.findChild<QPlainTextEdit*>(QStringLiteral("log"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(lineColour(*box, 0), green);
        EXPECT_EQ(lineColour(*box, 1), red);

        window.start(QStringLiteral("Working"));
        window.appendErrorLine(QStringLiteral("Error: cut away"));
        window.appendLogLine(QStringLiteral("kept"));
        window.appendErrorLine(QStringLiteral("Error: kept"));
        window.setProgress(1, 1);
        window.operationEnded();
        ASSERT_TRUE(window.logText().startsWith(QStringLiteral("[PRUNED]\r\nkept\r\n")))
            << window.logText().toStdString();
        EXPECT_EQ(lineColour(*box, 0), green);
        EXPECT_EQ(lineColour(*box, 1), green);
        EXPECT_EQ(lineColour(*box, 2), red);
    }
}

TEST_F(LongOperationWindowTest, ProgressOutsideItsRangeIsHeldInside)
{
    struct Case {
        const char* name;
        int value;
        int maximum;
        int shownValue;
        int shownMaximum;
    };
    const Case cases[] = {
        {"within", 4, 8, 4, 8},    {"done", 8, 8, 8, 8},           {"past the end", 9, 8, 8, 8},
        {"negative", -1, 8, 0, 8}, {"amount unknown", 5, 0, 0, 0}, {"negative maximum", 5, -3, 0, 0},
    };
    for (const Case& c : cases) {
        m_window.setProgress(1, 2);
        m_window.setProgress(c.value, c.maximum);
        EXPECT_EQ(progress()->value(), c.shownValue) << c.name;
        EXPECT_EQ(progress()->maximum(), c.shownMaximum) << c.name;
    }
}

TEST_F(LongOperationWindowTest, AbortClickIsSeenByTheRunningOperation)
{
    QSignalSpy asked(&m_window, &LongOperationWindow::userAskedToAbort);
    EXPECT_FALSE(m_window.abortRequested());
    const int done = runSteps(m_window, 10, [&](int step) {
        if (step == 3)
            QTimer::singleShot(0, &m_window, [&] { QTest::mouseClick(m_window.abortButton(), Qt::LeftButton); });
    });
    EXPECT_EQ(done, 3);
    EXPECT_TRUE(m_window.abortRequested());
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(m_window.logText(), QStringLiteral("step 1\nstep 2\nstep 3"));
    EXPECT_EQ(progress()->value(), 3);
    EXPECT_TRUE(m_window.hasEnded());
    EXPECT_FALSE(m_window.abortButton()->isEnabled());
    EXPECT_TRUE(m_window.button()->isEnabled());
}

TEST_F(LongOperationWindowTest, OperationWithoutAbortRunsToItsEnd)
{
    EXPECT_EQ(runSteps(m_window, 5), 5);
    EXPECT_FALSE(m_window.abortRequested());
    EXPECT_EQ(progress()->value(), 5);
    EXPECT_EQ(progress()->maximum(), 5);
    EXPECT_EQ(m_window.logText().count(QLatin1Char('\n')), 4);
}

TEST_F(LongOperationWindowTest, EscapeAndClosingAskForTheAbortWhileRunning)
{
    QSignalSpy finished(&m_window, &QDialog::finished);
    QTest::keyClick(&m_window, Qt::Key_Escape);
    EXPECT_TRUE(m_window.abortRequested());
    EXPECT_TRUE(m_window.isVisible());
    m_window.close();
    EXPECT_TRUE(m_window.isVisible());
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(LongOperationWindowTest, OnlyTheEndLetsTheWindowClose)
{
    QSignalSpy finished(&m_window, &QDialog::finished);
    QSignalSpy asked(&m_window, &LongOperationWindow::userAskedToAbort);
    QTest::mouseClick(m_window.button(), Qt::LeftButton);
    EXPECT_TRUE(m_window.isVisible());

    m_window.operationEnded();
    QTest::mouseClick(m_window.abortButton(), Qt::LeftButton);
    EXPECT_FALSE(m_window.abortRequested());
    EXPECT_EQ(asked.count(), 0);
    QTest::mouseClick(m_window.button(), Qt::LeftButton);
    EXPECT_FALSE(m_window.isVisible());
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
}

TEST_F(LongOperationWindowTest, EscapeClosesTheWindowAfterTheEnd)
{
    m_window.operationEnded();
    QTest::keyClick(&m_window, Qt::Key_Escape);
    EXPECT_FALSE(m_window.isVisible());
    EXPECT_FALSE(m_window.abortRequested());
}

TEST_F(LongOperationWindowTest, WaitUntilClosedReturnsWhenTheUserCloses)
{
    runSteps(m_window, 2);
    QTimer::singleShot(0, &m_window, [&] { QTest::mouseClick(m_window.button(), Qt::LeftButton); });
    m_window.waitUntilClosed();
    EXPECT_FALSE(m_window.isVisible());
    // A window that is not shown has nothing to wait for.
    m_window.waitUntilClosed();
}

// Both waits end however the window goes, not only by its button or its own close: hidden by the program,
// or its owner closing or hidden.
TEST(LongOperationWindowWaits, EndWhenTheWindowGoesAnyOtherWay)
{
    struct Way {
        const char* name;
        std::function<void(QWidget& owner, LongOperationWindow& window)> go;
    };
    const Way ways[] = {
        {"hidden by the program", [](QWidget&, LongOperationWindow& window) { window.dismiss(); }},
        {"owner closes", [](QWidget& owner, LongOperationWindow&) { owner.close(); }},
        {"owner hidden", [](QWidget& owner, LongOperationWindow&) { owner.hide(); }},
    };
    const std::pair<const char*, void (LongOperationWindow::*)()> waits[] = {
        {"waitForButton", &LongOperationWindow::waitForButton},
        {"waitUntilClosed", &LongOperationWindow::waitUntilClosed},
    };
    for (const auto& [waitName, wait] : waits) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(waitName) + ", " + way.name);
            bool inside = true;
            bool wentOn = false;
            QWidget owner;
            owner.show();
            LongOperationWindow window(platform::LongOperationWindowConfig{}, &owner);
            window.start(QStringLiteral("Working"));
            window.operationEnded();
            QTimer::singleShot(0, &window, [&, go = way.go] {
                go(owner, window);
                // Still inside the wait a turn later: it did not end; its button lets the test go on.
                QTimer::singleShot(0, &window, [&] {
                    if (inside) {
                        wentOn = true;
                        window.button()->click();
                    }
                });
            });
            (window.*wait)();
            inside = false;
            EXPECT_FALSE(wentOn);
            QCoreApplication::processEvents();
        }
    }
}

// The same operation without a window: the recorder stands in for a user who presses Abort during the
// second step.
TEST(RecordingLongOperation, StandsInForTheWindow)
{
    platform::RecordingLongOperation recorder;
    recorder.abortFromCheck(2);
    EXPECT_EQ(runSteps(recorder, 10), 2);
    EXPECT_EQ(recorder.lines(), QStringList({QStringLiteral("step 1"), QStringLiteral("step 2")}));
    EXPECT_EQ(recorder.progress(), (std::vector<std::pair<int, int>>{{1, 10}, {2, 10}}));
    EXPECT_EQ(recorder.abortChecks(), 2);
    EXPECT_EQ(recorder.endCount(), 1);
    EXPECT_EQ(recorder.reportsAfterEnd(), 0);
    EXPECT_EQ(recorder.yields(), 2);
}

namespace {

// A window with the given refresh interval and its bar.
struct RefreshingWindow {
    explicit RefreshingWindow(std::chrono::milliseconds interval)
        : window([interval] {
              platform::LongOperationWindowConfig config;
              config.refreshInterval = interval;
              return config;
          }(),
                 nullptr),
          bar(window.findChild<QProgressBar*>(QStringLiteral("progress")))
    {
    }
    LongOperationWindow window;
    QProgressBar* bar;
};

}  // namespace

// A window for an operation of many small steps lets the event loop run at most once per refresh interval,
// counted from its start; the bar always holds the last step, drawn when the event loop runs.
TEST(LongOperationWindowRefresh, YieldsOncePerIntervalAndHoldsTheLastStep)
{
    RefreshingWindow refreshing(std::chrono::hours(1));
    LongOperationWindow& window = refreshing.window;
    QProgressBar* bar = refreshing.bar;
    ASSERT_NE(bar, nullptr);
    int delivered = 0;
    QTimer::singleShot(0, [&delivered] { ++delivered; });

    window.start(QStringLiteral("Checking"));
    for (int step = 1; step <= 60; ++step) {
        window.setProgress(step, 100);
        window.yield();
    }
    EXPECT_EQ(delivered, 0);
    EXPECT_EQ(bar->value(), 60);
    EXPECT_TRUE(bar->updatesEnabled());
    window.setProgress(0, 0);
    EXPECT_EQ(bar->maximum(), 0);
    window.setProgress(7, 10);
    EXPECT_EQ(bar->maximum(), 10);
    EXPECT_EQ(bar->value(), 7);
}

// Once the interval has passed, a yield runs the events that came meanwhile (the refresh tick among them).
TEST(LongOperationWindowRefresh, AYieldAfterTheIntervalRunsTheEvents)
{
    RefreshingWindow refreshing(std::chrono::milliseconds(1));
    LongOperationWindow& window = refreshing.window;
    QProgressBar* bar = refreshing.bar;
    ASSERT_NE(bar, nullptr);
    window.start(QStringLiteral("Checking"));

    bool delivered = false;
    QTimer::singleShot(0, [&delivered] { delivered = true; });
    int step = 0;
    while (!delivered) {
        ++step;
        window.setProgress(step, 1000000);
        window.yield();
    }
    EXPECT_EQ(bar->value(), step);
}
