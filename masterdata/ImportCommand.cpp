/*
 * Runs one master-data import from the command line: it picks the table by kind name, imports the
 * file, and turns the outcome into printed lines and an exit code.
 */
#include "ImportCommand.h"

#include "DbError.h"
#include "ImportInputError.h"
#include "ImportKind.h"
#include "ImportMessages.h"
#include "MasterDataImport.h"

QString ImportCommand::usage() {
    return QStringLiteral("用法: fapiao import buyers|sellers|goods 文件(.xls .xlsx .csv)");
}

int ImportCommand::run(QSqlDatabase db, const QStringList& arguments, QTextStream& out,
                       QTextStream& err) {
    const ImportKind kind = ImportKind::byName(arguments.value(0));
    // An unknown or absent name gives a kind with an empty table, so a wrong name and a wrong
    // argument count both print the usage and return 2.
    if (arguments.size() != 2 || kind.table.isEmpty()) {
        err << usage() << '\n';
        return 2;
    }
    MasterDataImport import(db, kind);
    try {
        const MasterDataImport::Outcome done = import.runFile(arguments[1]);
        out << ImportMessages::success() << '\n'
            << ImportMessages::counts(done.added, done.skipped) << '\n';
        return 0;
    } catch (const ImportInputError& e) {
        err << ImportMessages::failureLines().join(QString()) << '\n' << e.message() << '\n';
        return 1;
    } catch (const DbError& e) {
        err << e.message() << '\n';
        return 1;
    }
}
