#pragma once

#include <QBoxLayout>
#include <QList>
#include <QPushButton>
#include <tuple>

// A row of named push buttons, each calling a handler of its window. None is a default button:
// Enter belongs to the grid and the search box.
template <typename Window>
using CommandButton = std::tuple<const char*, QString, void (Window::*)()>;

template <typename Window>
void addCommandButtons(Window* window, QBoxLayout* row,
                       const QList<CommandButton<Window>>& buttons) {
    for (const auto& [name, caption, handler] : buttons) {
        auto* button = new QPushButton(caption, window);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        QObject::connect(button, &QPushButton::clicked, window, handler);
        row->addWidget(button);
    }
    row->addStretch(1);
}
