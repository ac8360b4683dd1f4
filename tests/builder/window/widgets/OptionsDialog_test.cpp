/*
 * Drives the Options and About dialogs as live Qt widgets: child controls are found by object
 * name, clicked or typed into, and the result is read from the dialog or from the scripted user
 * interface that records message boxes and pickers. The Options tests start from one input that
 * the fixture builds in a temporary folder. Most of them show a dialog through open(), while one
 * goes through QtWindowDialogs to cover the modal call. The recorder is shared by every dialog a
 * test opens, so calls pile up until clear(), and the exact counts asserted here depend on that.
 */
#include "builder/window/widgets/AboutDialog.h"
#include "builder/window/widgets/OptionsDialog.h"
#include "builder/window/widgets/QtWindowDialogs.h"

#include "support/ScopedEnv.h"
#include "support/ScriptedUserInterface.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using platform::MessageIcon;
using platform::ScriptedUserInterface;

namespace {

class OptionsDialogTest : public ::testing::Test {
protected:
    // A failed ASSERT in here keeps the test body from running, so the tests can take the folder
    // and the editor file for granted.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_input.programFolder = m_dir.path();
        // Only the path is set; no file is created there. The Find Library test relies on that for
        // its first click and writes the file later.
        m_input.registryFile = m_dir.filePath("registry.ini");
        m_editor = m_dir.filePath("editor");
        // Opening for writing creates an empty file, which is enough for the path to exist.
        QFile editor(m_editor);
        ASSERT_TRUE(editor.open(QIODevice::WriteOnly));

        m_input.values.comPort = 3;
        m_input.values.comRate = 9600;
        // Starts from the default devices so that one entry differs. The array is indexed by port
        // number, not by list row: Com 3 is comDevices[3] but row 2 of the port list.
        m_input.values.comDevices = SettingsValues{}.ComDevices;
        m_input.values.comDevices[3] = "/dev/ttyUSB0";
        // Both paths exist, so leaving an untouched box raises no message.
        m_input.values.kt7Path = m_dir.path();
        m_input.values.wavEditor = m_editor;
    }

    // Shows the dialog as the active window so that focus moves as it does for a user.
    std::unique_ptr<OptionsDialog> open()
    {
        auto dialog = std::make_unique<OptionsDialog>(m_input, m_ui);
        dialog->show();
        dialog->activateWindow();
        // EXPECT, because ASSERT can't be used in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }

    // Finds a control by type and object name. A wrong name or a wrong T both give null, which is
    // recorded as a failure with the name and still returned.
    template <typename T> static T* child(QWidget* dialog, const char* name)
    {
        T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Replaces the text of a box as a user would. The focus has to be in the box first, since the
    // path check runs on leaving it; without the focus, a later move to another control would test
    // nothing.
    void typeInto(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        QApplication::processEvents();
        box->clear();
        QTest::keyClicks(box, text);
    }

    // Declared first and so destroyed last: the folder is removed only after the other members are
    // gone.
    QTemporaryDir m_dir;
    OptionsDialogInput m_input;
    ScriptedUserInterface m_ui;
    QString m_editor;
};

TEST_F(OptionsDialogTest, ShowsTheValuesAndThePortDevice)
{
    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), "Options");
    EXPECT_EQ(child<QLineEdit>(dialog.get(), "txtWavEditor")->text(), m_editor);
    EXPECT_EQ(child<QLineEdit>(dialog.get(), "txtKT7Path")->text(), m_dir.path());
    auto* port = child<QComboBox>(dialog.get(), "cbxPort");
    ASSERT_EQ(port->count(), 8);
    EXPECT_EQ(port->itemText(0), "Com 1");
    EXPECT_EQ(port->currentText(), "Com 3");
    auto* device = child<QComboBox>(dialog.get(), "cbxPortDevice");
    EXPECT_EQ(device->currentText(), "/dev/ttyUSB0");
    // Row 7 is Com 8. Its device was left at the default, whose number is one below the port's,
    // hence ttyS7.
    port->setCurrentIndex(7);
    EXPECT_EQ(device->currentText(), "/dev/ttyS7");
    auto* rate = child<QComboBox>(dialog.get(), "cbxBaudRate");
    EXPECT_EQ(rate->count(), 4);
    EXPECT_EQ(rate->currentText(), "9600");
}

