/*
 * Compares the key lists that commandKeys() makes from shortcut texts with lists built from Qt's
 * own key sequences.
 */
#include "platform/widgets/CommandKeys.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandKeys, AStandardKeysNameGivesTheDesktopsKeysOtherTextIsReadAsKeys)
{
    struct Case {
        const char* shortcut;
        QList<QKeySequence> keys;
    };
    // Named keys are looked up with keyBindings() because they differ between desktops; "; "
    // separates several shortcuts.
    const Case cases[] = {
        {"", {}},
        {"Cut", QKeySequence::keyBindings(QKeySequence::Cut)},
        {"SelectAll", QKeySequence::keyBindings(QKeySequence::SelectAll)},
        {"Ctrl+R", {QKeySequence(Qt::CTRL | Qt::Key_R)}},
        {"F5; Ctrl+Shift+B", {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::commandKeys(QString::fromLatin1(c.shortcut)), c.keys) << c.shortcut;
}

}  // namespace
