/*
 * Imports one sheet into a master-data table. runFile reads the workbook and calls run, which
 * pairs each kind column with a sheet column and a table column. For each row, run looks up the
 * key with a prepared select and inserts a new row with a prepared insert. outcome_ is reset by
 * each call and updated row by row, so it still holds the counts after a throw. Cell and workbook
 * failures become ImportInputError; statement failures stay DbError.
 */
#include "MasterDataImport.h"

#include "DbError.h"
#include "ImportInputError.h"
#include "SqlCommand.h"
#include "SqlDialect.h"
#include "StoreChange.h"
#include "ValueCodec.h"
#include "WorkbookError.h"
#include "WorkbookReader.h"
#include "WriteTransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <memory>
#include <optional>

namespace {

// A full disk or a read-only file is told as such, never as a fault of the workbook.
DbError statementFailed(const QSqlDatabase& db, const QSqlQuery& q) {
    // accessProblem gives a non-empty text for access failures. Any other failure's message
    // carries the driver's error and the statement that failed.
    const QString access = SqlCommand::accessProblem(db, q.lastError());
    if (!access.isEmpty())
        return DbError(access);
    return DbError(QStringLiteral("数据库操作失败：%1\n语句：%2")
                       .arg(q.lastError().text().trimmed(), q.lastQuery()));
}

QSqlQuery prepared(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw statementFailed(db, q);
    return q;
}

bool isBlank(const QStringList& row) {
    return std::all_of(row.begin(), row.end(), [](const QString& c) { return c.isEmpty(); });
}

// A blank cell is an empty text, not a missing value.
QString textOf(const QStringList& row, int column) {
    const QString text = SheetTable::cell(row, column);
    // A null text comes from a column past the row's end or absent from the sheet. It becomes
    // empty text, so an absent cell reads the same as an empty one.
    return text.isNull() ? QStringLiteral("") : text;
}

ImportInputError missingColumn(const QString& header) {
    return ImportInputError(QStringLiteral("工作表第一行没有“%1”列").arg(header));
}

// A cell that does not fit its column is the workbook's fault.
QVariant cellValue(const QString& text, const TableInfo::Column& target) {
    try {
        return ValueCodec::assign(text, target.type, target.maxLength, target.name);
    } catch (const DbError& e) {
        // Rethrown as ImportInputError, so the caller reports an invalid data file rather than a
        // database fault.
        throw ImportInputError(e.message());
    }
}

} // namespace

MasterDataImport::MasterDataImport(QSqlDatabase db, ImportKind kind)
    : db_(std::move(db)), kind_(std::move(kind)) {}

MasterDataImport::Outcome MasterDataImport::runFile(const QString& path, const Progress& progress) {
    outcome_ = {};
    SheetTable sheet;
    try {
        sheet = WorkbookReader::read(path);
    } catch (const WorkbookError& e) {
        throw ImportInputError(e.message());
    }
    return run(sheet, progress);
}

MasterDataImport::Outcome MasterDataImport::run(const SheetTable& sheet, const Progress& progress) {
    outcome_ = {};
    const SqlDialect dialect = SqlDialect::forDatabase(db_);
    const auto engine = dialect.engine();
    const TableInfo table = dialect.readTable(db_, kind_.table);
    if (!table.exists())
        throw DbError(QStringLiteral("数据库中没有表 %1").arg(kind_.table));
    // Header positions are found once, with -1 for a header the sheet lacks. The missing key
    // header is thrown only inside the loop, so a sheet with no data rows finishes with nothing
    // added.
    const int keyCell = sheet.column(kind_.keyColumn);
    QVector<int> cells;
    QVector<const TableInfo::Column*> targets;
    for (const QString& column : kind_.columns) {
        cells << sheet.column(column);
        const int index = table.indexOf(column);
        if (index < 0)
            throw DbError(QStringLiteral("表 %1 没有字段 %2").arg(kind_.table, column));
        targets << &table.columns[index];
    }

    QSqlQuery find =
        prepared(db_, dialect.selectByKey(kind_.table, {kind_.keyColumn}, kind_.keyColumn));
    QSqlQuery add = prepared(db_, dialect.insertStatement(kind_.table, kind_.columns));
    // No transaction opens until a row is actually added, so a run that skips every row writes
    // nothing.
    std::optional<WriteTransaction> batch;
    int inBatch = 0;
    const int total = static_cast<int>(sheet.rows.size());
    try {
        for (int r = 0; r < total; ++r) {
            const QStringList& row = sheet.rows[r];
            if (keyCell < 0)
                throw missingColumn(kind_.keyColumn);
            const QString key = SheetTable::cell(row, keyCell);
            // A blank row counts as present and is skipped. An empty goods key skips the lookup
            // and is added.
            bool present = isBlank(row);
            if (!present && !(key.isEmpty() && kind_.emptyKeyAlwaysAdded)) {
                find.addBindValue(key);
                if (!find.exec())
                    throw statementFailed(db_, find);
                present = find.next();
                find.finish();
            }
            if (present) {
                ++outcome_.skipped;
            } else {
                if (!batch) {
                    batch.emplace(db_);
                    StoreChange{kind_.table, {}, StoreChange::Kind::Added}.announce(db_);
                }
                for (int c = 0; c < kind_.columns.size(); ++c) {
                    // A missing required header fails at the first row to be added. A missing
                    // optional one passes -1 to textOf, which reads it as empty.
                    if (cells[c] < 0 && !kind_.optionalColumns.contains(kind_.columns[c]))
                        throw missingColumn(kind_.columns[c]);
                    const QVariant value = cellValue(textOf(row, cells[c]), *targets[c]);
                    add.addBindValue(ValueCodec::toStorage(value, engine));
                }
                if (!add.exec())
                    throw statementFailed(db_, add);
                ++outcome_.added;
                // With batchRows at 10000, rows 1 to 10000 commit together, and the next added row
                // opens a fresh batch.
                if (++inBatch == batchRows) {
                    batch->commit();
                    batch.reset();
                    inBatch = 0;
                }
            }
            if (progress)
                progress(r + 1, total);
        }
        if (batch)
            batch->commit();
    } catch (...) {
        // What was added before the failure stays, as if each row had been written at once.
        if (batch) {
            // Committing the open batch keeps its rows. If that commit fails they are lost, so
            // added drops by the rows counted in that batch.
            try {
                batch->commit();
            } catch (const DbError&) {
                outcome_.added -= inBatch;
            }
        }
        throw;
    }
    return outcome_;
}
