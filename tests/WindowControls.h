#pragma once

#include <QString>
#include <QWidget>

// A window's control by its object name; a missing one ends the test at once, naming it.
template <typename T> T* child(QWidget* window, const char* name) {
    T* widget = window->findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}
