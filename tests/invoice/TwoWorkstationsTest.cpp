#include "DbError.h"
#include "InvoiceFixture.h"
#include "InvoiceRegister.h"
#include "RowSet.h"

#include <QTest>
#include <functional>
#include <optional>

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
    // The error `step` throws; none when it succeeds.
    static std::optional<DbError> errorOf(const std::function<void()>& step) {
        try {
            step();
        } catch (const DbError& e) {
            return e;
        }
        return std::nullopt;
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
                QCOMPARE(e.kind(), DbError::Kind::ChangedElsewhere);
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
        const auto saved = errorOf([&] { b.titleqry->post(); });
        QVERIFY(saved);
        QCOMPARE(saved->kind(), DbError::Kind::DeletedElsewhere);
        b.titleqry->cancel();
        const auto deleted = errorOf([&] { b.titleqry->deleteCurrent(); });
        QVERIFY(deleted);
        QCOMPARE(deleted->kind(), DbError::Kind::DeletedElsewhere);
        QCOMPARE(deleted->rowSet(), b.titleqry.get());
        QCOMPARE(f.column(QStringLiteral("title"), QStringLiteral("cid")), (QVariantList{2}));
    }

    // The main window deletes an invoice with its lines in one step: one another desk deleted
    // first is an error too, and the list shows it gone.
    void invoiceDeletedByAnotherDesk() {
        InvoiceFixture f;
        f.addHeader(1);
        f.addHeader(2);
        InvoiceRegister reg(f.db(), f.titleqry.get(), f.detailqry.get());
        reg.open();
        const QVariant cid = f.titleqry->value(QStringLiteral("cid"));
        Desk a = desk(f.store);
        a.titleqry->moveTo(a.titleqry->locate(QStringLiteral("cid"), cid));
        a.titleqry->deleteCurrent();
        const auto deleted = errorOf([&] { reg.deleteInvoice(); });
        QVERIFY(deleted);
        QVERIFY2(deleted->message().contains(QStringLiteral("已被其他用户删除")),
                 qPrintable(deleted->message()));
        QCOMPARE(f.titleqry->rowCount(), 1);
        QCOMPARE(f.column(QStringLiteral("title"), QStringLiteral("cid")).size(), 1);
    }

    // A refusal says what kind it is and whose save it was, so the window can offer to refresh;
    // discardAndRefresh then drops B's typing and shows what A did: B stays on its invoice, or
    // the invoice is gone when A deleted it. Nothing B typed reaches the store.
    void refreshAfterARefusal_data() {
        QTest::addColumn<bool>("aDeletes");
        QTest::newRow("A changed the invoice") << false;
        QTest::newRow("A deleted the invoice") << true;
    }
    void refreshAfterARefusal() {
        QFETCH(bool, aDeletes);
        const QString name = QStringLiteral("购货单位名称");
        InvoiceFixture f;
        for (int cid : {1, 2, 3})
            f.addHeader(cid, {{name, QStringLiteral("原名%1").arg(cid)}});
        Desk a = desk(f.store);
        Desk b = desk(f.store);
        a.titleqry->moveTo(1);
        b.titleqry->moveTo(1);
        if (aDeletes) {
            a.titleqry->deleteCurrent();
        } else {
            a.titleqry->setValue(name, QStringLiteral("甲的修改"));
            a.titleqry->post();
        }
        b.titleqry->setValue(name, QStringLiteral("乙的修改"));
        const auto refusal = errorOf([&] { b.titleqry->post(); });
        QVERIFY(refusal);
        QCOMPARE(refusal->kind(),
                 aDeletes ? DbError::Kind::DeletedElsewhere : DbError::Kind::ChangedElsewhere);
        QCOMPARE(refusal->rowSet(), b.titleqry.get());
        QCOMPARE(b.titleqry->value(name).toString(), QStringLiteral("乙的修改"));

        b.titleqry->discardAndRefresh();
        QCOMPARE(b.titleqry->state(), RowSet::State::Browse);
        QCOMPARE(b.titleqry->rowCount(), aDeletes ? 2 : 3);
        if (!aDeletes) {
            QCOMPARE(b.titleqry->value(QStringLiteral("cid")).toLongLong(), 2);
            QCOMPARE(b.titleqry->value(name).toString(), QStringLiteral("甲的修改"));
        }
        QVERIFY(!f.column(QStringLiteral("title"), name).contains(QStringLiteral("乙的修改")));
        // Any other failure is no conflict.
        const auto other = errorOf([&] { b.titleqry->setValue(QStringLiteral("没有这列"), 1); });
        QVERIFY(other);
        QVERIFY(!other->isConflict());
    }
};

QTEST_MAIN(TwoWorkstationsTest)
#include "TwoWorkstationsTest.moc"
