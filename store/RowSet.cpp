#include "RowSet.h"

#include "ColumnCatalog.h"
#include "Currency.h"
#include "DbError.h"
#include "KeyReader.h"
#include "ListChanges.h"
#include "PinyinCollation.h"
#include "SelectSource.h"
#include "ServerLink.h"
#include "SqlCommand.h"
#include "SqlDialect.h"
#include "StatementInterrupt.h"
#include "StoreChange.h"
#include "ValueCodec.h"
#include "WriteTransaction.h"

#include <QCollator>
#include <QDate>
#include <QSet>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>
#include <functional>
#include <limits>
#include <numeric>
#include <optional>
#include <tuple>
#include <utility>

namespace {

// Rows of a long list are read this many at a time as they are shown.
constexpr int PageRows = 128;
// Rows kept in memory besides the keys; beyond it the ones read longest ago make room.
constexpr int CachedRows = 4096;
// The key of a row inserted but not yet written.
constexpr qint64 NoKey = std::numeric_limits<qint64>::min();

struct Column {
    QString name;
    ColumnType type = ColumnType::Untyped;
    int maxLength = 0;
    bool writable = false;
    bool hidden = false;
};

QString paramKey(const QString& name) {
    return (name.startsWith(u':') ? name.mid(1) : name).toLower();
}

bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

template <typename T> int order(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareValues(const QVariant& a, const QVariant& b, const QCollator* collator) {
    if (isNull(a) || isNull(b))
        return int(!isNull(a)) - int(!isNull(b));
    const int ta = a.typeId();
    if (ta != b.typeId())
        return QString::compare(a.toString(), b.toString());
    if (ta == qMetaTypeId<Currency>())
        return order(a.value<Currency>(), b.value<Currency>());
    switch (ta) {
    case QMetaType::QString: {
        if (collator)
            return collator->compare(a.toString(), b.toString());
        const int c = QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
        return c != 0 ? c : QString::compare(a.toString(), b.toString());
    }
    case QMetaType::LongLong:
        return order(a.toLongLong(), b.toLongLong());
    case QMetaType::Double:
        return order(a.toDouble(), b.toDouble());
    case QMetaType::QDate:
        return order(a.toDate(), b.toDate());
    case QMetaType::Bool:
        return order(a.toBool(), b.toBool());
    default:
        return QString::compare(a.toString(), b.toString());
    }
}

} // namespace

struct RowSet::Private {
    Private(RowSet* owner, QSqlDatabase database, const QString& text)
        : q(owner), db(std::move(database)), sql(text) {}

    RowSet* q;
    QSqlDatabase db;
    QString sql;
    QVariantHash params;

    RowSet* master = nullptr;
    QString masterParam, masterColumn, detailColumn;
    QList<QMetaObject::Connection> masterLinks;

    State state = State::Closed;
    QVector<Column> columns;
    QHash<QString, int> columnIndex; // lower-case name -> index
    QString table;                   // write target; empty when read-only
    int key = -1;                    // index of the table's key among the columns

    QVector<QVector<QVariant>> rows;
    int current = -1;
    QVector<QVariant> original; // the current row before the edit
    QVector<bool> assigned;
    bool modified = false;
    int rowBeforeInsert = -1;
    QString writtenWithColumn;
    WrittenWith writtenWith;

    QString sortColumn;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    std::optional<QCollator> collator;

    int firstRows = 0;      // keyed reading; 0 reads every row in open()
    int firstRowsWait = -1; // milliseconds open() waits for the first rows; -1: until read

    // Keyed reading: the rows are their keys in order, read on another thread; the values of
    // a row are read with its page when it is first asked for.
    bool keyed = false;
    QVector<qint64> keys;
    QVector<QVariant> insertedRow; // the row at key NoKey
    QHash<qint64, QVector<QVariant>> cache;
    QString selectList; // SELECT ..., the statement's columns in this engine's SQL
    QString pagePrefix; // SELECT ... FROM table, this engine's SQL
    // Keys of the first screen read with their values, still to come from the reader.
    QSet<qint64> readAhead;
    int readAheadChecks = 0; // keys from the reader still to look for them
    KeyReader* reader = nullptr;
    bool fetching = false;
    // After a sort, the current invoice stays current; its place in the new order is found as
    // the keys come, so the first screen does not wait for it. Until then its values are kept
    // here and currentRow() waits for the place.
    qint64 placing = NoKey;
    QVector<QVariant> placingValues;

    bool editing() const { return state == State::Edit || state == State::Insert; }

    int count() const { return keyed ? keys.size() : rows.size(); }

    QVector<QVariant>& row(int r) {
        if (!keyed)
            return rows[r];
        const qint64 k = keys[r];
        if (k == NoKey)
            return insertedRow;
        auto it = cache.find(k);
        if (it == cache.end()) {
            readPage(r);
            it = cache.find(k);
        }
        if (it == cache.end()) { // deleted by someone else since the keys were read
            QVector<QVariant> gone(columns.size());
            gone[key] = k;
            it = cache.insert(k, gone);
        }
        return *it;
    }

    void insertRow(int at, const QVector<QVariant>& values) {
        if (!keyed) {
            rows.insert(at, values);
            return;
        }
        keys.insert(at, NoKey);
        insertedRow = values;
    }

    void removeRow(int at) {
        if (!keyed) {
            rows.remove(at);
            return;
        }
        const qint64 k = keys.takeAt(at);
        if (k == NoKey)
            insertedRow.clear();
        cache.remove(k);
    }

    // The row inserted at `at` was written and has its key now.
    void keyInsertedRow(int at) {
        if (!keyed || keys[at] != NoKey)
            return;
        keys[at] = insertedRow[key].toLongLong();
        cache.insert(keys[at], std::exchange(insertedRow, {}));
    }

    // Views ask for rows while they paint: a failure here must not end the program. The rows
    // not read show empty, and a value of the wrong type shows as it is stored.
    void readPage(int r) {
        try {
            readPageOrThrow(r);
        } catch (const DbError& e) {
            qWarning("%s", qPrintable(e.message()));
        }
    }

