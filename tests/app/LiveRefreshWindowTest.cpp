#include "../FocusKeys.h"
#include "ChineseInterface.h"
#include "DataGrid.h"
#include "Database.h"
#include "DbEdit.h"
#include "InvoiceRegister.h"
#include "RowSet.h"
#include "SqlCommand.h"
#include "TForm1.h"
#include "TestStore.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

// Two main windows on one store, as two desks: what one saves shows in the other's register and
// status bar without 刷新, and what the other is typing stays as typed.
class LiveRefreshWindowTest : public QObject {
    Q_OBJECT

    // Arrival is waited for, never timed: generous against a busy machine.
    static constexpr int ArrivalMs = 15000;

    // The register's row showing `number`, as its grid has it; -1 when it shows none.
    static int registerRow(TForm1& w, const QString& number) {
        const QAbstractItemModel* model = w.DBGridEh2()->view()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                if (model->index(r, c).data().toString() == number)
                    return r;
        return -1;
    }
    static bool registerShows(TForm1& w, const QString& number, const QString& text) {
        const int row = registerRow(w, number);
        const QAbstractItemModel* model = w.DBGridEh2()->view()->model();
        for (int c = 0; row >= 0 && c < model->columnCount(); ++c)
            if (model->index(row, c).data().toString() == text)
                return true;
        return false;
    }
    // The words name another desk on a server, another program on the local file.
    static QString heard(QString onServer) {
        return TestStore::onServer()
                   ? onServer
                   : onServer.replace(QStringLiteral("另一台电脑"), QStringLiteral("另一个程序"));
    }

private slots:
    void initTestCase() { ChineseInterface::install(*qApp); }

    // The lists show what the change feed heard: an activation (a modal window closing, a
    // login) reads none of them again while the feed has missed nothing.
    void activationReadsNothingTheFeedHeard() {
        TestStore store;
        SqlCommand::execute(store.open()->connection(),
                            QStringLiteral("insert into title (cid, 发票号码) values (1, '1001')"));
        TForm1 w(store.folder(), nullptr, store.serverUrl());
        w.show();
        w.FormActivate();
        QSignalSpy read(w.titleqry(), &RowSet::rowsReset);
        w.FormActivate();
        QCOMPARE(read.count(), 0);
        QCOMPARE(w.titleqry()->rowCount(), 1);
    }

    void anotherDesksSaveShowsWhileTyping() {
        TestStore store;
        {
            const auto db = store.open();
            for (int cid : {1, 2})
                SqlCommand::execute(
                    db->connection(),
                    QStringLiteral("insert into title (cid, 发票号码, 购货单位名称) "
                                   "values (%1, '100%1', '买方%1')")
                        .arg(cid));
        }
        TForm1 a(store.folder(), nullptr, store.serverUrl());
        TForm1 b(store.folder(), nullptr, store.serverUrl());
        for (TForm1* w : {&a, &b}) {
            QVERIFY2(w->connectionError().isEmpty(), qPrintable(w->connectionError()));
            w->show();
            w->FormActivate();
        }
        // Another program writes what no list on screen shows (a user, as a login may): the
        // lists are read again and nothing is said.
        if (!TestStore::onServer()) {
            QSignalSpy read(b.titleqry(), &RowSet::rowsReset);
            SqlCommand::execute(
                store.open()->connection(),
                QStringLiteral("insert into usertable (用户, 密码) values ('乙', '1')"));
            QTRY_VERIFY_WITH_TIMEOUT(read.count() > 0, ArrivalMs);
            QCOMPARE(b.statusBar()->currentMessage(), QString());
        }

        // B types a remark into its current invoice, 1002, and does not save.
        QApplication::setActiveWindow(&b);
        auto* remark = b.findChild<DbEdit*>(QStringLiteral("bz1"));
        remark->setFocus();
        typeText(QStringLiteral("乙"));
        QCOMPARE(b.titleqry()->state(), RowSet::State::Edit);

        // A saves a change of invoice 1001, then adds invoice 2003.
        a.titleqry()->moveTo(a.titleqry()->locate(QStringLiteral("发票号码"), "1001"));
        a.titleqry()->setValue(QStringLiteral("购货单位名称"), QStringLiteral("甲改"));
        a.savebtnClick();
        QTRY_VERIFY_WITH_TIMEOUT(registerShows(b, "1001", QStringLiteral("甲改")), ArrivalMs);
        QTRY_COMPARE_WITH_TIMEOUT(b.statusBar()->currentMessage(),
                                  heard(QStringLiteral("另一台电脑保存了发票 1001")), ArrivalMs);
        a.invoiceRegister()->addInvoice(QStringLiteral("2003"));
        QTRY_VERIFY_WITH_TIMEOUT(registerRow(b, "2003") >= 0, ArrivalMs);
        QTRY_COMPARE_WITH_TIMEOUT(b.statusBar()->currentMessage(),
                                  heard(QStringLiteral("另一台电脑增加了发票 2003")), ArrivalMs);

        // B's typing, its invoice and its focus are where they were; its save writes them.
        QCOMPARE(QApplication::focusWidget(), remark);
        QCOMPARE(remark->text(), QStringLiteral("乙"));
        QCOMPARE(b.titleqry()->value(QStringLiteral("发票号码")).toString(),
                 QStringLiteral("1002"));
        QCOMPARE(b.titleqry()->state(), RowSet::State::Edit);
        b.savebtnClick();
        RowSet* list = a.titleqry();
        QTRY_COMPARE_WITH_TIMEOUT(
            list->value(list->locate(QStringLiteral("发票号码"), "1002"), QStringLiteral("备注1")),
            QVariant(QStringLiteral("乙")), ArrivalMs);
    }
};

QTEST_MAIN(LiveRefreshWindowTest)
#include "LiveRefreshWindowTest.moc"
