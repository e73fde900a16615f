#pragma once

#include "StoreChange.h"

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

class QCollator;

// An SQL query as a row set with one current row, the way the windows work with data:
// values are read from and assigned to the current row; assignments stay pending until post;
// moving to another row posts first. Every failure throws DbError.
//
// Values are typed by the table's declared column types: text -> QString, integer -> qint64,
// double -> double, currency -> Currency, yes/no -> bool, date -> QDate, null -> QVariant().
class RowSet : public QObject {
    Q_OBJECT
public:
    enum class State { Closed, Browse, Edit, Insert };
    Q_ENUM(State)

    explicit RowSet(QSqlDatabase db, const QString& sql = {}, QObject* parent = nullptr);
    ~RowSet() override;

    // SQL text with named parameters (":cid"). Changing it closes nothing by itself.
    void setSql(const QString& sql);
    QString sql() const;
    // Parameters are bound as values, never pasted into the text.
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;

    // Master/detail: while open, this row set follows masterColumn of the master's current row
    // through parameter `param`; a row appended here takes that value into detailColumn.
    // While the master has no current row, or no value there, this row set holds no rows
    // (without asking the database).
    void setMaster(RowSet* master, const QString& param, const QString& masterColumn,
                   const QString& detailColumn);
    RowSet* master() const;
    // Whether a data change of the master's `column` (empty: the master moved or was read
    // again) makes this row set read its rows again by itself.
    bool followsMasterChange(const QString& column) const;

    void open();   // runs the SQL; does nothing when already open; first row becomes current
    void close();  // discards a pending edit or insert
    void reload(); // close + open with the current parameter values
    // Reads the rows again to show what other programs saved since, keeping the current row by
    // its key while it exists; a pending edit is left alone, so no typing is lost. Returns what
    // changed among the rows read before (in a long list, as far as it is read again by now).
    QList<StoreChange> refresh();
    // After a save refused because another workstation changed or deleted the row: drops the
    // pending edit of the current row and reads the rows again, so the other desk's values
    // show; the current row stays current by its key while it exists.
    void discardAndRefresh();
    bool isOpen() const;
    State state() const;
    bool isEditing() const; // Edit or Insert

    // Long lists: with firstRows > 0, a statement that reads one table with an integer key is
    // read as keys on another thread, and the values of a row only when it is asked for (a
    // page at a time, a few thousand rows kept), so memory does not grow with the list. open()
    // waits for the first rows; the rest follow through rowsAppended. A sort runs in the
    // database in the same way. 0 (the default) reads every row in open().
    void setIncrementalFetch(int firstRows);
    int incrementalFetch() const;
    // How long open() waits for the first rows, in milliseconds (-1, the default: until they
    // are read). With a wait, the first screen comes with its values in one statement, and a
    // slow search returns at once with the list still empty; its first rows show when found,
    // and the first of them becomes current then. std::numeric_limits<int>::max() reads every
    // key in open(), on the row set's own connection.
    void setFirstRowsWait(int milliseconds);
    bool isFetching() const; // rows remain to be read in the background
    void fetchAll();         // reads the remaining rows now
    // First row whose column equals value, reading further rows only as far as needed; -1 if
    // there is none.
    int locate(const QString& column, const QVariant& value);

    int rowCount() const; // rows read so far
    bool isEmpty() const;
    // -1 when empty or closed. Right after a sort of a long list the current row's place may
    // still be being found: this waits for it (isPlacingCurrent() tells without waiting; the
    // current row's values are there meanwhile, and dataChanged({}) comes when it is placed).
    int currentRow() const;
    bool isPlacingCurrent() const;
    // Posts a pending edit first; emits dataChanged({}) when it moves. A row beyond those read
    // is read first; the row is clamped to the rows there are.
    void moveTo(int row);
    void first();
    void last();
    void next();
    void prior();

