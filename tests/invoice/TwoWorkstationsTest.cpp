#include "DbError.h"
#include "InvoiceFixture.h"
#include "RowSet.h"

#include <QTest>

// Two workstations on one store, each with its own connection and list of invoices.
class TwoWorkstationsTest : public QObject {
    Q_OBJECT

    struct Desk {
        std::unique_ptr<Database> db;
        std::unique_ptr<RowSet> titleqry;
    };
    static Desk desk(const TestStore& store) {
        Desk d{store.open(), nullptr};
        d.titleqry = std::make_unique<RowSet>(d.db->connection(),
                                              QStringLiteral("select * from title order by cid"));
        d.titleqry->open();
        return d;
    }

private slots:
    // A saves first; B then saves a column A changed since B read it: refused, B's typing stays,
    // A's value stays in the store. A column A left alone is saved and keeps A's change.
    void saveAfterAnotherDeskSaved_data() {
        QTest::addColumn<QString>("columnOfB");
        QTest::addColumn<bool>("refused");
        QTest::newRow("same column") << QStringLiteral("购货单位名称") << true;
        QTest::newRow("other column") << QStringLiteral("收款人") << false;
    }
    void saveAfterAnotherDeskSaved() {
        QFETCH(QString, columnOfB);
        QFETCH(bool, refused);
        InvoiceFixture f;
        f.addHeader(1, {{QStringLiteral("购货单位名称"), QStringLiteral("原名")}});
        Desk a = desk(f.store);
        Desk b = desk(f.store);
        a.titleqry->setValue(QStringLiteral("购货单位名称"), QStringLiteral("甲的修改"));
        a.titleqry->post();
        b.titleqry->setValue(columnOfB, QStringLiteral("乙的修改"));
        if (refused) {
            try {
                b.titleqry->post();
                QFAIL("the second save overwrote the first");
            } catch (const DbError& e) {
                QVERIFY2(e.message().contains(QStringLiteral("已被其他用户修改")),
                         qPrintable(e.message()));
            }
            QCOMPARE(b.titleqry->state(), RowSet::State::Edit);
            QCOMPARE(b.titleqry->value(columnOfB).toString(), QStringLiteral("乙的修改"));
        } else {
            b.titleqry->post();
            QCOMPARE(f.column(QStringLiteral("title"), columnOfB),
                     (QVariantList{QStringLiteral("乙的修改")}));
        }
        QCOMPARE(f.column(QStringLiteral("title"), QStringLiteral("购货单位名称")),
                 (QVariantList{QStringLiteral("甲的修改")}));
        // After a refresh B sees A's change and may save over it knowingly.
        b.titleqry->reload();
        b.titleqry->setValue(QStringLiteral("购货单位名称"), QStringLiteral("乙看过后改"));
        b.titleqry->post();
        QCOMPARE(f.column(QStringLiteral("title"), QStringLiteral("购货单位名称")),
                 (QVariantList{QStringLiteral("乙看过后改")}));
    }

    // A row another desk deleted can be neither saved nor deleted again: both are errors.
    void rowDeletedByAnotherDesk() {
        InvoiceFixture f;
        f.addHeader(1);
        f.addHeader(2);
        Desk a = desk(f.store);
        Desk b = desk(f.store);
        a.titleqry->deleteCurrent();
        b.titleqry->setValue(QStringLiteral("备注"), QStringLiteral("改"));
        QVERIFY_THROWS_EXCEPTION(DbError, b.titleqry->post());
        b.titleqry->cancel();
        QVERIFY_THROWS_EXCEPTION(DbError, b.titleqry->deleteCurrent());
        QCOMPARE(f.column(QStringLiteral("title"), QStringLiteral("cid")), (QVariantList{2}));
    }
};

QTEST_MAIN(TwoWorkstationsTest)
#include "TwoWorkstationsTest.moc"
