/*
 * Routes every box through show, which passes the message to the installed handler when one is set
 * and otherwise builds a real modal QMessageBox. inform, warn and confirm are fixed shapes with
 * the 信息 caption, and confirm turns the answer into a bool. The handler lives in a function-local
 * static, so a replacement applies to every later call until it is replaced again.
 */
#include "MessageBoxes.h"

#include <QAbstractButton>
#include <QIcon>

namespace {

QString informationCaption() {
    return QStringLiteral("信息");
}

// Maps the program's icon to Qt's; None, or any value outside the enum, falls through to NoIcon.
QMessageBox::Icon boxIcon(MessageBoxes::Icon icon) {
    switch (icon) {
    case MessageBoxes::Icon::Information:
        return QMessageBox::Information;
    case MessageBoxes::Icon::Exclamation:
        return QMessageBox::Warning;
    case MessageBoxes::Icon::Question:
        return QMessageBox::Question;
    case MessageBoxes::Icon::Error:
        return QMessageBox::Critical;
    case MessageBoxes::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void MessageBoxes::inform(QWidget* parent, const QString& text) {
    show(parent, {informationCaption(), text, Icon::None, QMessageBox::Ok});
}

void MessageBoxes::warn(QWidget* parent, const QString& text) {
    show(parent, {informationCaption(), text, Icon::Exclamation, QMessageBox::Ok});
}

bool MessageBoxes::confirm(QWidget* parent, const QString& text) {
    return show(parent, {informationCaption(), text, Icon::Question,
                         QMessageBox::Yes | QMessageBox::No}) == QMessageBox::Yes;
}

QMessageBox::StandardButton MessageBoxes::show(QWidget* parent, const Message& message) {
    // An empty std::function tests false, so clearing the handler brings real boxes back.
    return handler() ? handler()(parent, message) : showBox(parent, message);
}

// Returns the old handler so the caller can put it back later, as MessageRecorder does.
MessageBoxes::Handler MessageBoxes::setHandler(Handler replacement) {
    Handler previous = std::move(handler());
    handler() = std::move(replacement);
    return previous;
}

QMessageBox::StandardButton MessageBoxes::showBox(QWidget* parent, const Message& message) {
    QMessageBox box(boxIcon(message.icon), message.caption, message.text, message.buttons, parent);
    for (const auto& [button, text] : message.buttonTexts) {
        // button() gives null for a standard button that is not on the box, so a text meant for an
        // absent button is ignored.
        if (QAbstractButton* b = box.button(button)) {
            b->setText(text);
            b->setIcon({}); // the standard button's icon would say something else
        }
    }
    if (message.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(message.defaultButton);
    // exec returns the pressed standard button's value, which is cast back to the enum.
    return QMessageBox::StandardButton(box.exec());
}

MessageBoxes::Handler& MessageBoxes::handler() {
    static Handler current;
    return current;
}
