#include "KeyReader.h"

#include "DbError.h"
#include "PinyinCollation.h"
#include "ServerLink.h"
#include "SqlCommand.h"
#include "SqlDialect.h"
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
// Rows a server sends per fetch after the first: a few milliseconds' work, so a reader that is
// no longer wanted stops at the end of one without a cancel request. Such a request costs the
// server a new process and the next statement waits for it.
constexpr int LaterFetch = 4096;
// How long a statement no longer wanted may run on before a cancel request breaks it off.
constexpr int StopWithoutCancel = 10;
// Keys found more slowly than this are handed over anyway: the first match of a rare text
// shows as soon as it is found.
constexpr qint64 BatchMilliseconds = 20;

const QString CursorName = QStringLiteral("fapiao_keys");

QString nextConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("fapiao-keys-%1").arg(++counter);
}

} // namespace

KeyReader::KeyReader(const QSqlDatabase& like, QObject* parent)
    : QObject(parent), interrupt_(std::make_unique<StatementInterrupt>()),
      server_(SqlDialect::forDatabase(like).engine() == SqlDialect::Engine::PostgreSQL) {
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
        breakOffRunning(); // the statement still running is of no use any more
        job_ = Job{++generation_, sql, values, std::max(firstBatch, 1)};
        ready_ = {};
        announced_ = false;
    }
    wake_.notify_all();
}

void KeyReader::stop() {
    const std::lock_guard lock(mutex_);
    breakOffRunning();
    ++generation_;
    job_.reset();
    ready_ = {};
}

KeyReader::Batch KeyReader::take() {
    const std::lock_guard lock(mutex_);
    announced_ = false;
    return std::exchange(ready_, {});
}

// An idle reader is left alone: a cancel request with nothing to break off would only hold up
// the next statement. On a server a reading stops by itself at the end of its fetch, and only a
// slow one is broken off.
void KeyReader::breakOffRunning() {
    if (!busy_)
        return;
    if (server_)
        interrupt_->interruptAfter(StopWithoutCancel);
    else
        interrupt_->interrupt();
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
    clock_.start();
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
                busy_ = true;
            }
            // May wait for a cancel request still on its way: outside the lock, so the window
            // asking for keys never waits for the network.
            interrupt_->reset();
            {
                const std::lock_guard lock(mutex_);
                busy_ = job.generation == generation_;
                if (!busy_)
                    continue; // a newer job came meanwhile; an interrupt since stays in force
            }
            read(db, job);
            const std::lock_guard lock(mutex_);
            busy_ = false;
        }
        interrupt_->release();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void KeyReader::read(const QSqlDatabase& db, const Job& job) {
    Handover out{job.generation, job.firstBatch, {}, clock_.elapsed()};
    QSqlError error;
    bool current = attempt(db, job, out, error);
    // The server restarted since the last job and broke the link before any key came: the
    // keys are read again on a new link.
    if (current && error.isValid() && !out.delivered && ServerLink::isBroken(db) && relink(db))
        current = attempt(db, job, out, error);
    if (!current)
        return;
    const bool failed = error.isValid() && !interrupt_->isInterrupted();
    const QString link = failed ? ServerLink::problem(db) : QString();
    deliver(job.generation, out.keys, true,
            !failed          ? QString()
            : link.isEmpty() ? error.text()
                             : link);
}

bool KeyReader::attempt(const QSqlDatabase& db, const Job& job, Handover& out, QSqlError& error) {
    error = db.isOpen() ? QSqlError() : db.lastError();
    if (!db.isOpen())
        return true;
    const SqlDialect dialect = SqlDialect::forDatabase(db);
    const QStringList cursor =
        dialect.openCursor(CursorName, SqlCommand::withValues(db, job.sql, job.values));
    return cursor.isEmpty() ? readStatement(db, job, out, error)
                            : readCursor(db, dialect, cursor, out, error);
}

bool KeyReader::relink(const QSqlDatabase& db) {
    interrupt_->release();
    cursorOpen_ = false; // gone with the old link
    try {
        ServerLink::restore(db);
    } catch (const DbError&) {
        // The reader's own link: the window's tells the user; here only an open link counts.
    }
    if (ServerLink::isBroken(db))
        return false;
    interrupt_->attach(db);
    return true;
}

bool KeyReader::readStatement(const QSqlDatabase& db, const Job& job, Handover& out,
                              QSqlError& error) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    const bool ok = SqlCommand::start(query, db, job.sql, job.values);
    if (ok && !takeRows(query, out))
        return false;
    error = query.lastError();
    return true;
}

// The first fetch asks for the first batch only, so the server sends it as soon as it is found.
bool KeyReader::readCursor(const QSqlDatabase& db, const SqlDialect& dialect,
                           const QStringList& open, Handover& out, QSqlError& error) {
    endCursor(db, dialect); // one a broken-off read could not end
    // One statement at a time: of a text with several, the driver tells only the first one's
    // failure.
    bool ok = true;
    for (const QString& statement : open) {
        QSqlQuery query(db);
        ok = query.exec(statement);
        if (!ok) {
            error = query.lastError();
            break;
        }
        cursorOpen_ = true;
    }
    bool current = true;
    for (int rows = out.batch, fetches = 0; ok && current; rows = LaterFetch, ++fetches) {
        QSqlQuery fetch(db);
        fetch.setForwardOnly(true);
        int fetched = 0;
        ok = fetch.exec(dialect.fetchFromCursor(CursorName, rows));
        current = !ok || takeRows(fetch, out, &fetched);
        // The next fetch may run long: what came so far is shown meanwhile, the first batch at
        // once even when a slow start handed over part of it by time and left the rest.
        if (current && !out.keys.isEmpty() && fetched == rows &&
            (fetches == 0 || clock_.elapsed() - out.batchStarted >= BatchMilliseconds))
            current = handOver(out);
        current = current && isCurrent(out.generation);
        if (fetch.lastError().isValid()) {
            error = fetch.lastError();
            ok = false;
        }
        if (fetched < rows)
            break;
    }                     // a fetch left unread is read to its end (or broken off) here
    interrupt_->settle(); // so that no interrupt breaks off the end of the transaction
    endCursor(db, dialect);
    return current;
}

bool KeyReader::takeRows(QSqlQuery& query, Handover& out, int* rows) {
    while (query.next()) {
        out.keys.append(query.value(0).toLongLong());
        if (rows)
            ++*rows;
        if ((out.keys.size() >= out.batch ||
             clock_.elapsed() - out.batchStarted >= BatchMilliseconds) &&
            !handOver(out))
            return false;
    }
    return true;
}

bool KeyReader::isCurrent(quint64 generation) {
    const std::lock_guard lock(mutex_);
    return generation == generation_;
}

bool KeyReader::handOver(Handover& out) {
    if (!deliver(out.generation, out.keys, false, {}))
        return false;
    out.delivered = true;
    out.batch = LaterBatch;
    out.batchStarted = clock_.elapsed();
    return true;
}

void KeyReader::endCursor(const QSqlDatabase& db, const SqlDialect& dialect) {
    if (!cursorOpen_)
        return;
    QSqlQuery query(db);
    cursorOpen_ = !query.exec(dialect.endCursor());
}

bool KeyReader::deliver(quint64 generation, QVector<qint64>& keys, bool done,
                        const QString& error) {
    {
        const std::lock_guard lock(mutex_);
        if (generation != generation_)
            return false;
        ready_.keys += keys;
        ready_.done = done;
        busy_ = busy_ && !done; // nothing runs on for this job any more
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
