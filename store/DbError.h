#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <stdexcept>

// A failure of the database or of a conversion. Handlers do not catch it: the step stops and
// the application's error box shows what() (the message is in the user's words where we make it).
class DbError : public std::runtime_error {
public:
    // Most failures are just failures. A save or delete refused because another workstation
    // changed or deleted the row since it was read is different: reading the row again mends
    // it, so the windows offer that instead of only showing the message.
    enum class Kind { Failure, ChangedElsewhere, DeletedElsewhere };

    explicit DbError(const QString& message) : std::runtime_error(message.toStdString()) {}
    // `rowSet` is the row set whose write was refused (a RowSet).
    DbError(Kind kind, const QString& message, QObject* rowSet)
        : std::runtime_error(message.toStdString()), kind_(kind), rowSet_(rowSet) {}

    QString message() const { return QString::fromStdString(what()); }
    Kind kind() const { return kind_; }
    bool isConflict() const { return kind_ != Kind::Failure; }
    // Null when the error is no conflict or the row set is gone meanwhile.
    QObject* rowSet() const { return rowSet_.data(); }

private:
    Kind kind_ = Kind::Failure;
    QPointer<QObject> rowSet_;
};
