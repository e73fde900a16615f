/*
 * Checks InvoiceEditor, which answers column changes on the detail RowSet by assigning dependent
 * columns and keeps the header's totals in step with written lines. Each test builds rows through
 * InvoiceFixture, opens titleqry and detailqry, attaches an editor, then drives the row sets or
 * the editor's handlers directly. The assertions cover the order of assignments seen through
 * columnChanged, rounded money results, the totalsChanged signal, stored header columns, date
 * entry, and refusal of an overflowing change.
 */
#include "InvoiceEditor.h"
#include "DbError.h"
#include "InvoiceFixture.h"

#include <QSignalSpy>
#include <QTest>

namespace {
const QString Quantity = QStringLiteral("数量");
const QString Price = QStringLiteral("单价");
const QString Amount = QStringLiteral("金额");
const QString Rate = QStringLiteral("税率");
const QString Tax = QStringLiteral("税额");
// In these cases 其它4 holds a tax-inclusive unit price; typing it derives 单价 by dividing out the
// rate.
const QString Inclusive = QStringLiteral("其它4");

QVariant money(qint64 fen) {
    return QVariant::fromValue(Currency::fromFen(fen));
}

// Every line gets a fixed goods name; a null argument leaves that column unset rather than storing
// a null.
QVariantHash lineValues(QVariant quantity, QVariant price, QVariant rate, QVariant inclusive) {
    QVariantHash v{{QStringLiteral("货物应税名称"), QStringLiteral("货物")}};
    const QList<std::pair<QString, QVariant>> given = {
        {Quantity, quantity}, {Price, price}, {Rate, rate}, {Inclusive, inclusive}};
    for (const auto& [column, value] : given)
        if (!value.isNull())
            v.insert(column, value);
    return v;
}
} // namespace

class InvoiceEditorTest : public QObject {
    Q_OBJECT
private slots:
    void chains_data();
    void chains();
    void totalsCountLinesAsSaved();
    void totalsOfEmptyInvoice();
    void totalsUseEveryLine();
    void headerCarriesTotalsOfWrittenLines_data();
    void headerCarriesTotalsOfWrittenLines();
    void everyLineWriteStoresTheTotals_data();
    void everyLineWriteStoresTheTotals();
    void pickedDateWritesBothColumns();
    void refusedChangeLeavesLineAsItWas_data();
    void refusedChangeLeavesLineAsItWas();
};

