#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <thread>

class StatementInterrupt;

// The full check of the database file (every page read) on a thread and a connection of its
// own, so the program goes on working meanwhile. The result arrives as finished() on the
// creator's thread; deleting the object breaks off a check still running, without a result.
class BackgroundCheck : public QObject {
    Q_OBJECT
public:
    // `dataFaults` looks for faults of the data itself on the same connection once the pages are
    // found sound; its faults arrive separately, as they can be mended.
    using DataFaults = std::function<QStringList(const QSqlDatabase&)>;
    explicit BackgroundCheck(const QString& filePath, DataFaults dataFaults = {},
                             QObject* parent = nullptr);
    ~BackgroundCheck() override;

    void start();

signals:
    // `faults` is empty when the file is sound; otherwise each fault, or why the check could
    // not run, naming the file. `dataFaults` are those the data check found in a sound file.
    void finished(const QStringList& faults, const QStringList& dataFaults);

private:
    void run();

    QString filePath_;
    DataFaults dataFaults_;
    std::unique_ptr<StatementInterrupt> interrupt_;
    std::thread worker_;
};