TEST_F(OptionsDialogTest, OkGivesTheValuesAsShown)
{
    auto dialog = open();
    // Row 1 is Com 2, so the stored port is 2: row plus one.
    child<QComboBox>(dialog.get(), "cbxPort")->setCurrentIndex(1);
    child<QComboBox>(dialog.get(), "cbxBaudRate")->setCurrentText("115200");
    QTest::mouseClick(child<QPushButton>(dialog.get(), "btnOk"), Qt::LeftButton);

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(m_ui.messages().empty());
    const OptionsValues values = dialog->values();
    EXPECT_EQ(values.comPort, 2);
    EXPECT_EQ(values.comRate, 115200);
    EXPECT_EQ(values.kt7Path, m_dir.path());
    EXPECT_EQ(values.wavEditor, m_editor);
}

// Each number keeps the device chosen for it: one the system lists, which appears while the dialog is open,
// or a path typed in.
TEST_F(OptionsDialogTest, EachPortNumberTakesAListedOrTypedDevice)
{
    // The file doesn't exist yet, so the device list can't offer it when the dialog opens.
    const QString adapter = m_dir.filePath("ttyACM7");
    ScopedEnv extra(platform::kExtraPortsVariable, adapter.toUtf8());
    constexpr int kRescanMs = 20;
    // Built directly instead of through open() to pass the short rescan interval.
    OptionsDialog dialog(m_input, m_ui, nullptr, kRescanMs);
    dialog.show();
    auto* port = child<QComboBox>(&dialog, "cbxPort");
    auto* device = child<QComboBox>(&dialog, "cbxPortDevice");
    EXPECT_TRUE(device->isEditable());
    EXPECT_EQ(device->findText(adapter), -1);

    // The adapter is plugged in.
    auto* watcher = dialog.findChild<platform::PortWatcher*>();
    ASSERT_NE(watcher, nullptr);
    // The spy is attached before the file appears, so the signal can't slip by unseen. The wait
    // below ends on the first signal, and its 10 seconds are only the upper limit.
    QSignalSpy rescanned(watcher, &platform::PortWatcher::portsChanged);
    QFile node(adapter);
    ASSERT_TRUE(node.open(QIODevice::WriteOnly));
    node.close();
    ASSERT_TRUE(rescanned.wait(10000));
    // The row is looked up because it depends on which ports the machine has.
    const int listed = device->findText(adapter);
    ASSERT_GE(listed, 0);
    EXPECT_EQ(device->currentText(), "/dev/ttyUSB0");  // the rescan keeps what is shown

    // Each change of port must keep the device shown for the old number before showing the new
    // one's. Here Com 2 gets the adapter and Com 4 the typed path, while Com 3 keeps its starting
    // device.
    port->setCurrentIndex(1);  // Com 2
    device->setCurrentIndex(listed);
    port->setCurrentIndex(3);  // Com 4
    device->setFocus();
    device->clearEditText();
    QTest::keyClicks(device, "/tmp/ttyV4");
    port->setCurrentIndex(1);
    EXPECT_EQ(device->currentText(), adapter);
    port->setCurrentIndex(4);  // Com 5, emptied: its default device
    device->clearEditText();

    // Read with the dialog still open and no port change after the last edit, so the emptied box
    // of Com 5 has to be taken from the screen. It yields the default, ttyS4.
    const OptionsValues values = dialog.values();
    EXPECT_EQ(values.comPort, 5);
    EXPECT_EQ(values.comDevices[2], adapter);
    EXPECT_EQ(values.comDevices[3], "/dev/ttyUSB0");
    EXPECT_EQ(values.comDevices[4], "/tmp/ttyV4");
    EXPECT_EQ(values.comDevices[5], "/dev/ttyS4");
    EXPECT_EQ(values.comDevices[1], "/dev/ttyS0");
}