    void readPageOrThrow(int r) {
        if (cache.size() > CachedRows) {
            // The current row may carry an edit: it stays.
            const qint64 keep = current >= 0 && current < keys.size() ? keys[current] : NoKey;
            const QVector<QVariant> kept = cache.value(keep);
            cache.clear();
            if (!kept.isEmpty())
                cache.insert(keep, kept);
        }
        const int first = r - r % PageRows;
        QVariantList wanted;
        for (int i = first; i < std::min(first + PageRows, int(keys.size())); ++i)
            if (keys[i] != NoKey && !cache.contains(keys[i]))
                wanted << keys[i];
        if (wanted.isEmpty())
            return;
        const QString marks = QStringLiteral("?,").repeated(wanted.size()).chopped(1);
        QSqlQuery query = SqlCommand::run(
            db, pagePrefix + QStringLiteral(" WHERE %1 IN (%2)").arg(keyName(), marks), wanted);
        while (query.next()) {
            QVector<QVariant> values;
            values.reserve(columns.size());
            for (int i = 0; i < columns.size(); ++i)
                values.append(readable(query.value(i), columns[i].type));
            cache.insert(query.value(key).toLongLong(), std::move(values));
        }
    }

    static QVariant readable(const QVariant& stored, ColumnType type) {
        try {
            return ValueCodec::fromStorage(stored, type);
        } catch (const DbError&) {
            return stored.toString();
        }
    }

    QString keyName() const { return SqlDialect::forDatabase(db).quoteName(columns[key].name); }

    void requireOpen() const {
        if (state == State::Closed)
            throw DbError(QStringLiteral("数据集没有打开，不能进行这项操作。"));
    }
    void requireWritable() const {
        if (table.isEmpty())
            throw DbError(QStringLiteral("这些数据是只读的，不能修改。"));
    }
    int indexOf(const QString& column) const {
        const int i = columnIndex.value(column.toLower(), -1);
        if (i < 0)
            throw DbError(QStringLiteral("找不到字段 %1").arg(column));
        return i;
    }

    void setState(State s) {
        if (state == s)
            return;
        state = s;
        emit q->stateChanged(s);
    }

    // The master's current row, also while its place after a sort is still being found.
    QVariant masterValue() const {
        if (!master || !master->isOpen() || !master->hasColumn(masterColumn))
            return {};
        return master->value(masterColumn);
    }

    void describeColumns(const QStringList& names, const QString& jetSql) {
        const SelectSource source = SelectSource::of(jetSql);
        QVector<TableInfo> tables;
        for (const QString& t : source.tables())
            tables << ColumnCatalog::table(db, t);
        const QString target = source.writableTable();
        columns.clear();
        columnIndex.clear();
        for (int i = 0; i < names.size(); ++i) {
            Column c;
            c.name = names[i];
            for (const TableInfo& t : tables) {
                const int at = t.indexOf(c.name);
                if (at < 0)
                    continue;
                const TableInfo::Column& info = t.columns[at];
                c.type = info.type;
                c.maxLength = info.maxLength;
                c.hidden = info.hidden;
                c.writable = t.name.compare(target, Qt::CaseInsensitive) == 0 && !info.autoNumber;
                break;
            }
            if (!columnIndex.contains(c.name.toLower()))
                columnIndex.insert(c.name.toLower(), i);
            columns << c;
        }
        table.clear();
        key = -1;
        for (const TableInfo& t : tables) {
            if (t.name.compare(target, Qt::CaseInsensitive) != 0 || t.keyIndex() < 0)
                continue;
            key = columnIndex.value(t.columns[t.keyIndex()].name.toLower(), -1);
            if (key >= 0)
                table = t.name;
        }
        if (table.isEmpty())
            for (Column& c : columns)
                c.writable = false;
    }

    void readRows(QSqlQuery& query) {
        const int n = columns.size();
        for (;;) {
            if (!query.next()) {
                // A read that breaks off must not pass for the end of the list.
                if (query.lastError().isValid())
                    throw readFailure(query.lastError().text());
                return;
            }
            QVector<QVariant> row;
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row.append(readCell(query.value(i), i, key >= 0 ? query.value(key) : QVariant(),
                                    int(rows.size())));
            rows.append(std::move(row));
        }
    }

    // A broken link to a server is said in the user's words, anything else as the driver says.
    DbError readFailure(const QString& driverText) const {
        const QString link = ServerLink::problem(db);
        return DbError(link.isEmpty() ? QStringLiteral("读取数据时出错：%1").arg(driverText)
                                      : link);
    }

    // Long lists from one table with an integer key are read as keys (see keyed).
    bool canReadKeyed() const {
        return firstRows > 0 && !table.isEmpty() && key >= 0 &&
               columns[key].type == ColumnType::Integer;
    }

    void stopReading() {
        if (reader)
            reader->stop();
        fetching = false;
        readAhead.clear();
        readAheadChecks = 0;
    }

    // The keys in the statement's order, or in the sort's when one is in force.
    struct KeyStatement {
        QString sql;
        QVariantList values;
    };
    KeyStatement keyStatement() const {
        const Listing l = listing();
        return {QStringLiteral("SELECT ") + keyName() + u' ' + l.source + u' ' + l.order, l.values};
    }

    Listing listing() const {
        const SqlDialect dialect = SqlDialect::forDatabase(db);
        const SelectSource::Parts parts = SelectSource::split(sql);
        const bool sorted = !sortColumn.isEmpty() && columnIndex.contains(sortColumn.toLower());
        const auto source = dialect.translate(parts.source);
        const QString order = sorted ? QStringLiteral("ORDER BY ") + sortTerms(dialect)
                                     : dialect.translate(parts.order).sql;
        return {source.sql, order, SqlCommand::bindValues(db, source.parameterNames, params)};
    }

    void startKeys() {
        if (!reader) {
            reader = new KeyReader(db, q);
            QObject::connect(reader, &KeyReader::keysArrived, q, [this] { keysArrived(); });
        }
        keys = {};
        cache.clear();
        fetching = true;
        const KeyStatement statement = keyStatement();
        reader->start(statement.sql, statement.values, firstRows);
    }

