#pragma once

#include <QString>
#include <stdexcept>

// A workbook that cannot be read as a table: not a workbook of the format its name says, damaged,
// or without the worksheet asked for. The message says why, in the user's words.
class WorkbookError : public std::runtime_error {
public:
    explicit WorkbookError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};