void InvoiceEditorTest::chains_data() {
    QTest::addColumn<bool>("taxInclusiveInvoice");
    QTest::addColumn<QVariantHash>("line");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("assigned");
    QTest::addColumn<double>("price");
    QTest::addColumn<QVariant>("amount");
    QTest::addColumn<QVariant>("tax");

    // The expected order lists every column the chain assigns, starting with the one typed. A null
    // expected amount means 金额 is never assigned.
    const QVariant none;
    // 3 × 0.333 = 0.999 rounds to 1.00 (100 fen), and 17% of that gives 0.17.
    QTest::newRow("数量 3 x 0.333 at 17")
        << false << lineValues(none, 0.333, 17.0, none) << Quantity << QVariant(3.0)
        << QStringList{Quantity, Amount, Tax} << 0.333 << money(100) << money(17);
    // 1 × 0.125 lies exactly halfway and rounds to the even 0.12; with no rate the tax is 0.
    QTest::newRow("单价 tie to even, no rate")
        << false << lineValues(1.0, none, none, none) << Price << QVariant(0.125)
        << QStringList{Price, Amount, Tax} << 0.125 << money(12) << money(0);
    // 117 / 1.17 gives 单价 100; quantity 2 makes 金额 200.00, and 17% of that is 34.00.
    QTest::newRow("其它4 117 at 17")
        << false << lineValues(2.0, none, 17.0, none) << Inclusive << QVariant(117.0)
        << QStringList{Inclusive, Price, Amount, Tax} << 100.0 << money(20000) << money(3400);
    // With no rate, 单价 still comes out as 10 / 1.17 = 8.5470085 and 金额 as 8.55, while 税额 stays 0.
    QTest::newRow("其它4 10 without rate")
        << false << lineValues(1.0, none, none, none) << Inclusive << QVariant(10.0)
        << QStringList{Inclusive, Price, Amount, Tax} << 8.5470085 << money(855) << money(0);
    // On a tax-inclusive invoice the line's own rate of 13 divides instead: 113 / 1.13 = 100.
    QTest::newRow("其它4 at the line's own rate 13")
        << true << lineValues(1.0, none, 13.0, none) << Inclusive << QVariant(113.0)
        << QStringList{Inclusive, Price, Amount, Tax} << 100.0 << money(10000) << money(1300);
    // Typing 金额 directly assigns only 税额 after it, and 单价 stays 0.
    QTest::newRow("金额 typed on an empty line")
        << false << lineValues(none, none, 17.0, none) << Amount << money(500)
        << QStringList{Amount, Tax} << 0.0 << money(500) << money(0);
    QTest::newRow("税额 typed changes nothing else")
        << false << lineValues(1.0, 10.0, 17.0, none) << Tax << money(99) << QStringList{Tax}
        << 10.0 << QVariant() << money(99);
    // On a plain invoice a new rate recomputes only the tax: 2 × 100 = 200 at 13% is 26.00, and
    // 其它4 is not used.
    QTest::newRow("税率 on a plain invoice")
        << false << lineValues(2.0, 100.0, none, 117.0) << Rate << QVariant(13.0)
        << QStringList{Rate, Tax} << 100.0 << QVariant() << money(2600);
    // On a tax-inclusive invoice the stored 其它4 of 113 is divided by the new 1.13, giving 单价 100,
    // 金额 100.00 and 税额 13.00.
    QTest::newRow("税率 on a tax-inclusive invoice re-derives 单价")
        << true << lineValues(1.0, 96.5811966, 17.0, 113.0) << Rate << QVariant(13.0)
        << QStringList{Rate, Price, Amount, Tax} << 100.0 << money(10000) << money(1300);
    // With no 其它4 to start from, 单价 is kept and only 税额 follows the rate: 100 at 13% is 13.00.
    QTest::newRow("税率 on a tax-inclusive invoice without 其它4")
        << true << lineValues(1.0, 100.0, none, none) << Rate << QVariant(13.0)
        << QStringList{Rate, Tax} << 100.0 << QVariant() << money(1300);
}

void InvoiceEditorTest::chains() {
    QFETCH(bool, taxInclusiveInvoice);
    QFETCH(QVariantHash, line);
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QStringList, assigned);
    QFETCH(double, price);
    QFETCH(QVariant, amount);
    QFETCH(QVariant, tax);

    InvoiceFixture f;
    f.addHeader(1, {{QStringLiteral("含税单价"), taxInclusiveInvoice}});
    f.addLine(1, line);
    f.titleqry->open();
    f.detailqry->open();
    // Connected before the editor, so assignments are recorded in the order they are made.
    QSignalSpy changes(f.detailqry.get(), &RowSet::columnChanged);
    InvoiceEditor editor(f.titleqry.get(), f.detailqry.get());

    // Only one value is typed; every other assignment recorded comes from the editor's handlers.
    f.detailqry->setValue(column, value);

    QStringList order;
    for (const QList<QVariant>& args : changes)
        order << args.at(0).toString();
    QCOMPARE(order, assigned);
    QCOMPARE(f.detailqry->value(Price).toDouble(), price);
    QCOMPARE(f.detailqry->value(Amount).value<Currency>(), amount.value<Currency>());
    QCOMPARE(f.detailqry->value(Tax).value<Currency>(), tax.value<Currency>());
    QVERIFY(f.detailqry->isEditing()); // the handlers never post
}