    // Runs `sql` here, handing each row to `take`, unless it takes longer than `milliseconds`:
    // then it is broken off and false returned. A deadline passed while the rows already read
    // are being taken costs nothing: only a statement that was stopped counts as broken off.
    bool readWithin(int milliseconds, const QString& sql, const QVariantList& values,
                    const std::function<void(const QSqlQuery&)>& take) {
        ServerLink::restore(db);
        StatementInterrupt deadline;
        deadline.attach(db);
        deadline.interruptAfter(milliseconds);
        QSqlQuery query(db);
        query.setForwardOnly(true);
        bool done = SqlCommand::start(query, db, sql, values);
        while (done && query.next())
            take(query);
        const bool interrupted = deadline.isInterrupted();
        const QSqlError error = query.lastError();
        query.finish();
        deadline.release();
        if (error.isValid() && interrupted)
            return false;
        if (error.isValid())
            throw readFailure(error.text());
        return true;
    }

    // A statement done within `milliseconds` is read here at once, as a plain open would read
    // it; a slower one is broken off and left to the reader. True when every key was read.
    bool readKeysWithin(int milliseconds) {
        const KeyStatement statement = keyStatement();
        QVector<qint64> read;
        if (!readWithin(milliseconds, statement.sql, statement.values,
                        [&](const QSqlQuery& q) { read.append(q.value(0).toLongLong()); }))
            return false;
        keys = std::move(read);
        cache.clear();
        fetching = false;
        return true;
    }

    // The first screen, its rows with their values, in one statement done within
    // `milliseconds` (one step along an index where the list's order has one); the keys after
    // it are left to the reader. False when it ran longer and was broken off.
    bool readFirstScreenWithin(int milliseconds) {
        const Listing l = listing();
        const QString sql = selectList + u' ' + l.source + u' ' + l.order +
                            QStringLiteral(" LIMIT %1").arg(firstRows + 1);
        QVector<QVector<QVariant>> read;
        if (!readWithin(milliseconds, sql, l.values, [&](const QSqlQuery& q) {
                QVector<QVariant> values;
                values.reserve(columns.size());
                for (int i = 0; i < columns.size(); ++i)
                    values.append(readable(q.value(i), columns[i].type));
                read.append(std::move(values));
            }))
            return false;
        const bool more = read.size() > firstRows;
        if (more) {
            read.removeLast();
            startKeys();
        } else {
            keys = {};
            cache.clear();
            fetching = false;
        }
        for (QVector<QVariant>& values : read) {
            const qint64 k = values[key].toLongLong();
            keys.append(k);
            if (more)
                readAhead.insert(k);
            cache.insert(k, std::move(values));
        }
        readAheadChecks = more ? 2 * firstRows : 0;
        return true;
    }

    // The list read again in the order in force: the first screen in one statement when the
    // list waits for its first rows, as an open does; otherwise, or when that statement runs
    // past the wait, from the reader.
    void readListAgain() {
        stopReading();
        const bool waits = firstRowsWait >= 0 && firstRowsWait != std::numeric_limits<int>::max();
        if (!waits || !readFirstScreenWithin(firstRowsWait))
            startKeys();
    }

    // The reader brings the first screen's keys again first: they are dropped. A row another
    // desk added or deleted in between so shows neither twice nor not at all; its place is
    // mended when that change is announced and the list read again.
    void dropReadAhead(QVector<qint64>& arrived) {
        if (readAhead.isEmpty())
            return;
        const int checked = std::min(int(arrived.size()), readAheadChecks);
        readAheadChecks -= checked;
        QVector<qint64> kept;
        kept.reserve(arrived.size());
        for (int i = 0; i < arrived.size(); ++i)
            if (i >= checked || !readAhead.remove(arrived[i]))
                kept.append(arrived[i]);
        arrived = std::move(kept);
        if (readAheadChecks == 0)
            readAhead.clear();
    }

    // The order of a sort in force, the way the list's indexes hold it: equal values keep the
    // newest first when ascending, and the whole order turns round when descending.
    QString sortTerms(const SqlDialect& dialect) const {
        const int c = columnIndex.value(sortColumn.toLower());
        const QString quoted = dialect.quoteName(columns[c].name);
        const QString term = collator && columns[c].type == ColumnType::Text
                                 ? PinyinCollation::collated(db, quoted)
                                 : quoted;
        const bool descending = sortOrder == Qt::DescendingOrder;
        return dialect.orderTerm(term, descending) + QStringLiteral(", ") +
               dialect.orderTerm(keyName(), !descending);
    }

    // One stored value typed by its column; a value that does not fit (a file changed by hand,
    // an amount beyond the money range) names its column and row instead of passing on wrong.
    QVariant readCell(const QVariant& stored, int column, const QVariant& keyValue, int row) const {
        try {
            return ValueCodec::fromStorage(stored, columns[column].type);
        } catch (const DbError& e) {
            const QString where =
                key >= 0 && column != key && !isNull(keyValue)
                    ? QStringLiteral("%1 为 %2 的记录").arg(columns[key].name, keyValue.toString())
                    : QStringLiteral("第 %1 行").arg(row + 1);
            const QString inTable =
                table.isEmpty() ? QString() : QStringLiteral("表 %1 ").arg(table);
            throw DbError(QStringLiteral("%1（%2字段 %3，%4）")
                              .arg(e.message(), inTable, columns[column].name, where));
        }
    }

    // Takes the keys read meanwhile; `wait` milliseconds for them first (-1: until some come).
    void takeKeys(int wait = 0) {
        if (!fetching)
            return;
        if (wait != 0)
            reader->wait(wait);
        KeyReader::Batch batch = reader->take();
        dropReadAhead(batch.keys);
        const int first = keys.size();
        keys += batch.keys;
        if (batch.done || !batch.error.isEmpty())
            fetching = false;
        placeCurrentFrom(first);
        if (keys.size() > first && state != State::Closed)
            emit q->rowsAppended(first, keys.size() - 1);
        if (!batch.error.isEmpty())
            throw readFailure(batch.error);
    }

    // The first rows of a list opened without waiting for them become current as they come.
    void keysArrived() {
        try {
            takeKeys();
        } catch (const DbError& e) {
            qWarning("%s", qPrintable(e.message()));
        }
        if (current < 0 && placing == NoKey && !keys.isEmpty() && state == State::Browse) {
            current = 0;
            emit q->dataChanged({});
        }
    }

