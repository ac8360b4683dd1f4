/*
 * Answers modal lip sync dialogs from inside their own event loops and checks the result each call
 * returns. Such a call blocks until the dialog is answered, so the click is posted beforehand with
 * a zero-delay timer and runs once the loop turns. The overwrite question is one call per dialog,
 * while the demo window stays open over several questions until it is dismissed. The last test
 * takes that window away in three ways and expects Cancel each time.
 */
#include "builder/encoding/widgets/QtCompressDialogs.h"
#include "builder/encoding/widgets/QtLipSyncDialogs.h"

#include "support/PrintQString.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Must be called before the blocking call. The callback gets the modal window active when it runs,
// or null if there is none.
void whenWindowIsUp(std::function<void(QWidget*)> act)
{
    QTimer::singleShot(0, [act = std::move(act)] { act(QApplication::activeModalWidget()); });
}

TEST(QtLipSyncDialogs, TheOverwriteQuestionAnswersWithItsButtons)
{
    QtCompressDialogs compress;
    QtLipSyncDialogs dialogs(compress);
    const std::pair<const char*, OverwriteAnswer> buttons[] = {
        {"cmdYes", OverwriteAnswer::Yes}, {"cmdYesForAll", OverwriteAnswer::YesForAll}, {"cmdNo", OverwriteAnswer::No}};
    for (const auto& [name, answer] : buttons) {
        QString title;
        QString text;
        // The references to title and text stay good because the callback runs while overwrite()
        // is still on the stack. The name is copied under its own name because lambdas could not
        // capture structured bindings before C++20.
        whenWindowIsUp([&, name = name](QWidget* window) {
            ASSERT_NE(window, nullptr);
            title = window->windowTitle();
            text = window->findChild<QLabel*>(QStringLiteral("lblWarning"))->text();
            QTest::mouseClick(window->findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
        });
        EXPECT_EQ(dialogs.overwrite(QStringLiteral("Overwrite?")), answer) << name;
        EXPECT_EQ(title, QStringLiteral("Lip Sync"));
        EXPECT_EQ(text, QStringLiteral("Overwrite?"));
    }
    // Escape gives an answer too, and it has to be the one that overwrites nothing.
    whenWindowIsUp([](QWidget* window) { QTest::keyClick(window, Qt::Key_Escape); });
    EXPECT_EQ(dialogs.overwrite(QStringLiteral("Overwrite?")), OverwriteAnswer::No);
}

TEST(QtLipSyncDialogs, TheDemoWindowWaitsForNextOrCancel)
{
    QtCompressDialogs compress;
    QtLipSyncDialogs dialogs(compress);
    // The unchecked downcast gives access to window(), and holds as long as QtLipSyncDialogs hands
    // out its Qt demo window.
    auto& demo = static_cast<QtLipSyncDemoWindow&>(dialogs.demoWindow());
    demo.start(kLipSyncDemoCaption);
    ASSERT_NE(demo.window(), nullptr);
    EXPECT_EQ(demo.window()->windowTitle(), QStringLiteral("Lip Sync Demo"));
    auto* next = demo.window()->findChild<QPushButton*>(QStringLiteral("cmdNext"));
    auto* cancel = demo.window()->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
    EXPECT_FALSE(next->isEnabled());
    demo.setText(QStringLiteral("Proceed to next file?"));
    EXPECT_EQ(demo.window()->findChild<QLabel*>(QStringLiteral("lblLipSync"))->text(),
              QStringLiteral("Proceed to next file?"));

    // Next is enabled only while a question waits. Neither answer closes the window, so the same
    // two buttons serve both passes until dismiss().
    for (const auto& [button, answer] :
         {std::pair{next, LipSyncDemoWindow::Answer::Next}, std::pair{cancel, LipSyncDemoWindow::Answer::Cancel}}) {
        QTimer::singleShot(0, [button = button] {
            EXPECT_TRUE(button->isEnabled());
            QTest::mouseClick(button, Qt::LeftButton);
        });
        EXPECT_EQ(demo.waitForAnswer(), answer);
        EXPECT_FALSE(next->isEnabled());
    }
    demo.dismiss();
    EXPECT_EQ(demo.window(), nullptr);
}

// The window gone while the utility ran, or with its owner, answers the next question Cancel at once.
TEST(QtLipSyncDialogs, TheDemoWindowGoneBeforeOrWithItsOwnerAnswersCancel)
{
    // One way to lose the window. The flag tells whether it happens before waitForAnswer() or from
    // a timer inside it.
    struct Way {
        const char* name;
        bool beforeTheQuestion;
        std::function<void(QWidget*& owner, QDialog* window)> go;
    };
    const Way ways[] = {
        {"Escape while the utility runs", true,
         [](QWidget*&, QDialog* window) { QTest::keyClick(window, Qt::Key_Escape); }},
        {"owner hidden", false, [](QWidget*& owner, QDialog*) { owner->hide(); }},
        {"owner destroyed", false,
         [](QWidget*& owner, QDialog*) {
             delete owner;
             // Set to null so that the delete at the end of the loop does nothing.
             owner = nullptr;
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        auto* owner = new QWidget;
        owner->show();
        QtCompressDialogs compress;
        QtLipSyncDialogs dialogs(compress, owner);
        auto& demo = static_cast<QtLipSyncDemoWindow&>(dialogs.demoWindow());
        demo.start(kLipSyncDemoCaption);
        // A QPointer turns null when the dialog is destroyed, so breakHang can test it after the
        // owner is gone.
        QPointer<QDialog> window = demo.window();
        ASSERT_NE(window, nullptr);
        bool inside = true;
        bool wentOn = false;
        // Context object for the timers: a timer still pending when it is destroyed never fires.
        // It is declared after the locals the callbacks refer to, so it goes first.
        QObject turns;
        // Still inside the wait a turn after the window went: the wait did not end; Next lets the test go on.
        const auto breakHang = [&] {
            QTimer::singleShot(0, &turns, [&] {
                if (inside && window) {
                    wentOn = true;
                    window->findChild<QPushButton*>(QStringLiteral("cmdNext"))->click();
                }
            });
        };
        if (way.beforeTheQuestion) {
            way.go(owner, window);
            breakHang();
        } else {
            QTimer::singleShot(0, &turns, [&, go = way.go] {
                go(owner, window);
                breakHang();
            });
        }
        EXPECT_EQ(demo.waitForAnswer(), LipSyncDemoWindow::Answer::Cancel);
        // Disarms a breakHang callback that has not run yet.
        inside = false;
        EXPECT_FALSE(wentOn);
        demo.dismiss();
        delete owner;
    }
}

}  // namespace
