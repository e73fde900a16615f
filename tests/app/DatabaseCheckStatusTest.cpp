#include "DatabaseCheckStatus.h"
#include "Database.h"
#include "MessageRecorder.h"
#include "SqlCommand.h"

#include <QTemporaryDir>
#include <QTest>

// After a run that ended without closing the file, the window checks it in the background and
// offers to mend what the data can mend from itself: here a header whose totals its lines never
// reached, as a crash between the two left it in files of earlier versions.
class DatabaseCheckStatusTest : public QObject {
    Q_OBJECT
private slots:
    void offersToMendTotals_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("figures");
        QTest::newRow("yes") << int(QMessageBox::Yes) << "117";
        QTest::newRow("no") << int(QMessageBox::No) << "";
    }
    void offersToMendTotals() {
        QFETCH(int, answer);
        QFETCH(QString, figures);
        QTemporaryDir dir;
        {
            Database earlier(dir.path());
            const QSqlDatabase c = earlier.connection();
            SqlCommand::run(c,
                            QStringLiteral("INSERT INTO title (cid, 发票号码) VALUES (1, '001')"));
            SqlCommand::run(c, QStringLiteral("INSERT INTO detail (cid, 金额, 税额) "
                                              "VALUES (1, '100', '17')"));
            // The mark of a run that never closed.
            SqlCommand::run(c, QStringLiteral("INSERT INTO open_session (opened) VALUES ('x')"));
        }
        Database db(dir.path());
        QVERIFY(db.endedUncleanly());
        MessageRecorder boxes{QMessageBox::StandardButton(answer)};
        DatabaseCheckStatus status(&db);
        status.start();
        QTRY_VERIFY_WITH_TIMEOUT(!status.isChecking(), 20000);
        QVERIFY2(boxes.texts().value(0).contains(QStringLiteral("合计金额与明细不符")),
                 qPrintable(boxes.texts().join(u'\n')));
        QSqlQuery q =
            SqlCommand::run(db.connection(), QStringLiteral("SELECT 小写金额 FROM title"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), figures);
        QCOMPARE(boxes.texts().size(), answer == QMessageBox::Yes ? 2 : 1);
    }
};

QTEST_MAIN(DatabaseCheckStatusTest)
#include "DatabaseCheckStatusTest.moc"