    void fetchUpTo(int wanted) {
        while (fetching && keys.size() < wanted)
            takeKeys(-1);
    }

    // The current invoice of a sort becomes current again once its key is read (the first row
    // when it is gone); the windows hear of it when the call at hand is done.
    void placeCurrentFrom(int from) {
        if (placing == NoKey)
            return;
        const int at = keys.indexOf(placing, from);
        if (at < 0 && fetching)
            return;
        placing = NoKey;
        placingValues.clear();
        current = at >= 0 ? at : (keys.isEmpty() ? -1 : 0);
        QMetaObject::invokeMethod(
            q,
            [q = q, this] {
                if (state != State::Closed && placing == NoKey)
                    emit q->dataChanged({});
            },
            Qt::QueuedConnection);
    }

    // Operations on the current row need its place: they wait for it.
    void settlePlace() {
        while (placing != NoKey && fetching)
            takeKeys(-1);
        placeCurrentFrom(0);
    }

    // Reads keys until `k` is among them; its row, or -1.
    int findKey(qint64 k) {
        for (int from = 0;;) {
            const int at = keys.indexOf(k, from);
            if (at >= 0 || !fetching)
                return at;
            from = keys.size();
            takeKeys(-1);
        }
    }

    void applySort() {
        const int c = columnIndex.value(sortColumn.toLower(), -1);
        if (keyed || sortColumn.isEmpty() || c < 0 || rows.size() < 2)
            return;
        QVector<int> perm(rows.size());
        std::iota(perm.begin(), perm.end(), 0);
        const bool descending = sortOrder == Qt::DescendingOrder;
        if (collator && columns[c].type == ColumnType::Text) {
            // One key per row instead of a collation per comparison: pinyin order of a long
            // list in a fraction of the time.
            std::vector<std::optional<QCollatorSortKey>> keys(rows.size());
            for (int r = 0; r < rows.size(); ++r)
                if (!isNull(rows[r][c]))
                    keys[r] = collator->sortKey(rows[r][c].toString());
            std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) {
                const auto& ka = keys[descending ? b : a];
                const auto& kb = keys[descending ? a : b];
                if (!ka || !kb)
                    return !ka && kb;
                return ka->compare(*kb) < 0;
            });
        } else {
            const QCollator* coll = collator ? &*collator : nullptr;
            std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) {
                const int cmp = compareValues(rows[a][c], rows[b][c], coll);
                return descending ? cmp > 0 : cmp < 0;
            });
        }
        QVector<QVector<QVariant>> sorted;
        sorted.reserve(rows.size());
        int newCurrent = current;
        for (int i = 0; i < perm.size(); ++i) {
            if (perm[i] == current)
                newCurrent = i;
            sorted.append(std::move(rows[perm[i]]));
        }
        rows = std::move(sorted);
        current = newCurrent;
    }

    // Writes the pending edit or insert; the row set stays editing when the write fails.
    void write() {
        requireWritable();
        const SqlDialect dialect = SqlDialect::forDatabase(db);
        QVector<QVariant>& row = this->row(current);
        QStringList names;
        QVariantList values;
        for (int i = 0; i < columns.size(); ++i) {
            const bool wanted = state == State::Insert ? !isNull(row[i]) : assigned[i];
            if (wanted && columns[i].writable) {
                names << columns[i].name;
                values << ValueCodec::toStorage(row[i], dialect.engine());
            }
        }
        WriteTransaction transaction(db);
        if (state == State::Insert) {
            const bool keyFromStore = isNull(row[key]);
            QSqlQuery query = SqlCommand::run(
                db,
                dialect.insertStatement(table, names, keyFromStore ? columns[key].name : QString()),
                values);
            QVariant newKey = row[key];
            if (keyFromStore)
                newKey = query.isSelect() && query.next() ? query.value(0) : query.lastInsertId();
            query.finish();
            runWrittenWith(row);
            StoreChange{table, newKey, StoreChange::Kind::Added}.announce(db);
            transaction.commit();
            row[key] = ValueCodec::fromStorage(newKey, columns[key].type);
            keyInsertedRow(current);
        } else if (!names.isEmpty()) {
            requireUnchangedSinceRead(dialect);
            values << ValueCodec::toStorage(original[key], dialect.engine());
            QSqlQuery query = SqlCommand::run(
                db, dialect.updateStatement(table, names, columns[key].name), values);
            if (query.numRowsAffected() == 0)
                throw deletedElsewhere();
            query.finish();
            runWrittenWith(row);
            StoreChange{table, original[key], StoreChange::Kind::Changed}.announce(db);
            transaction.commit();
        }
        modified = false;
        setState(State::Browse);
        emit q->rowUpdated(current);
    }

    // Called inside the write transaction, before an update: the columns about to be written
    // must still hold what was read, else another workstation or program changed them since
    // and writing would overwrite that change unseen. The edit stays pending, so the user's
    // typing stays on screen.
    void requireUnchangedSinceRead(const SqlDialect& dialect) {
        QStringList names;
        QVector<int> at;
        for (int i = 0; i < columns.size(); ++i) {
            if (assigned[i] && columns[i].writable) {
                names << columns[i].name;
                at << i;
            }
        }
        QSqlQuery query =
            SqlCommand::run(db, dialect.selectByKey(table, names, columns[key].name, true),
                            {ValueCodec::toStorage(original[key], dialect.engine())});
        if (!query.next())
            throw deletedElsewhere();
        QStringList changed;
        for (int j = 0; j < at.size(); ++j) {
            const QVariant now = ValueCodec::fromStorage(query.value(j), columns[at[j]].type);
            if (compareValues(now, original[at[j]], nullptr) != 0)
                changed << columns[at[j]].name;
        }
        query.finish();
        if (!changed.isEmpty())
            throw DbError(DbError::Kind::ChangedElsewhere,
                          QStringLiteral("此记录已被其他用户修改（%1），请刷新后重试。\n"
                                         "对方先保存的修改有效；为免覆盖它，您的修改没有保存，"
                                         "仍留在屏幕上。")
                              .arg(changed.join(QStringLiteral("、"))),
                          q);
    }

    void runWrittenWith(const QVector<QVariant>& row) const {
        if (writtenWith)
            writtenWith(db, row[indexOf(writtenWithColumn)]);
    }

    // The row with `key` where it is in memory; null when it is not.
    QVector<QVariant>* loadedRow(const QVariant& k, int* at) {
        *at = -1;
        if (keyed) {
            const qint64 wanted = k.toLongLong();
            if (placing == wanted)
                return &placingValues;
            *at = current >= 0 && current < keys.size() && keys[current] == wanted
                      ? current
                      : int(keys.indexOf(wanted));
            const auto it = cache.find(wanted);
            return it == cache.end() ? nullptr : &*it;
        }
        for (int r = 0; r < rows.size(); ++r)
            if (!isNull(rows[r][key]) && compareValues(rows[r][key], k, nullptr) == 0) {
                *at = r;
                return &rows[r];
            }
        return nullptr;
    }

    DbError deletedElsewhere() const {
        return DbError(DbError::Kind::DeletedElsewhere,
                       QStringLiteral("这条记录已被删除，修改无法保存。"), q);
    }

    // Before leaving the row: a changed row is written, an unchanged one is let go.
    void checkBrowseMode() {
        if (!editing())
            return;
        emit q->aboutToPost();
        if (!editing())
            return;
        if (modified)
            write();
        else
            q->cancel();
    }

    void startInsert(bool atEnd) {
        requireOpen();
        requireWritable();
        settlePlace();
        checkBrowseMode();
        if (atEnd)
            q->fetchAll();
        const int at = atEnd ? count() : std::max(current, 0);
        QVector<QVariant> row(columns.size());
        if (master) {
            const int dc = columnIndex.value(detailColumn.toLower(), -1);
            if (dc >= 0)
                row[dc] = ValueCodec::assign(params.value(paramKey(masterParam)), columns[dc].type,
                                             columns[dc].maxLength, columns[dc].name);
        }
        rowBeforeInsert = current;
        insertRow(at, row);
        current = at;
        assigned.fill(false, columns.size());
        modified = false;
        emit q->rowInserted(at);
        setState(State::Insert);
        emit q->dataChanged({});
    }

    void refreshCurrentRow() {
        if (table.isEmpty() || current < 0 || isNull(row(current)[key]))
            return;
        const SqlDialect dialect = SqlDialect::forDatabase(db);
        QStringList names;
        QVector<int> at;
        for (int i = 0; i < columns.size(); ++i) {
            if (columns[i].type != ColumnType::Untyped) {
                names << columns[i].name;
                at << i;
            }
        }
        QSqlQuery query =
            SqlCommand::run(db, dialect.selectByKey(table, names, columns[key].name),
                            {ValueCodec::toStorage(row(current)[key], dialect.engine())});
        if (!query.next())
            return;
        bool changed = false;
        for (int j = 0; j < at.size(); ++j) {
            const QVariant v = readCell(query.value(j), at[j], row(current)[key], current);
            QVariant& cell = row(current)[at[j]];
            if (isNull(v) != isNull(cell) || v != cell) {
                cell = v;
                changed = true;
            }
        }
        query.finish();
        if (changed) {
            emit q->rowUpdated(current);
            emit q->dataChanged({});
        }
    }

    // The key of row r; null without a key column or for a row not written yet.
    QVariant keyOf(int r) {
        if (key < 0 || r < 0 || r >= count())
            return {};
        if (keyed)
            return keys[r] == NoKey ? QVariant() : QVariant(keys[r]);
        return rows[r][key];
    }

    // The row holding `k`, reading keys as far as needed; -1 when there is none.
    int rowOfKey(const QVariant& k) {
        if (isNull(k))
            return -1;
        if (keyed)
            return findKey(k.toLongLong());
        for (int r = 0; r < rows.size(); ++r)
            if (compareValues(rows[r][key], k, nullptr) == 0)
                return r;
        return -1;
    }

    // Reads the rows again with the statement, parameters and sort in force; the state and a
    // pending edit's bookkeeping stay. On failure the rows read before are back.
    void reread() {
        stopReading();
        auto before = std::make_tuple(rows, keys, cache, keyed, current);
        rows = {};
        keys = {};
        cache.clear();
        insertedRow.clear();
        keyed = false;
        try {
            if (!q->openKeyed())
                q->openAll();
        } catch (...) {
            stopReading();
            std::tie(rows, keys, cache, keyed, current) = std::move(before);
            throw;
        }
    }

    // Whether the rows read again hold the same keys in the same order as `before`.
    bool sameKeys(const QVector<QVector<QVariant>>& before) const {
        if (keyed || key < 0 || before.size() != rows.size())
            return false;
        for (int r = 0; r < rows.size(); ++r)
            if (compareValues(before[r][key], rows[r][key], nullptr) != 0)
                return false;
        return true;
    }

    // The rows as read so far, for telling what a reading again changed in them.
    ListChanges::Rows shownRows() const {
        ListChanges::Rows shown;
        shown.complete = !fetching;
        if (keyed) {
            shown.keys = keys;
            shown.values = cache;
            return shown;
        }
        for (int r = 0; r < rows.size(); ++r) {
            // Without a key a row is known by its place.
            const qint64 k = key >= 0 ? rows[r][key].toLongLong() : r;
            shown.keys << k;
            shown.values.insert(k, rows[r]);
        }
        return shown;
    }

    static bool sameRow(const QVector<QVariant>& a, const QVector<QVariant>& b) {
        if (a.size() != b.size())
            return false;
        for (int c = 0; c < a.size(); ++c)
            if (compareValues(a[c], b[c], nullptr) != 0)
                return false;
        return true;
    }

    void followMaster() {
        const QVariant value = masterValue();
        if (state == State::Closed) {
            params.insert(paramKey(masterParam), value);
            return;
        }
        checkBrowseMode();
        params.insert(paramKey(masterParam), value);
        if (isNull(value) && !columns.isEmpty())
            holdNoRows();
        else
            q->reload();
    }

    // Reloaded with no master row to follow: no rows, and nothing to ask the database.
    void holdNoRows() {
        q->close();
        keyed = false;
        current = -1;
        modified = false;
        assigned.fill(false, columns.size());
        setState(State::Browse);
        emit q->rowsReset();
        emit q->dataChanged({});
    }
};

