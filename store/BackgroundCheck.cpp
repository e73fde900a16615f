/*
 * Runs the full check of a SQLite file on a thread of its own, over a read-only connection under a
 * name no other check uses. run() opens the connection, installs the pinyin collation and attaches
 * the interrupt. It then reads the page faults and, only when there are none, asks the data check.
 * It posts finished() to this object's thread unless the check was interrupted. The destructor
 * interrupts any statement still running and joins the thread before the members go.
 */
#include "BackgroundCheck.h"

#include "Database.h"
#include "DbError.h"
#include "PinyinCollation.h"
#include "StatementInterrupt.h"

#include <QAtomicInt>
#include <QDir>
#include <QSqlError>

namespace {

// Each run draws a new name, so two checks never share or replace each other's connection. The
// atomic counter lets threads draw names at the same time without repeats.
QString nextConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("fapiao-check-%1").arg(++counter);
}

} // namespace

BackgroundCheck::BackgroundCheck(const QString& filePath, DataFaults dataFaults, QObject* parent)
    : QObject(parent), filePath_(filePath), dataFaults_(std::move(dataFaults)),
      interrupt_(std::make_unique<StatementInterrupt>()) {}

BackgroundCheck::~BackgroundCheck() {
    // Interrupting first breaks off a long statement, so join() does not wait for the whole check,
    // and run() then posts nothing.
    interrupt_->interrupt();
    if (worker_.joinable())
        worker_.join();
}

void BackgroundCheck::start() {
    // A thread started before and not yet joined, running or done, makes a second call do nothing.
    if (worker_.joinable())
        return;
    worker_ = std::thread([this] { run(); });
}

void BackgroundCheck::run() {
    const QString name = nextConnectionName();
    QStringList faults;
    QStringList dataFaults;
    bool interrupted = false;
    {
        // The connection object lives only in this inner block because removeDatabase below must
        // come after every copy of it is gone.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(filePath_);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open()) {
            faults << QStringLiteral("无法检查数据库文件 %1：%2")
                          .arg(QDir::toNativeSeparators(filePath_), db.lastError().text());
        } else {
            PinyinCollation::install(db); // the list's indexes are checked in their order
            interrupt_->attach(db);
            try {
                faults = Database::integrityFaults(db, filePath_);
                if (faults.isEmpty() && dataFaults_)
                    dataFaults = dataFaults_(db);
            } catch (const DbError& e) {
                faults << e.message();
            }
            // This is read before release(), while the interrupt is still tied to this connection.
            interrupted = interrupt_->isInterrupted();
            interrupt_->release();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    // The queued call carries copies of both lists and runs on the thread this object belongs to;
    // an interrupted check, as from the destructor, posts nothing.
    if (!interrupted)
        QMetaObject::invokeMethod(
            this, [this, faults, dataFaults] { emit finished(faults, dataFaults); },
            Qt::QueuedConnection);
}
