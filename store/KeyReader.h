#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class QSqlError;
class QSqlQuery;
class SqlDialect;
class StatementInterrupt;

// Reads the keys a statement returns on a thread and a connection of its own, so a slow
// search or sort never holds up the window: keys come in batches as they are found (the first
// batch as soon as it is full), a new start() breaks off the statement still running, and
// take() hands over what has arrived. keysArrived() tells the creator's thread that there is
// something to take; wait() blocks for callers that need the keys now.
class KeyReader : public QObject {
    Q_OBJECT
public:
    // Opens its connection to the same database as `like`.
    explicit KeyReader(const QSqlDatabase& like, QObject* parent = nullptr);
    ~KeyReader() override;

    // Runs `sql` (this engine's SQL, first column an integer key) with `values` bound in order.
    void start(const QString& sql, const QVariantList& values, int firstBatch);
    void stop();

    struct Batch {
        QVector<qint64> keys;
        bool done = false; // every key of the statement has been taken
        QString error;     // the statement failed (not when it was broken off)
    };
    Batch take();
    // Blocks until keys or the end have arrived since the last take(), or `milliseconds`
    // have passed (negative: no limit).
    void wait(int milliseconds);

signals:
    void keysArrived();

private:
    struct Job {
        quint64 generation = 0;
        QString sql;
        QVariantList values;
        int firstBatch = 0;
    };

    // Keys read and not yet handed over.
    struct Handover {
        quint64 generation = 0;
        int batch = 0; // keys handed over together
        QVector<qint64> keys;
        qint64 batchStarted = 0; // milliseconds on the reader's clock
        bool delivered = false;  // some keys have been handed over
    };

    void run(const QString& originalConnection);
    void read(const QSqlDatabase& db, const Job& job);
    // False when a newer job has taken over.
    bool attempt(const QSqlDatabase& db, const Job& job, Handover& out, QSqlError& error);
    // Opens a broken link to the server again, the interrupt on the new one; false when the
    // server cannot be reached.
    bool relink(const QSqlDatabase& db);
    // Each false when a newer job has taken over.
    bool readStatement(const QSqlDatabase& db, const Job& job, Handover& out, QSqlError& error);
    bool readCursor(const QSqlDatabase& db, const SqlDialect& dialect, const QStringList& open,
                    Handover& out, QSqlError& error);
    bool takeRows(QSqlQuery& query, Handover& out, int* rows = nullptr);
    bool isCurrent(quint64 generation);
    // Under the lock.
    void breakOffRunning();
    // Hands over the keys found so far; false when the job is no longer current.
    bool handOver(Handover& out);
    void endCursor(const QSqlDatabase& db, const SqlDialect& dialect);
    bool deliver(quint64 generation, QVector<qint64>& keys, bool done, const QString& error);

    std::mutex mutex_;
    std::condition_variable wake_;    // the worker: a job or the end
    std::condition_variable arrived_; // wait(): keys or the end
    std::unique_ptr<StatementInterrupt> interrupt_;
    std::optional<Job> job_;
    quint64 generation_ = 0;
    bool quit_ = false;
    bool busy_ = false; // the worker is reading a job
    const bool server_;
    Batch ready_;
    bool announced_ = false;
    bool cursorOpen_ = false; // on the worker's thread: a cursor's transaction is still open
    QElapsedTimer clock_;     // on the worker's thread
    std::thread worker_;
};