RowSet::RowSet(QSqlDatabase db, const QString& sql, QObject* parent)
    : QObject(parent), d(new Private(this, std::move(db), sql)) {}

RowSet::~RowSet() {
    for (const auto& link : d->masterLinks)
        disconnect(link);
    delete d->reader; // before the connection it copies goes away
    delete d;
}

void RowSet::setIncrementalFetch(int firstRows) {
    d->firstRows = std::max(firstRows, 0);
}

int RowSet::incrementalFetch() const {
    return d->firstRows;
}

void RowSet::setFirstRowsWait(int milliseconds) {
    d->firstRowsWait = milliseconds;
}

bool RowSet::isFetching() const {
    return d->fetching;
}

void RowSet::fetchAll() {
    d->fetchUpTo(std::numeric_limits<int>::max());
}

int RowSet::locate(const QString& column, const QVariant& value) {
    if (d->state == State::Closed)
        return -1;
    const int c = d->indexOf(column);
    if (d->keyed && c == d->key && !isNull(value))
        return d->findKey(value.toLongLong());
    for (int row = 0;; ++row) {
        if (row == d->count())
            d->fetchUpTo(row + PageRows);
        if (row >= d->count())
            return -1;
        const QVariant& cell = d->row(row)[c];
        if (isNull(cell) ? isNull(value)
                         : !isNull(value) && compareValues(cell, value, nullptr) == 0)
            return row;
    }
}

