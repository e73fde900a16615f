#include "KeyReader.h"

#include "PinyinCollation.h"
#include "StatementInterrupt.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <chrono>

namespace {

// After the first batch: large enough that handing over costs nothing next to reading, small
// enough that a long list grows on screen while it is read.
constexpr int LaterBatch = 50000;
// Keys found more slowly than this are handed over anyway: the first match of a rare text
// shows as soon as it is found.
constexpr qint64 BatchMilliseconds = 20;

QString nextConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("fapiao-keys-%1").arg(++counter);
}

} // namespace

KeyReader::KeyReader(const QSqlDatabase& like, QObject* parent)
    : QObject(parent), interrupt_(std::make_unique<StatementInterrupt>()) {
    worker_ = std::thread([this, original = like.connectionName()] { run(original); });
}

KeyReader::~KeyReader() {
    {
        const std::lock_guard lock(mutex_);
        quit_ = true;
        ++generation_;
        interrupt_->interrupt();
    }
    wake_.notify_all();
    worker_.join();
}

void KeyReader::start(const QString& sql, const QVariantList& values, int firstBatch) {
    {
        const std::lock_guard lock(mutex_);
        interrupt_->interrupt(); // the statement still running is of no use any more
        job_ = Job{++generation_, sql, values, std::max(firstBatch, 1)};
        ready_ = {};
        announced_ = false;
    }
    wake_.notify_all();
}

void KeyReader::stop() {
    const std::lock_guard lock(mutex_);
    interrupt_->interrupt();
    ++generation_;
    job_.reset();
    ready_ = {};
}

KeyReader::Batch KeyReader::take() {
    const std::lock_guard lock(mutex_);
    announced_ = false;
    return std::exchange(ready_, {});
}

void KeyReader::wait(int milliseconds) {
    std::unique_lock lock(mutex_);
    const auto somethingArrived = [this] {
        return !ready_.keys.isEmpty() || ready_.done || !ready_.error.isEmpty();
    };
    if (milliseconds < 0)
        arrived_.wait(lock, somethingArrived);
    else
        arrived_.wait_for(lock, std::chrono::milliseconds(milliseconds), somethingArrived);
}

void KeyReader::run(const QString& originalConnection) {
    const QString name = nextConnectionName();
    {
        // Every setting of the original (file, or server, port and user) on this thread.
        QSqlDatabase db = QSqlDatabase::cloneDatabase(originalConnection, name);
        if (db.open()) {
            PinyinCollation::install(db);
            interrupt_->attach(db);
        }
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return quit_ || job_; });
                if (quit_)
                    break;
                job = std::exchange(job_, std::nullopt).value();
                interrupt_->reset();
            }
            read(db, job);
        }
        interrupt_->release();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void KeyReader::read(const QSqlDatabase& db, const Job& job) {
    QVector<qint64> keys;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    bool ok = db.isOpen() && query.prepare(job.sql);
    if (ok) {
        for (const QVariant& value : job.values)
            query.addBindValue(value);
        ok = query.exec();
    }
    int batch = job.firstBatch;
    QElapsedTimer clock;
    clock.start();
    while (ok && query.next()) {
        keys.append(query.value(0).toLongLong());
        if (keys.size() >= batch || clock.elapsed() >= BatchMilliseconds) {
            if (!deliver(job.generation, keys, false, {}))
                return;
            batch = LaterBatch;
            clock.restart();
        }
    }
    const QSqlError error = db.isOpen() ? query.lastError() : db.lastError();
    const bool failed = error.isValid() && !interrupt_->isInterrupted();
    deliver(job.generation, keys, true, failed ? error.text() : QString());
}

bool KeyReader::deliver(quint64 generation, QVector<qint64>& keys, bool done,
                        const QString& error) {
    {
        const std::lock_guard lock(mutex_);
        if (generation != generation_)
            return false;
        ready_.keys += keys;
        ready_.done = done;
        ready_.error = error;
        if (!announced_) {
            announced_ = true;
            QMetaObject::invokeMethod(
                this, [this] { emit keysArrived(); }, Qt::QueuedConnection);
        }
    }
    keys.clear();
    arrived_.notify_all();
    return true;
}
