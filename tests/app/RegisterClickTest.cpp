/*
 * Seeds three invoices with one line each and opens the main window on its second page. Each case
 * then clicks a grid cell and checks two things: the clicked invoice became current, and its lines
 * were opened exactly once, counted by stateChanged signals entering Browse. The data rows cover a
 * different invoice in another column, a different invoice in the same column, and the invoice
 * that is already current. For that last one the line is changed through a separate connection
 * after the window loaded, so only a fresh read can show it.
 */
#include "../WindowControls.h"
#include "DataGrid.h"
#include "RowSet.h"
#include "SqlCommand.h"
#include "TForm1.h"
#include "TestStore.h"

#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

// A click in the register shows the clicked invoice's lines as stored, reading them once.
class RegisterClickTest : public QObject {
    Q_OBJECT

private slots:
    void clickReadsTheLinesOnce_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("line");
        // Rows newest first: 1003, 1002, 1001.
        QTest::newRow("another invoice, another column") << 2 << 3 << QStringLiteral("货物1");
        QTest::newRow("another invoice, same column") << 1 << 0 << QStringLiteral("货物2");
        QTest::newRow("the current invoice") << 0 << 2 << QStringLiteral("另一台电脑改的");
    }
    void clickReadsTheLinesOnce() {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, line);
        TestStore store;
        {
            // This connection is closed at the end of the braces, before the window opens the
            // store.
            const auto db = store.open();
            for (int cid : {1, 2, 3}) {
                SqlCommand::execute(
                    db->connection(),
                    QStringLiteral("insert into title (cid, 发票号码) values (%1, '100%1')")
                        .arg(cid));
                SqlCommand::execute(db->connection(),
                                    QStringLiteral("insert into detail (cid, 货物应税名称) "
                                                   "values (%1, '货物%1')")
                                        .arg(cid));
            }
        }
        // The window is given the store's folder and server URL.
        TForm1 w(store.folder(), nullptr, store.serverUrl());
        QVERIFY2(w.connectionError().isEmpty(), qPrintable(w.connectionError()));
        w.show();
        w.FormActivate();
        // Switches to the second page so that the grid being clicked is shown.
        child<QTabWidget>(&w, "PageControl1")->setCurrentIndex(1);
        QTableView* view = w.DBGridEh2()->view();
        // Waiting until the window is exposed gives the view real geometry, so visualRect maps the
        // cell to true click coordinates.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Another desk's change to the current invoice's line shows when it is clicked.
        SqlCommand::execute(store.open()->connection(),
                            QStringLiteral("update detail set 货物应税名称 = '另一台电脑改的' "
                                           "where cid = 3"));

        // The spy starts after all setup, so it counts only the reads the click causes.
        QSignalSpy reads(w.detailqry(), &RowSet::stateChanged);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, column)).center());
        // 50 ms lets queued events run, so a second, deferred read would also be counted.
        QTest::qWait(50); // whatever the click left queued runs

        QCOMPARE(w.titleqry()->currentRow(), row);
        QCOMPARE(w.detailqry()->value(QStringLiteral("货物应税名称")).toString(), line);
        int opened = 0;
        // The first argument of each emission is the new state; only entries into Browse count as
        // opening the lines.
        for (const QList<QVariant>& signal : reads)
            opened += signal.at(0).value<RowSet::State>() == RowSet::State::Browse;
        QCOMPARE(opened, 1);
    }
};

QTEST_MAIN(RegisterClickTest)
#include "RegisterClickTest.moc"
