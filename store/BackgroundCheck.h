#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <thread>

class StatementInterrupt;

// The full check of the database file (every page read) on a thread and a connection of its
// own, so the program goes on working meanwhile. The result arrives as finished() on the
// creator's thread; deleting the object breaks off a check still running, without a result.
class BackgroundCheck : public QObject {
    Q_OBJECT
public:
    explicit BackgroundCheck(const QString& filePath, QObject* parent = nullptr);
    ~BackgroundCheck() override;

    void start();

signals:
    // Empty when the file is sound; otherwise each fault, or why the check could not run,
    // naming the file.
    void finished(const QStringList& faults);

private:
    void run();

    QString filePath_;
    std::unique_ptr<StatementInterrupt> interrupt_;
    std::thread worker_;
};