void RowSet::setSql(const QString& sql) {
    d->sql = sql;
}

QString RowSet::sql() const {
    return d->sql;
}

void RowSet::setParam(const QString& name, const QVariant& value) {
    d->params.insert(paramKey(name), value);
}

QVariant RowSet::param(const QString& name) const {
    return d->params.value(paramKey(name));
}

void RowSet::setMaster(RowSet* master, const QString& param, const QString& masterColumn,
                       const QString& detailColumn) {
    for (const auto& link : d->masterLinks)
        disconnect(link);
    d->masterLinks.clear();
    d->master = master;
    d->masterParam = param;
    d->masterColumn = masterColumn;
    d->detailColumn = detailColumn;
    if (!master)
        return;
    d->masterLinks << connect(master, &RowSet::dataChanged, this, [this](const QString& column) {
        if (followsMasterChange(column))
            d->followMaster();
    });
    // A posted new master row has just received its key.
    d->masterLinks << connect(master, &RowSet::rowUpdated, this, [this](int row) {
        if (row == d->master->currentRow() && d->master->state() == State::Browse &&
            d->masterValue() != d->params.value(paramKey(d->masterParam)))
            d->followMaster();
    });
    d->masterLinks << connect(master, &RowSet::stateChanged, this, [this](State s) {
        if (s == State::Closed)
            d->followMaster();
    });
    d->masterLinks << connect(master, &QObject::destroyed, this, [this] {
        d->master = nullptr;
        d->masterLinks.clear();
    });
}

RowSet* RowSet::master() const {
    return d->master;
}

bool RowSet::followsMasterChange(const QString& column) const {
    return d->master &&
           (column.isEmpty() || column.compare(d->masterColumn, Qt::CaseInsensitive) == 0);
}

void RowSet::open() {
    if (d->state != State::Closed)
        return;
    ServerLink::restore(d->db);
    if (!d->db.isOpen())
        throw DbError(QStringLiteral("数据库没有打开，无法读取数据。%1")
                          .arg(d->db.lastError().text())
                          .trimmed());
    if (d->master)
        d->params.insert(paramKey(d->masterParam), d->masterValue());
    d->rows.clear();
    d->keyed = false;
    if (!openKeyed())
        openAll();
    d->modified = false;
    d->assigned.fill(false, d->columns.size());
    d->setState(State::Browse);
    emit rowsReset();
    emit dataChanged({});
}

bool RowSet::openKeyed() {
    const QString table = SelectSource::of(d->sql).writableTable();
    if (d->firstRows <= 0 || table.isEmpty())
        return false;
    const SqlDialect dialect = SqlDialect::forDatabase(d->db);
    const QString selectList =
        dialect.translate(QStringLiteral("SELECT ") + SelectSource::split(d->sql).columns).sql;
    const QString prefix = selectList + QStringLiteral(" FROM ") + dialect.quoteName(table);
    d->describeColumns(ColumnCatalog::columnNames(d->db, prefix), d->sql);
    if (!d->canReadKeyed())
        return false;
    d->keyed = true;
    d->selectList = selectList;
    d->pagePrefix = prefix;
    if (d->firstRowsWait < 0) {
        d->startKeys();
        d->fetchUpTo(d->firstRows);
    } else if (!(d->firstRowsWait == std::numeric_limits<int>::max()
                     ? d->readKeysWithin(d->firstRowsWait)
                     : d->readFirstScreenWithin(d->firstRowsWait))) {
        d->startKeys();
    }
    d->current = d->keys.isEmpty() ? -1 : 0;
    // The first screen's rows, wanted at once anyway, are read here: the open fails as it
    // should when the connection does (its columns are known without asking it).
    if (!d->keys.isEmpty())
        d->readPageOrThrow(0);
    return true;
}

void RowSet::openAll() {
    const auto translated = SqlDialect::forDatabase(d->db).translate(d->sql);
    QSqlQuery query = SqlCommand::run(
        d->db, translated.sql, SqlCommand::bindValues(d->db, translated.parameterNames, d->params));
    if (!query.isSelect())
        throw DbError(QStringLiteral("这条语句不返回记录：%1").arg(d->sql));
    try {
        const QSqlRecord record = query.record();
        QStringList names;
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i);
        d->describeColumns(names, d->sql);
        d->readRows(query);
    } catch (...) {
        d->rows.clear();
        throw;
    }
    d->current = d->rows.isEmpty() ? -1 : 0;
    d->applySort();
    d->current = d->rows.isEmpty() ? -1 : 0;
}