void InvoiceEditorTest::totalsCountLinesAsSaved() {
    InvoiceFixture f;
    f.addHeader(1);
    f.addLine(
        1, {{Quantity, 3.0}, {Price, 0.333}, {Rate, 17.0}, {Amount, money(100)}, {Tax, money(17)}});
    f.addLine(
        1, {{Quantity, 1.0}, {Price, 2.0}, {Rate, 17.0}, {Amount, money(200)}, {Tax, money(34)}});
    f.titleqry->open();
    f.detailqry->open();
    InvoiceEditor editor(f.titleqry.get(), f.detailqry.get());
    QSignalSpy totals(&editor, &InvoiceEditor::totalsChanged);
    // Called directly to get a first totals signal, whose arguments are capitals then figures:
    // 1.00 + 0.17 + 2.00 + 0.34 = 3.51.
    editor.detaildstDataChange();
    QCOMPARE(totals.last().at(1).toString(), QStringLiteral("3.51"));
    QCOMPARE(totals.last().at(0).toString(), QStringLiteral("叁圆伍角壹分"));

    // While the first line is edited it still counts with its saved values.
    f.detailqry->first();
    // 6 × 0.333 = 1.998 gives the row 金额 2.00 at once. The totals still use the saved quantity of
    // 3, so they stay 3.51 and the footer quantity is 3 + 1 = 4.
    f.detailqry->setValue(Quantity, 6.0);
    QCOMPARE(f.detailqry->value(Amount).value<Currency>(), Currency::fromFen(200));
    QCOMPARE(totals.last().at(1).toString(), QStringLiteral("3.51"));
    QCOMPARE(editor.footerSums().quantity, 4.0);

    // Moving to another line posts it; the totals catch up.
    f.detailqry->next();
    // Both lines now count as 2.00 + 0.34, making 4.68; the quantity is 6 + 1 = 7, and the first
    // line's stored 金额 reads back as 2.
    QCOMPARE(totals.last().at(1).toString(), QStringLiteral("4.68"));
    QCOMPARE(editor.footerSums().quantity, 7.0);
    QCOMPARE(editor.footerSums().amount, Currency::fromFen(400));
    QCOMPARE(editor.footerSums().tax, Currency::fromFen(68));
    QCOMPARE(f.column(QStringLiteral("detail"), Amount).first().toString(), QStringLiteral("2"));
}

void InvoiceEditorTest::totalsOfEmptyInvoice() {
    InvoiceFixture f;
    f.addHeader(1);
    f.titleqry->open();
    f.detailqry->open();
    InvoiceEditor editor(f.titleqry.get(), f.detailqry.get());
    QSignalSpy totals(&editor, &InvoiceEditor::totalsChanged);
    // A reload with no lines still emits totals: zero prints as 零圆整 and 0.00.
    f.detailqry->reload();
    QVERIFY(!totals.isEmpty());
    QCOMPARE(totals.last().at(0).toString(), QStringLiteral("零圆整"));
    QCOMPARE(totals.last().at(1).toString(), QStringLiteral("0.00"));
}

void InvoiceEditorTest::totalsUseEveryLine() {
    InvoiceFixture f;
    f.addHeader(1);
    f.addHeader(2);
    for (int i = 0; i < 10; ++i)
        f.addLine(1, {{Amount, money(100)}, {Tax, money(17)}});
    f.addLine(2, {{Amount, money(99900)}}); // another invoice's line never counts
    f.titleqry->open();
    f.titleqry->last(); // cid 1
    f.detailqry->open();
    InvoiceEditor editor(f.titleqry.get(), f.detailqry.get());
    editor.detaildstDataChange();
    // Ten lines of 1.00 + 0.17 make 11.70, and cid 2's 999.00 is left out.
    QCOMPARE(editor.totals().figures, QStringLiteral("11.70"));
    QCOMPARE(editor.totals().capitals, QStringLiteral("壹拾壹圆柒角整"));
}

