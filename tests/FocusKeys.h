#pragma once

#include <QApplication>
#include <QTest>

// Keys and typing as the user does them: to whatever has the focus (a cell editor once typing
// began).
inline void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
}

inline void typeText(const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(),
                            c.unicode() < 128 && c.isLetterOrNumber()
                                ? Qt::Key(c.toUpper().unicode())
                                : Qt::Key_unknown,
                            QString(c), Qt::NoModifier);
}
