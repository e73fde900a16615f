// `check` on the command line names every table, column, index, trigger, view or rule the schema
// steps did not make, on the file and on a server alike: such objects can carry code into the
// program's next write.

#include "ProgramRun.h"
#include "SqlCommand.h"
#include "TestStore.h"

#include <QTest>

namespace {

// One foreign object to plant, by store kind; says is the kind-and-name text the check must print
// for it.
struct Case {
    const char* name;
    QStringList onFile;   // statements on a kolu.mdb
    QStringList onServer; // the same on a server; empty: not a thing there
    QString says;
};

// A server trigger must call a function, so the server version of the trigger case creates this
// function first.
const QString EvilFunction =
    QStringLiteral("CREATE FUNCTION evil_f() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                   "UPDATE usertable SET \"密码\" = NULL; RETURN NEW; END $$");

const QList<Case>& cases() {
    // The table is built once, so the indexes handed out by the data function stay valid in the
    // test function. The rule case has no file statements and is skipped on a file store.
    static const QList<Case> table = {
        {"trigger",
         {QStringLiteral("CREATE TRIGGER evil AFTER INSERT ON open_session "
                         "BEGIN UPDATE usertable SET \"密码\" = NULL; END")},
         {EvilFunction, QStringLiteral("CREATE TRIGGER evil AFTER INSERT ON open_session "
                                       "FOR EACH ROW EXECUTE FUNCTION evil_f()")},
         QStringLiteral("触发器 evil")},
        {"view",
         {QStringLiteral("CREATE VIEW \"看\" AS SELECT * FROM usertable")},
         {QStringLiteral("CREATE VIEW \"看\" AS SELECT * FROM usertable")},
         QStringLiteral("视图 看")},
        {"table",
         {QStringLiteral("CREATE TABLE \"后门\" (x TEXT)")},
         {QStringLiteral("CREATE TABLE \"后门\" (x TEXT)")},
         QStringLiteral("表 后门")},
        {"column",
         {QStringLiteral("ALTER TABLE usertable ADD COLUMN \"副本\" TEXT")},
         {QStringLiteral("ALTER TABLE usertable ADD COLUMN \"副本\" TEXT")},
         QStringLiteral("字段 副本")},
        {"index",
         {QStringLiteral("CREATE INDEX peek ON usertable (\"密码\")")},
         {QStringLiteral("CREATE INDEX peek ON usertable (\"密码\")")},
         QStringLiteral("索引 peek")},
        {"rule",
         {},
         {QStringLiteral(
             "CREATE RULE sneak AS ON INSERT TO \"购货单位\" DO ALSO DELETE FROM detail")},
         QStringLiteral("规则 sneak")},
    };
    return table;
}

// Points the program at the same store the test uses: a folder for a file store, or a postgresql
// URL built from the store's settings when the tests run on a server.
QStringList storeOption(const TestStore& store) {
    if (!TestStore::onServer())
        return {QStringLiteral("--data-dir"), store.folder()};
    return {QStringLiteral("--server"),
            QStringLiteral("postgresql://") +
                ConnectionDescription::serverText(store.description().sqlSettings())};
}

} // namespace

class SchemaCheckTest : public QObject {
    Q_OBJECT
private slots:
    // The baseline: a store that only its own schema steps made checks with exit 0 and a report
    // containing 正常.
    void soundStoreChecksSound() {
        TestStore store;
        store.open();
        const Outcome check =
            runProgram(storeOption(store) << QStringLiteral("check"), Runner::Plain);
        QVERIFY2(check.exitCode == 0 && check.text.contains(QStringLiteral("正常")),
                 qPrintable(check.text));
    }

    void foreignObjectNamed_data() {
        QTest::addColumn<int>("index");
        // Each row carries only an index into cases(), named after its case.
        for (int i = 0; i < cases().size(); ++i)
            QTest::newRow(cases()[i].name) << i;
    }

    void foreignObjectNamed() {
        QFETCH(int, index);
        const Case& c = cases()[index];
        const QStringList statements = TestStore::onServer() ? c.onServer : c.onFile;
        // QSKIP reports the case as skipped, not passed, on a store where such an object does not
        // exist.
        if (statements.isEmpty())
            QSKIP("no such object on this store");
        TestStore store;
        {
            const auto db = store.open();
            for (const QString& sql : statements)
                SqlCommand::run(db->connection(), sql).finish();
        }
        const Outcome check =
            runProgram(storeOption(store) << QStringLiteral("check"), Runner::Plain);
        // Both are required: exit code 1 and a report naming the planted object.
        QVERIFY2(check.exitCode == 1 && check.text.contains(c.says), qPrintable(check.text));
    }
};

QTEST_GUILESS_MAIN(SchemaCheckTest)
#include "SchemaCheckTest.moc"