void InvoiceEditorTest::headerCarriesTotalsOfWrittenLines_data() {
    QTest::addColumn<bool>("headerFirst");
    QTest::newRow("header saved first") << true;
    QTest::newRow("lines saved first") << false;
}

// Whatever order the saves run in, the header written holds the totals of the lines written.
void InvoiceEditorTest::headerCarriesTotalsOfWrittenLines() {
    QFETCH(bool, headerFirst);
    InvoiceFixture f;
    f.addHeader(1, {{QStringLiteral("小写金额"), money(117)},
                    {QStringLiteral("大写金额"), QStringLiteral("壹圆壹角柒分")}});
    f.addLine(
        1, {{Quantity, 1.0}, {Price, 1.0}, {Rate, 17.0}, {Amount, money(100)}, {Tax, money(17)}});
    f.titleqry->open();
    f.detailqry->open();
    InvoiceEditor editor(f.titleqry.get(), f.detailqry.get());
    // The totals must move from the stored 1.17 to 1.33 + 0.23 = 1.56, whichever of the two saves
    // runs first.
    f.detailqry->setValue(Price, 2.0 / 1.5); // 金额 1.33, 税额 0.23
    if (headerFirst) {
        // Putting the header into edit first makes its save run before any line is written.
        f.titleqry->edit();
        f.titleqry->saveAll();
        f.detailqry->saveAll();
    } else {
        f.detailqry->saveAll();
        f.titleqry->saveAll();
    }
    QCOMPARE(f.column(QStringLiteral("title"), QStringLiteral("小写金额")).first().toString(),
             QStringLiteral("1.56"));
    QCOMPARE(f.column(QStringLiteral("title"), QStringLiteral("大写金额")).first().toString(),
             QStringLiteral("壹圆伍角陆分"));
    // Both orders must leave the header in Browse, with nothing pending.
    QCOMPARE(f.titleqry->state(), RowSet::State::Browse);
}

void InvoiceEditorTest::everyLineWriteStoresTheTotals_data() {
    QTest::addColumn<QString>("write");
    QTest::addColumn<QString>("figures");
    QTest::addColumn<QString>("capitals");
    // Quantity 3 at a price of 1.00 gives 3.00 + 0.51 = 3.51.
    QTest::newRow("line changed") << "change"
                                  << "3.51"
                                  << "叁圆伍角壹分";
    // The new line's 2.00 + 0.34 added to the existing 1.17 also gives 3.51.
    QTest::newRow("line added") << "add"
                                << "3.51"
                                << "叁圆伍角壹分";
    // Deleting the only line leaves 0.00.
    QTest::newRow("line deleted") << "delete"
                                  << "0.00"
                                  << "零圆整";
}

// The header in the database holds its lines' totals right after each line is written, with no
// save of the header: a crash after the line cannot leave the old totals. The header on screen
// shows them as stored, so its next save is not taken for another desk's change.
void InvoiceEditorTest::everyLineWriteStoresTheTotals() {
    QFETCH(QString, write);
    QFETCH(QString, figures);
    QFETCH(QString, capitals);
    InvoiceFixture f;
    f.addHeader(1, {{QStringLiteral("小写金额"), money(117)},
                    {QStringLiteral("大写金额"), QStringLiteral("壹圆壹角柒分")}});
    f.addLine(
        1, {{Quantity, 1.0}, {Price, 1.0}, {Rate, 17.0}, {Amount, money(100)}, {Tax, money(17)}});
    f.titleqry->open();
    f.detailqry->open();
    InvoiceEditor editor(f.titleqry.get(), f.detailqry.get());
    if (write == u"change") {
        f.detailqry->setValue(Quantity, 3.0);
        f.detailqry->post();
    } else if (write == u"add") {
        f.detailqry->append();
        f.detailqry->setValue(QStringLiteral("货物应税名称"), QStringLiteral("又一件"));
        f.detailqry->setValue(Quantity, 2.0);
        f.detailqry->setValue(Price, 1.0);
        f.detailqry->setValue(Rate, 17.0);
        f.detailqry->post();
    } else {
        f.detailqry->deleteCurrent();
    }
    // Both sides go through Currency::parse, so only the amount must match, not its stored text
    // form.
    QCOMPARE(Currency::parse(
                 f.column(QStringLiteral("title"), QStringLiteral("小写金额")).first().toString()),
             Currency::parse(figures));
    QCOMPARE(f.column(QStringLiteral("title"), QStringLiteral("大写金额")).first().toString(),
             capitals);
    QCOMPARE(f.titleqry->state(), RowSet::State::Browse);
    // The header row already shows the stored capitals without having been saved.
    QCOMPARE(f.titleqry->value(QStringLiteral("大写金额")).toString(), capitals);
    f.titleqry->setValue(QStringLiteral("备注1"), QStringLiteral("后来的修改"));
    f.titleqry->post(); // not refused
    QCOMPARE(f.column(QStringLiteral("title"), QStringLiteral("备注1")).first().toString(),
             QStringLiteral("后来的修改"));
}

