#pragma once

#include "ImportKind.h"
#include "SheetTable.h"

#include <QSqlDatabase>
#include <functional>

// Adds the rows of a sheet to a master-data table. It only adds: a row whose key is in the table
// already (as the database compares text, no trimming) is skipped whole, so a key listed twice
// is added once, with its first row's fields. Rows with every cell empty are skipped.
//
// The rows are written in batches, each committed in one write transaction, so tens of thousands
// of rows take seconds. A failure (a missing column, a value that does not fit, a database
// error) stops the run after committing the rows added before it, and throws DbError; an
// ImportInputError when the workbook is at fault.
class MasterDataImport {
public:
    struct Outcome {
        int added = 0;
        int skipped = 0;
    };
    // Called after each row with the rows done and the rows in all.
    using Progress = std::function<void(int done, int total)>;

    MasterDataImport(QSqlDatabase db, ImportKind kind);

    Outcome run(const SheetTable& sheet, const Progress& progress = {});
    // Reads the file with WorkbookReader first; a file that cannot be read throws DbError too.
    Outcome runFile(const QString& path, const Progress& progress = {});
    // What the last run added and skipped, also when it failed.
    Outcome outcome() const { return outcome_; }

    static constexpr int batchRows = 10000;

private:
    class Batch;
    QSqlDatabase db_;
    ImportKind kind_;
    Outcome outcome_;
};