TEST_F(OptionsDialogTest, CancelCloses)
{
    auto dialog = open();
    child<QComboBox>(dialog.get(), "cbxPort")->setCurrentIndex(0);
    QTest::mouseClick(child<QPushButton>(dialog.get(), "btnCancel"), Qt::LeftButton);
    // Rejected is also the result of a QDialog that hasn't been closed, so the visibility check is
    // what proves that Cancel worked.
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
}

// The typed seam: the dialog shown modally, its closing button and values handed back.
TEST_F(OptionsDialogTest, TheQtDialogsAnswerWithTheClosingButtonAndTheValues)
{
    QtWindowDialogs dialogs(m_ui);
    const struct {
        const char* button;
        DialogButton expected;
    } cases[] = {{"btnOk", DialogButton::Ok}, {"btnCancel", DialogButton::Cancel}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.button);
        // options() blocks until the dialog closes, so the click is queued beforehand; the timer
        // fires once the modal event loop runs.
        QTimer::singleShot(0, [&row] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QComboBox*>("cbxPort")->setCurrentIndex(4);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(row.button)), Qt::LeftButton);
        });
        const OptionsDialogResult result = dialogs.options(m_input);
        EXPECT_EQ(result.button, row.expected);
        // Row 4 gives port 5 for both buttons: the edited values come back after Cancel too, and
        // the caller has to look at the button.
        EXPECT_EQ(result.values.comPort, 5);
        EXPECT_EQ(result.values.comRate, 9600);
    }
}

// Leaving a path box that names nothing for any other control: the error box comes, the box is emptied
// and keeps the focus, and the clicked button does nothing on that click.
TEST_F(OptionsDialogTest, LeavingAPathThatDoesNotExistIsRefused)
{
    const struct {
        const char* box;
        const char* target;  // the control the user goes to
        const char* typed;
    } cases[] = {
        {"txtKT7Path", "btnOk", "/no/such/folder"},
        {"txtKT7Path", "btnCancel", "/no/such/folder"},
        {"txtKT7Path", "btnBrowseKT7", "/no/such/folder"},
        {"txtKT7Path", "cmdFindLibrary", "/no/such/folder"},
        {"txtKT7Path", "cbxPort", "/no/such/folder"},
        {"txtWavEditor", "btnOk", "/no/such/editor"},
        {"txtWavEditor", "cmdBrowseEditor", "/no/such/editor"},
        {"txtWavEditor", "txtKT7Path", "/no/such/editor"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.box) + " -> " + row.target);
        // The recorder outlives each row's dialog; without this, the second row would count two
        // calls.
        m_ui.clear();
        auto dialog = open();
        // Counts closing by either button, which a look at the result alone would not tell apart
        // from an open dialog.
        QSignalSpy finished(dialog.get(), &QDialog::finished);
        auto* box = child<QLineEdit>(dialog.get(), row.box);
        typeInto(box, row.typed);
        QWidget* target = child<QWidget>(dialog.get(), row.target);
        // Buttons get a full click, to show that the refusal also swallows the button's own
        // action. For the other controls, moving the focus is enough to leave the box.
        if (qobject_cast<QAbstractButton*>(target)) {
            QTest::mouseClick(target, Qt::LeftButton);
        } else {
            target->setFocus();
            QApplication::processEvents();
        }

        const auto calls = m_ui.calls();
        ASSERT_EQ(calls.size(), 1u);  // no file dialog, folder picker or registry warning followed
        EXPECT_EQ(calls[0].kind, ScriptedUserInterface::Kind::Message);
        EXPECT_EQ(calls[0].title, "Options");
        EXPECT_EQ(calls[0].text, QString("The path '") + row.typed + "' doesn't exist!");
        EXPECT_EQ(calls[0].icon, MessageIcon::Critical);
        EXPECT_EQ(box->text(), "");
        EXPECT_TRUE(box->hasFocus());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(finished.count(), 0);  // neither OK nor Cancel closed it
    }
}

