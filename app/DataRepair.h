#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class Database;

// Faults of the data that the program mends from what the data itself holds. Each step says
// what it finds before anything changes, and mends only that.
namespace DataRepair {

struct Step {
    QString name; // what it mends, in the user's words
    // What is wrong now, one line each; empty when nothing is.
    std::function<QStringList(const Database&)> find;
    std::function<void(Database&)> mend;
};

const QVector<Step>& steps();
// What every step finds now.
QStringList findings(const Database& db);
// Mends what the steps find; returns the names of those that mended something.
QStringList mend(Database& db);

} // namespace DataRepair
