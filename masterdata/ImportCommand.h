#pragma once

#include <QSqlDatabase>
#include <QStringList>
#include <QTextStream>

// `fapiao [--data-dir DIR] import buyers|sellers|goods FILE`: the import of the windows. Prints
// the rows added and skipped and returns 0; on failure prints the import's failure message and
// the reason to `err` and returns 1 (rows added before the failure stay); 2 for wrong arguments.
class ImportCommand {
public:
    // `arguments` are those after "import".
    static int run(QSqlDatabase db, const QStringList& arguments, QTextStream& out,
                   QTextStream& err);
    static QString usage();
};
