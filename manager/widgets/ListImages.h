#pragma once

#include <QIcon>

// The small images of the group and command lists, by their number:
// 0 built-in word set, 1 user group, 2 password group, 3 trigger group, 4 sound table, 5 built-in word,
// 6 user command, 7 password command, 8 sentence, 9 user command with a conflict, 10 password command
// with a conflict.
QIcon ListImage(int index);