void InvoiceEditorTest::pickedDateWritesBothColumns() {
    InvoiceFixture f;
    f.addHeader(1, {{QStringLiteral("开票日期"), QDate(2001, 1, 1)}});
    f.titleqry->open();
    f.detailqry->open();
    InvoiceEditor editor(f.titleqry.get(), f.detailqry.get());
    // kpEnter puts the header into Edit; kpChange then sets 开票日期, and 中文日期 as the yyyy年MM月dd日
    // form.
    editor.kpEnter();
    QCOMPARE(f.titleqry->state(), RowSet::State::Edit);
    editor.kpChange(QDate(2008, 9, 5));
    f.titleqry->post();
    QCOMPARE(f.column(QStringLiteral("title"), QStringLiteral("中文日期")),
             (QVariantList{QStringLiteral("2008年09月05日")}));
    QCOMPARE(f.titleqry->value(QStringLiteral("开票日期")).toDate(), QDate(2008, 9, 5));
}

void InvoiceEditorTest::refusedChangeLeavesLineAsItWas_data() {
    QTest::addColumn<bool>("editing");
    QTest::newRow("line at rest") << false;
    QTest::newRow("line being edited") << true;
}

// An amount beyond what can be computed is refused; neither the value nor anything its chain
// assigned stays in the line, so posting it stores the line as it was.
void InvoiceEditorTest::refusedChangeLeavesLineAsItWas() {
    QFETCH(bool, editing);
    InvoiceFixture f;
    f.addHeader(1);
    // 99999999 × 2 = 199999998.00 is stored; a price of 99999999 would make 金额 close to 1e16.
    f.addLine(1, {{Quantity, 99999999.0}, {Price, 2.0}, {Amount, money(19999999800)}});
    f.titleqry->open();
    f.detailqry->open();
    InvoiceEditor editor(f.titleqry.get(), f.detailqry.get());
    if (editing)
        f.detailqry->setValue(Rate, 17.0);
    QVERIFY_THROWS_EXCEPTION(DbError, f.detailqry->setValue(Price, 99999999.0));
    QCOMPARE(f.detailqry->value(Price).toDouble(), 2.0);
    QCOMPARE(f.detailqry->value(Amount), money(19999999800));
    QCOMPARE(f.detailqry->isEditing(), editing);
    // Saving afterwards must write the pre-refusal 单价 2 and 金额 199999998.
    f.detailqry->saveAll();
    QCOMPARE(f.column(QStringLiteral("detail"), Price), (QVariantList{2.0}));
    QCOMPARE(f.column(QStringLiteral("detail"), Amount).first().toString(),
             QStringLiteral("199999998"));
}

QTEST_MAIN(InvoiceEditorTest)
#include "InvoiceEditorTest.moc"