TEST_F(OptionsDialogTest, AnEmptiedBoxOrAnExistingPathPasses)
{
    auto dialog = open();
    auto* library = child<QLineEdit>(dialog.get(), "txtKT7Path");
    typeInto(library, "/no/such/folder");
    auto* ok = child<QPushButton>(dialog.get(), "btnOk");
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_EQ(m_ui.messages().size(), 1u);
    // The box is empty now: the second click goes through and stores the empty folder.
    QTest::mouseClick(ok, Qt::LeftButton);
    // The count is not cleared between the two clicks, so still 1 means the second raised nothing.
    EXPECT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->values().kt7Path, "");

    m_ui.clear();
    auto again = open();
    auto* editor = child<QLineEdit>(again.get(), "txtWavEditor");
    typeInto(editor, m_dir.path());  // a folder is not an editor
    // Moving the focus away triggers the check; the combo box is just a place to go.
    child<QComboBox>(again.get(), "cbxBaudRate")->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(m_ui.messages().size(), 1u);
    // The refusal left the box empty, so the valid path is typed afresh. Leaving again must keep
    // the count at 1.
    typeInto(editor, m_editor);
    child<QComboBox>(again.get(), "cbxBaudRate")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(m_ui.messages().size(), 1u);
}

TEST_F(OptionsDialogTest, FindLibraryAndTheFolderPicker)
{
    auto dialog = open();
    auto* library = child<QLineEdit>(dialog.get(), "txtKT7Path");
    auto* find = child<QPushButton>(dialog.get(), "cmdFindLibrary");

    // A failed search warns and leaves the box as it was.
    QTest::mouseClick(find, Qt::LeftButton);  // no registry file
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].title, "Find Library");
    EXPECT_EQ(m_ui.messages()[0].text, "Unable to find Vexmoor Trellic Path in the Registry");
    EXPECT_EQ(m_ui.messages()[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(library->text(), m_dir.path());

    QFile registry(m_input.registryFile);
    ASSERT_TRUE(registry.open(QIODevice::WriteOnly));
    // The trailing slash is dropped on the way into the box: "/opt/trellic/" becomes
    // "/opt/trellic". The same dialog finds the file now, so it is read at the click, not when the
    // dialog is built.
    registry.write("[HKEY_LOCAL_MACHINE\\Software\\Vexmoor\\TL]\r\nFolder=/opt/trellic/\r\n");
    registry.close();
    QTest::mouseClick(find, Qt::LeftButton);
    EXPECT_EQ(library->text(), "/opt/trellic");

    m_ui.clear();
    // The answer has to be in place before the click, because the picker is asked while the click
    // is handled.
    m_ui.answerFolder("/home/me/trellic");
    QTest::mouseClick(child<QToolButton>(dialog.get(), "btnBrowseKT7"), Qt::LeftButton);
    ASSERT_EQ(m_ui.calls().size(), 1u);
    EXPECT_EQ(m_ui.calls()[0].title, "Select Trellic Folder");
    EXPECT_EQ(library->text(), "/home/me/trellic");

    m_ui.clear();
    m_ui.answerOpenFiles({"/usr/bin/audacity"});
    QTest::mouseClick(child<QToolButton>(dialog.get(), "cmdBrowseEditor"), Qt::LeftButton);
    ASSERT_EQ(m_ui.calls().size(), 1u);
    EXPECT_EQ(m_ui.calls()[0].title, "Set default .wav editor");
    EXPECT_EQ(m_ui.calls()[0].text, m_dir.path());  // the program folder
    EXPECT_EQ(child<QLineEdit>(dialog.get(), "txtWavEditor")->text(), "/usr/bin/audacity");
}

TEST(AboutDialogTest, ShowsTheReleaseAndClosesOnAClick)
{
    // The major number appears twice, alone and at the start of the dotted release.
    EXPECT_EQ(AboutDialog::ReleaseText(4, 0, 12), "Phonaset 4 (release: 4.0.12)");
    for (const char* name : {"lblPH", "lblDisclaimer", "pctAbout", "Image2", "cmdCancel"}) {
        // A new dialog for each control, since the click closes it.
        AboutDialog dialog;
        dialog.show();
        QWidget* target = dialog.findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(target, nullptr) << name;
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_FALSE(dialog.isVisible()) << name;
    }
}

}  // namespace
