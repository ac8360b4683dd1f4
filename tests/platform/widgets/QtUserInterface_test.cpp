/*
 * Runs the real dialogs of QtUserInterface and plays the user's part in them. The calls under test
 * return only once their dialog has closed, so each test first schedules what the user does, with
 * typeIntoNextFileDialog or a zero timer, and then makes the call; the scheduled step runs in the
 * dialog's own event loop. The file tests compare the path given back with one built from a
 * temporary folder, and the last test follows the application's stack of override cursors.
 */
#include "platform/widgets/QtUserInterface.h"
#include "support/FileDialogTyping.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

TEST(QtUserInterface, AFileDialogForOneNameGivesBackTheNameAsTyped)
{
    struct Case {
        const char* name;
        bool save;
        const char* typed;
        // Relative to the temporary folder, as the name typed is; the test joins both to the
        // folder's path before comparing.
        const char* chosen;
    };
    // Qt's dialog alone would read the quotes as a list of names and give back "hi" or "b".
    const Case cases[] = {
        {"save with quotes", true, "say \"hi\"", "say \"hi\""},
        {"save without quotes gets the suffix", true, "plain", "plain.vtp"},
        {"new project with quotes", false, "a \"b\" c", "a \"b\" c"},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    platform::QtUserInterface ui;
    for (const Case& c : cases) {
        platform::FileDialogRequest request;
        request.title = QStringLiteral("Save project as...");
        request.folder = folder.path();
        request.filter = QStringLiteral("Project file (*.vtp)");
        request.mustExist = false;
        request.defaultSuffix = QStringLiteral("vtp");
        typeIntoNextFileDialog(QString::fromUtf8(c.typed));
        // An empty list, as from a cancelled dialog, becomes an empty string through value(0), so
        // that case fails the comparison instead of reading past the end.
        const QString chosen = c.save ? ui.saveFile(request) : ui.openFiles(request).value(0);
        EXPECT_EQ(chosen.toStdString(), folder.filePath(QString::fromUtf8(c.chosen)).toStdString()) << c.name;
    }
}

// A save dialog in `folder` offering two kinds of file and all files.
platform::FileDialogRequest threeFilterSave(const QTemporaryDir& folder)
{
    platform::FileDialogRequest request;
    request.folder = folder.path();
    request.filter = QStringLiteral("First (*.a);;Second (*.b);;All Files (*)");
    request.mustExist = false;
    return request;
}

TEST(QtUserInterface, ASaveDialogGivesBackTheFilterChosenAndAsksBeforeWritingOver)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    platform::QtUserInterface ui;
    const platform::FileDialogRequest request = threeFilterSave(folder);
    // Starts as false, so the test also fails if the step in the dialog never ran.
    bool asksBeforeWritingOver = false;
    // The filter is selected before the name is typed and Return pressed. Capturing a local by
    // reference works because saveFile stays in this scope until the dialog has closed.
    typeIntoNextFileDialog(QStringLiteral("code.b"), [&asksBeforeWritingOver](QFileDialog& dialog) {
        asksBeforeWritingOver = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
        dialog.selectNameFilter(QStringLiteral("Second (*.b)"));
    });
    QString filter;
    EXPECT_EQ(ui.saveFile(request, &filter), folder.filePath(QStringLiteral("code.b")));
    EXPECT_EQ(filter, "Second (*.b)");
    EXPECT_TRUE(asksBeforeWritingOver);

    // Left alone, the first filter is the one chosen.
    typeIntoNextFileDialog(QStringLiteral("other.a"));
    EXPECT_EQ(ui.saveFile(request, &filter), folder.filePath(QStringLiteral("other.a")));
    EXPECT_EQ(filter, "First (*.a)");
}

TEST(QtUserInterface, ASaveDialogCompletesATypedNameWithTheSuffixOfTheFilterChosen)
{
    struct Case {
        const char* filter;  // none: the dialog's first
        const char* typed;
        const char* chosen;
    };
    const Case cases[] = {
        {nullptr, "code", "code.a"},
        {"Second (*.b)", "code", "code.b"},
        {"Second (*.b)", "code.txt", "code.txt"},
        {"All Files (*)", "code", "code"},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    platform::QtUserInterface ui;
    platform::FileDialogRequest request = threeFilterSave(folder);
    // One suffix for each filter, in the filters' order. The empty one belongs to "All Files (*)",
    // under which "code" stays "code", while the second filter makes it "code.b".
    request.filterSuffixes = QStringList{"a", "b", ""};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.filter ? c.filter : "first filter") + " " + c.typed);
        typeIntoNextFileDialog(QString::fromLatin1(c.typed), [&c](QFileDialog& dialog) {
            if (c.filter)
                dialog.selectNameFilter(QString::fromLatin1(c.filter));
        });
        EXPECT_EQ(ui.saveFile(request), folder.filePath(QString::fromLatin1(c.chosen)));
    }
}

TEST(QtUserInterface, AMessageBoxShowsWithTheNormalPointerAndTheHourglassComesBack)
{
    platform::QtUserInterface ui;
    // Two cursors are pushed so that the checks at the end can tell a full restore from one that
    // brings back a single cursor.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);  // a save inside a new project's busy time
    bool pointerWasNormal = false;
    // Fires only when the message box's event loop runs, so it sees the pointer as the user would.
    // It must also close the box, or message() would not return.
    QTimer::singleShot(0, [&pointerWasNormal] {
        pointerWasNormal = QGuiApplication::overrideCursor() == nullptr;
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    ui.message(QStringLiteral("Save project"), QStringLiteral("Error saving the project!"),
               platform::MessageIcon::Critical);
    EXPECT_TRUE(pointerWasNormal);
    // An assertion that stops the test, since the next check dereferences the cursor.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // The first restore must leave one cursor and the second none, which shows that exactly two
    // came back.
    QGuiApplication::restoreOverrideCursor();
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
