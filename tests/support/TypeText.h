#pragma once

#include <QStringList>
#include <QTest>

// Types `text` as a keyboard would, one character at a time; unlike QTest::keyClicks it takes characters
// outside ASCII ("ä", "안", and those beyond the basic plane).
inline void typeText(QWidget* widget, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
        i += length - 1;
    }
}
