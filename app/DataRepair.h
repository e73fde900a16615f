#pragma once

#include <QSqlDatabase>
#include <QStringList>
#include <functional>

// Faults in the data that the data itself can mend: found by `check`, mended by `fapiao repair`
// (and offered by the main window when it finds them at start). Each kind of fault is one step.
class DataRepair {
public:
    struct Step {
        // The faults of this kind, in the user's words; empty when there are none.
        std::function<QStringList(const QSqlDatabase&)> find;
        // Mends them and says what was done.
        std::function<QString(const QSqlDatabase&)> mend;
    };

    explicit DataRepair(QSqlDatabase db) : db_(std::move(db)) {}

    QStringList faults() const;
    // Runs the steps that find faults; what each did, in order.
    QStringList mend() const;

private:
    static const QList<Step>& steps();

    QSqlDatabase db_;
};
