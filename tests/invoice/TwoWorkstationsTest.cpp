#include "ChangeFeed.h"
#include "ChangeMessage.h"
#include "DbError.h"
#include "HeaderTotals.h"
#include "InvoiceEditor.h"
#include "InvoiceFixture.h"
#include "InvoiceRegister.h"
#include "LiveLists.h"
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
    // A desk as the main window holds an invoice: the list, its lines, the register and the
    // editor that computes amounts and totals.
    struct LineDesk {
        explicit LineDesk(const TestStore& store)
            : db(store.open()), titleqry(db->connection(), QStringLiteral("select * from title")),
              detailqry(db->connection(), QStringLiteral("select * from detail where cid=:cid")),
              reg(db->connection(), &titleqry, &detailqry), editor(&titleqry, &detailqry) {
            reg.open();
        }
        // Types a line's name and quantity into the current line and writes it.
        void type(const QString& name) {
            detailqry.setValue(QStringLiteral("货物应税名称"), name);
            detailqry.setValue(QStringLiteral("数量"), 2.0);
            detailqry.setValue(QStringLiteral("单价"), 10.0);
            detailqry.setValue(QStringLiteral("税率"), 17.0);
            detailqry.post();
        }
        std::unique_ptr<Database> db;
        RowSet titleqry;
        RowSet detailqry;
        InvoiceRegister reg;
        InvoiceEditor editor;
    };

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

    // Two desks add lines to one invoice. A's "增加" is followed, before A reads the lines
    // again, by B's: each desk's new line is its own, typing lands in it, no blank line stays,
    // and the header keeps the totals of all lines without refusing a later save.
    void twoDesksAddLinesToOneInvoice() {
        InvoiceFixture f;
        f.addHeader(1);
        LineDesk a(f.store);
        LineDesk b(f.store);
        auto link = std::make_shared<QMetaObject::Connection>();
        *link = connect(&a.detailqry, &RowSet::stateChanged, this, [&, link](RowSet::State s) {
            if (s != RowSet::State::Browse)
                return;
            disconnect(*link);
            b.reg.N1Click(); // after A's new line is written, before A reads the lines again
        });
        a.reg.N1Click();
        const QList<QVariant> ids = f.column(QStringLiteral("detail"), QStringLiteral("id"));
        QCOMPARE(ids.size(), 2);
        QCOMPARE(a.detailqry.value(QStringLiteral("id")), ids.first());
        QCOMPARE(b.detailqry.value(QStringLiteral("id")), ids.last());
        a.type(QStringLiteral("甲的货物"));
        b.type(QStringLiteral("乙的货物"));
        QCOMPARE(f.column(QStringLiteral("detail"), QStringLiteral("货物应税名称")),
                 (QVariantList{QStringLiteral("甲的货物"), QStringLiteral("乙的货物")}));
        QVERIFY(HeaderTotals(f.db()).mismatches().isEmpty());
        // Not refused: the totals were written with the lines, each desk's remark is its own.
        a.titleqry.setValue(QStringLiteral("备注1"), QStringLiteral("甲"));
        a.reg.saveInvoice();
        b.titleqry.setValue(QStringLiteral("备注2"), QStringLiteral("乙"));
        b.reg.saveInvoice();
        QCOMPARE(
            Currency::parse(
                f.column(QStringLiteral("title"), QStringLiteral("小写金额")).first().toString()),
            Currency::fromFen(4680));
    }

    // "增加" while the line being edited is refused (B changed it first) adds nothing: the
    // refusal comes before the new line is written.
    void refusedLineAddsNoBlankLine() {
        InvoiceFixture f;
        f.addHeader(1);
        f.addLine(1, {{QStringLiteral("货物应税名称"), QStringLiteral("原来")}});
        LineDesk a(f.store);
        LineDesk b(f.store);
        a.detailqry.setValue(QStringLiteral("货物应税名称"), QStringLiteral("甲改"));
        b.type(QStringLiteral("乙改"));
        const auto refusal = errorOf([&] { a.reg.N1Click(); });
        QVERIFY(refusal);
        QCOMPARE(refusal->kind(), DbError::Kind::ChangedElsewhere);
        QCOMPARE(f.count(QStringLiteral("detail")), 1);
        QCOMPARE(a.detailqry.rowCount(), 1);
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

    // A adds, renumbers and deletes an invoice while B has typed into the header of another:
    // B's list follows each step without a refresh by hand, the status words name the invoice
    // (on a server; the local file tells only that data changed), and B's typing stays and
    // saves.
    void anotherDesksWorkShowsAsItHappens() {
        const QString number = QStringLiteral("发票号码");
        InvoiceFixture f;
        f.addHeader(1, {{number, QStringLiteral("00000001")}});
        LineDesk a(f.store);
        LineDesk b(f.store);
        ChangeFeed feed(b.db->connection());
        LiveLists lists;
        lists.follow(&b.titleqry);
        lists.follow(&b.detailqry);
        QStringList said;
        connect(&feed, &ChangeFeed::changed, &lists, &LiveLists::apply);
        connect(&feed, &ChangeFeed::changed, this, [&](const QList<StoreChange>& changes) {
            said << ChangeMessage::of(b.db->connection(), changes);
        });
        QVERIFY(feed.start());
        b.titleqry.setValue(QStringLiteral("备注"), QStringLiteral("乙在输入"));
        const auto listed = [&](const QString& n) { return b.titleqry.locate(number, n) >= 0; };
        const auto heard = [&](const QString& words) {
            return said.contains(TestStore::onServer() ? words
                                                       : QStringLiteral("另一个程序修改了数据"));
        };
        constexpr int ArrivalMs = 15000;

        a.reg.addInvoice(QStringLiteral("12345678"));
        QTRY_VERIFY_WITH_TIMEOUT(listed(QStringLiteral("12345678")), ArrivalMs);
        QTRY_VERIFY_WITH_TIMEOUT(heard(QStringLiteral("另一台电脑增加了发票 12345678")), ArrivalMs);
        said.clear();
        a.reg.changeInvoiceNumber(QStringLiteral("87654321"));
        QTRY_VERIFY_WITH_TIMEOUT(listed(QStringLiteral("87654321")), ArrivalMs);
        QVERIFY(!listed(QStringLiteral("12345678")));
        QTRY_VERIFY_WITH_TIMEOUT(heard(QStringLiteral("另一台电脑保存了发票 87654321")), ArrivalMs);
        said.clear();
        a.reg.deleteInvoice();
        QTRY_VERIFY_WITH_TIMEOUT(!listed(QStringLiteral("87654321")), ArrivalMs);
        QTRY_VERIFY_WITH_TIMEOUT(heard(QStringLiteral("另一台电脑删除了一张发票")), ArrivalMs);

        QCOMPARE(b.titleqry.state(), RowSet::State::Edit);
        QCOMPARE(b.titleqry.value(QStringLiteral("cid")).toLongLong(), 1);
        QCOMPARE(b.titleqry.value(QStringLiteral("备注")).toString(), QStringLiteral("乙在输入"));
        b.reg.saveInvoice();
        QCOMPARE(f.column(QStringLiteral("title"), QStringLiteral("备注")),
                 (QVariantList{QStringLiteral("乙在输入")}));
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