void RowSet::close() {
    d->stopReading();
    if (d->state == State::Closed)
        return;
    d->rows = {};
    d->keys = {};
    d->placing = NoKey;
    d->placingValues.clear();
    d->cache.clear();
    d->insertedRow.clear();
    d->original.clear();
    d->current = -1;
    d->modified = false;
    d->setState(State::Closed);
    emit rowsReset();
}

void RowSet::reload() {
    close();
    open();
}

QList<StoreChange> RowSet::refresh() {
    if (d->state == State::Closed || d->state == State::Insert)
        return {};
    d->settlePlace();
    const bool editing = d->state == State::Edit;
    const int before = d->current;
    const QVariant key = d->keyOf(before);
    const QVector<QVariant> shown = before >= 0 ? d->row(before) : QVector<QVariant>();
    const QVector<QVector<QVariant>> rowsBefore = d->rows;
    const ListChanges::Rows shownBefore = d->shownRows();
    d->reread();
    int at = d->rowOfKey(key);
    if (editing && at < 0) {
        // Deleted elsewhere or no longer found: the row being edited stays until its edit ends
        // (its save then tells what became of it).
        at = std::clamp(before, 0, int(d->count()));
        if (d->keyed)
            d->keys.insert(at, key.toLongLong());
        else
            d->rows.insert(at, shown);
    }
    if (editing)
        d->row(at) = shown;
    d->current = at >= 0 ? at : (d->count() == 0 ? -1 : std::clamp(before, 0, d->count() - 1));
    if (d->sameKeys(rowsBefore)) {
        for (int r = 0; r < d->rows.size(); ++r)
            if (!Private::sameRow(rowsBefore[r], d->rows[r]))
                emit rowUpdated(r);
    } else {
        emit rowsReset();
    }
    if (at < 0 || isNull(key)) {
        emit dataChanged({});
    } else {
        for (int c = 0; c < d->columns.size(); ++c)
            if (compareValues(shown[c], d->row(at)[c], nullptr) != 0)
                emit dataChanged(d->columns[c].name);
    }
    // A long list still being read again is compared as far as it is read: no waiting here.
    return ListChanges::between(d->table, shownBefore, d->shownRows());
}

void RowSet::discardAndRefresh() {
    if (d->state == State::Closed)
        return;
    cancel();
    refresh();
}

bool RowSet::isOpen() const {
    return d->state != State::Closed;
}

RowSet::State RowSet::state() const {
    return d->state;
}

bool RowSet::isEditing() const {
    return d->editing();
}

int RowSet::rowCount() const {
    return d->count();
}

bool RowSet::isEmpty() const {
    return d->count() == 0;
}

int RowSet::currentRow() const {
    d->settlePlace();
    return d->current;
}

bool RowSet::isPlacingCurrent() const {
    return d->placing != NoKey;
}

void RowSet::moveTo(int row) {
    d->requireOpen();
    d->settlePlace();
    d->fetchUpTo(row + 1);
    if (d->count() == 0)
        return;
    row = std::clamp(row, 0, d->count() - 1);
    if (row == d->current)
        return;
    const int from = d->current;
    const int countBefore = d->count();
    d->checkBrowseMode();
    if (d->count() < countBefore && from < row)
        --row; // the untouched new row before the target went away
    if (d->count() == 0)
        return;
    row = std::clamp(row, 0, d->count() - 1);
    if (row == d->current)
        return;
    d->current = row;
    emit dataChanged({});
}

void RowSet::first() {
    moveTo(0);
}

void RowSet::last() {
    fetchAll();
    moveTo(rowCount() - 1);
}

void RowSet::next() {
    d->settlePlace();
    d->fetchUpTo(d->current + 2);
    if (d->current + 1 < rowCount())
        moveTo(d->current + 1);
}

void RowSet::prior() {
    d->settlePlace();
    if (d->current > 0)
        moveTo(d->current - 1);
}

QStringList RowSet::columns() const {
    QStringList names;
    for (const Column& c : d->columns)
        if (!c.hidden)
            names << c.name;
    return names;
}

bool RowSet::hasColumn(const QString& column) const {
    return d->columnIndex.contains(column.toLower());
}

QVariant RowSet::value(const QString& column) const {
    if (d->placing != NoKey)
        return d->placingValues[d->indexOf(column)];
    return value(d->current, column);
}

QVariant RowSet::value(int row, const QString& column) const {
    if (d->state == State::Closed || row < 0 || row >= d->count())
        return {};
    const int c = d->indexOf(column);
    return d->row(row)[c];
}

QVariant RowSet::keyOf(int row) const {
    return d->keyOf(row);
}

int RowSet::columnType(const QString& column) const {
    const int i = d->columnIndex.value(column.toLower(), -1);
    return ValueCodec::metaType(i < 0 ? ColumnType::Text : d->columns[i].type);
}

void RowSet::setValue(const QString& column, const QVariant& value) {
    d->requireOpen();
    const int c = d->indexOf(column);
    d->requireWritable();
    const Column& col = d->columns[c];
    if (!col.writable)
        throw DbError(QStringLiteral("字段 %1 由数据库填写，不能修改。").arg(col.name));
    const QVariant typed = ValueCodec::assign(value, col.type, col.maxLength, col.name);
    d->settlePlace();
    const bool wasEditing = d->editing();
    if (!wasEditing)
        edit();
    const QVector<QVariant> before = d->row(d->current);
    const auto assignedBefore = d->assigned;
    const bool modifiedBefore = d->modified;
    d->row(d->current)[c] = typed;
    d->assigned[c] = true;
    d->modified = true;
    const QString name = col.name;
    emit rowUpdated(d->current);
    try {
        emit columnChanged(name);
    } catch (...) {
        // A value its change handlers refuse is undone with all they assigned, so the row
        // never holds a half-made change that a later post would store.
        d->row(d->current) = before;
        d->assigned = assignedBefore;
        d->modified = modifiedBefore;
        emit rowUpdated(d->current);
        if (!wasEditing)
            cancel();
        throw;
    }
    emit dataChanged(name);
}