    QStringList columns() const;
    bool hasColumn(const QString& column) const;
    QVariant value(const QString& column) const; // current row, pending edit included
    QVariant value(int row, const QString& column) const;
    // The key of a row: what identifies it while rows come and go; null without one.
    QVariant keyOf(int row) const;
    // Declared type of a column (QMetaType id: QString, qint64, double, Currency, bool, QDate),
    // also when its value is null.
    int columnType(const QString& column) const;
    // Assigns to the current row: starts editing (or inserts a row when empty), emits
    // columnChanged(column) synchronously (also for an equal value) and then dataChanged(column).
    void setValue(const QString& column, const QVariant& value);

    void edit();          // Browse -> Edit on the current row (inserts when empty)
    void append();        // posts, then adds a new row at the end in Insert state
    void insert();        // posts, then adds a new row before the current one in Insert state
    void post();          // writes the pending edit or insert to the database
    void cancel();        // drops the pending edit; an inserted row disappears
    void deleteCurrent(); // deletes the current row from the database at once
    void saveAll();       // post, write all pending changes, re-read the current row
    // True while the inserted row has not been given any value by the user (a grid drops it).
    bool isUntouchedInsert() const;

    // Work that belongs with every write of a row (insert, update, delete): it runs inside the
    // write's transaction, after the row is written, with the row's value of `column`, so what
    // is kept elsewhere from these rows is written with them or not at all. A throw undoes the
    // write.
    using WrittenWith = std::function<void(const QSqlDatabase&, const QVariant&)>;
    void setWrittenWith(const QString& column, WrittenWith work);
    // Values this program stored in the row with `key` by a statement of its own: the row shows
    // them as read, and a later save compares against them. An assignment to such a column that
    // is still pending stays pending. Rows not in memory are read as stored anyway.
    void noteStored(const QVariant& key, const QVariantHash& values);

    // Sort by one column. Text columns sort by the collator when one is given (a keyed list
    // sorts Chinese text by pinyin in the database then), numbers and dates by value; nulls
    // come first when ascending, last when descending. In memory (a list read whole) equal rows
    // keep their order; a keyed list puts equal rows newest key first when ascending and turns
    // the whole order round when descending. The current row stays current (in a keyed list,
    // in its new place once the keys up to it are read; the first rows show before that).
    // The sort stays in force for later opens and reloads until clearSort() or another sortBy().
    // A closed row set keeps it for its opens to come.
    void sortBy(const QString& column, Qt::SortOrder order, const QCollator* collator = nullptr);
    void clearSort();

    // The statement cut for reading the rows again elsewhere, in the order shown: `source` is
    // its FROM ... WHERE part and `order` the ORDER BY of the sort in force (else the
    // statement's own), both in this engine's SQL; `values` belong to the "?" of `source`.
    // Lets a long list be read once from start to end without keeping it.
    struct Listing {
        QString source;
        QString order;
        QVariantList values;
    };
    Listing listing() const;

    // The table rows are written back to; empty when the row set is read-only (several tables,
    // an aggregate, or no key column among the columns read).
    QString writableTable() const;
    bool isColumnWritable(const QString& column) const;

signals:
    // Data change: a column of the current row changed (column named), or the current row
    // moved, or the row set was opened/reloaded/sorted (column empty).
    void dataChanged(const QString& column);
    // Emitted by post() before the pending row is written, so bound editors can put text the
    // program gave them into their columns.
    void aboutToPost();
    // A column of the current row was assigned (synchronous, also for an equal value).
    void columnChanged(const QString& column);
    void stateChanged(RowSet::State state);
    // For item models: the whole row list was replaced (open, close, reload, sort).
    void rowsReset();
    // Rows first..last were read in the background and added at the end; the current row
    // stays as it is.
    void rowsAppended(int first, int last);
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowUpdated(int row); // values of one row changed (pending or written)

private:
    bool openKeyed();
    void openAll();
    void sortKeyed();

    struct Private;
    Private* d;
};
