// Any typed search text against any remark: the search through the text index lists exactly
// what the plain LIKE test lists, and the index never rejects the query it is given.
// The input is the search text, a NUL byte, then the remark.

#include "Database.h"
#include "DbError.h"
#include "FuzzCheck.h"
#include "InvoiceSearch.h"
#include "RowSet.h"
#include "SqlCommand.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

struct Fixture {
    QTemporaryDir folder;
    std::unique_ptr<Database> db;
    Fixture() {
        db = std::make_unique<Database>(folder.path());
        // Nothing here needs to survive a crash; waiting for the disk would slow every run.
        SqlCommand::run(db->connection(), QStringLiteral("PRAGMA synchronous = OFF"));
        SqlCommand::run(db->connection(), QStringLiteral("insert into title (cid) values (1)"));
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = bytes.indexOf('\0');
    const QString text = QString::fromUtf8(bytes.left(split < 0 ? bytes.size() : split));
    const QString remark = split < 0 ? QString() : QString::fromUtf8(bytes.mid(split + 1));
    const QSqlDatabase db = fixture().db->connection();

    SqlCommand::run(db, QStringLiteral("update title set 备注 = ? where cid = 1"), {remark});
    QSqlQuery plain =
        SqlCommand::run(db, QStringLiteral("select count(*) from title where 备注 like ?"),
                        {InvoiceSearch::pattern(text)});
    FUZZ_CHECK(plain.next());
    const int expected = plain.value(0).toInt();
    plain.finish();

    RowSet titleqry(db);
    try {
        InvoiceSearch::run(titleqry, db, text);
    } catch (const DbError& e) {
        std::fprintf(stderr, "search failed: %s\n", qPrintable(e.message()));
        FUZZ_CHECK(false);
    }
    FUZZ_CHECK(titleqry.rowCount() == expected);
    return 0;
}