void RowSet::edit() {
    d->requireOpen();
    if (d->editing())
        return;
    d->requireWritable();
    d->settlePlace();
    if (d->count() == 0) {
        append();
        return;
    }
    d->original = d->row(d->current);
    d->assigned.fill(false, d->columns.size());
    d->modified = false;
    d->setState(State::Edit);
}

void RowSet::append() {
    d->startInsert(true);
}

void RowSet::insert() {
    d->startInsert(false);
}

void RowSet::post() {
    if (!d->editing())
        return;
    emit aboutToPost();
    if (d->editing())
        d->write();
}

void RowSet::cancel() {
    if (!d->editing())
        return;
    // The row set is consistent (browsing a valid row) before anyone hears of the change:
    // a grid reacting to rowRemoved may move the current row.
    const bool inserted = d->state == State::Insert;
    const int changed = d->current;
    if (inserted) {
        d->removeRow(changed);
        d->current = d->count() == 0 ? -1 : std::clamp(d->rowBeforeInsert, 0, d->count() - 1);
    } else {
        d->row(changed) = d->original;
    }
    d->modified = false;
    d->setState(State::Browse);
    if (inserted)
        emit rowRemoved(changed);
    else
        emit rowUpdated(changed);
    emit dataChanged({});
}

void RowSet::deleteCurrent() {
    d->requireOpen();
    d->settlePlace();
    if (d->current < 0)
        throw DbError(QStringLiteral("没有可删除的记录。"));
    if (d->state == State::Insert) {
        cancel();
        return;
    }
    d->requireWritable();
    if (d->state == State::Edit)
        d->row(d->current) = d->original;
    const SqlDialect dialect = SqlDialect::forDatabase(d->db);
    {
        WriteTransaction transaction(d->db);
        QSqlQuery query =
            SqlCommand::run(d->db, dialect.deleteStatement(d->table, d->columns[d->key].name),
                            {ValueCodec::toStorage(d->row(d->current)[d->key], dialect.engine())});
        // Deleting what another workstation deleted first must not pass for success.
        if (query.numRowsAffected() == 0)
            throw DbError(DbError::Kind::DeletedElsewhere,
                          QStringLiteral("这条记录已被其他用户删除，请刷新后查看。"), this);
        query.finish();
        d->runWrittenWith(d->row(d->current));
        StoreChange{d->table, d->row(d->current)[d->key], StoreChange::Kind::Removed}.announce(
            d->db);
        transaction.commit();
    }
    const int removed = d->current;
    d->removeRow(removed);
    d->modified = false;
    d->current = d->count() == 0 ? -1 : std::min(removed, d->count() - 1);
    emit rowRemoved(removed);
    d->setState(State::Browse);
    emit dataChanged({});
}

void RowSet::saveAll() {
    if (d->state == State::Closed)
        return;
    d->settlePlace();
    d->checkBrowseMode();
    d->refreshCurrentRow();
}

bool RowSet::isUntouchedInsert() const {
    return d->state == State::Insert && !d->modified;
}

void RowSet::setWrittenWith(const QString& column, WrittenWith work) {
    d->writtenWithColumn = column;
    d->writtenWith = std::move(work);
}

void RowSet::noteStored(const QVariant& key, const QVariantHash& values) {
    if (d->state == State::Closed || d->key < 0 || isNull(key))
        return;
    int at = -1;
    QVector<QVariant>* row = d->loadedRow(key, &at);
    if (!row)
        return;
    const bool pending = d->editing() && at == d->current && at >= 0;
    QStringList shown;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const int c = d->indexOf(it.key());
        const Column& col = d->columns[c];
        const QVariant typed = ValueCodec::assign(it.value(), col.type, col.maxLength, col.name);
        if (pending)
            d->original[c] = typed;
        if (pending && d->assigned[c])
            continue;
        (*row)[c] = typed;
        shown << col.name;
    }
    if (at < 0 || shown.isEmpty())
        return;
    emit rowUpdated(at);
    if (at == d->current)
        for (const QString& column : shown)
            emit dataChanged(column);
}

void RowSet::sortBy(const QString& column, Qt::SortOrder order, const QCollator* collator) {
    const auto remember = [&](const QString& name) {
        d->sortColumn = name;
        d->sortOrder = order;
        d->collator = collator ? std::optional<QCollator>(*collator) : std::nullopt;
    };
    if (d->state == State::Closed) {
        remember(column); // for the opens to come
        return;
    }
    const int c = d->indexOf(column);
    d->checkBrowseMode();
    remember(d->columns[c].name);
    if (d->keyed) {
        sortKeyed();
        if (d->placing != NoKey)
            return; // the current invoice has not changed; its place follows
    } else {
        d->applySort();
        emit rowsReset();
    }
    emit dataChanged({});
}

// The database sorts and the first rows show at once; the current invoice stays current, in
// its new place once the keys up to it are read.
void RowSet::sortKeyed() {
    qint64 currentKey = d->placing;
    QVector<QVariant> currentValues = std::exchange(d->placingValues, {});
    if (currentKey == NoKey && d->current >= 0 && !isNull(d->row(d->current)[d->key])) {
        currentKey = d->row(d->current)[d->key].toLongLong();
        currentValues = d->row(d->current);
    }
    d->placing = NoKey;
    d->readListAgain();
    d->current = -1;
    emit rowsReset();
    d->fetchUpTo(d->firstRows);
    const int at = currentKey == NoKey ? -1 : d->keys.indexOf(currentKey);
    d->current = at >= 0 ? at : (d->keys.isEmpty() ? -1 : 0);
    if (at < 0 && currentKey != NoKey && d->fetching) {
        d->current = -1;
        d->cache.insert(currentKey, currentValues);
        d->placing = currentKey;
        d->placingValues = std::move(currentValues);
    }
}

RowSet::Listing RowSet::listing() const {
    d->requireOpen();
    return d->listing();
}

void RowSet::clearSort() {
    d->sortColumn.clear();
    d->collator.reset();
}

QString RowSet::writableTable() const {
    return d->table;
}

bool RowSet::isColumnWritable(const QString& column) const {
    const int i = d->columnIndex.value(column.toLower(), -1);
    return i >= 0 && d->columns[i].writable;
}
