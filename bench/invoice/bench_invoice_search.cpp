// Fills a database with many invoices, then times the register's search as typed keystroke by
// keystroke, the same LIKE query run alone by the sqlite3 shell, and sorting the list. Then the
// same typing with the list read incrementally, as the main window reads it: the time until the
// keystroke returns control, and the time until the rest has been read in the background.
#include "Database.h"
#include "InvoiceRegister.h"
#include "InvoiceSearch.h"
#include "RowSet.h"
#include "ShellTiming.h"
#include "SqlCommand.h"
#include "WriteTransaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace {

QTextStream out(stdout);

// Returns a uniformly chosen entry of `words`, so the list must not be empty. The size is cast to
// int to pick the int overload of `bounded`, which gives an index from 0 to size - 1.
QString pick(QRandomGenerator& random, const QStringList& words) {
    return words.at(random.bounded(int(words.size())));
}

// Builds the digits as text so that leading zeros are kept. For example, a count of 3 may give
// "047", and a count of 0 gives an empty string.
QString digits(QRandomGenerator& random, int count) {
    QString s;
    for (int i = 0; i < count; ++i)
        s += QChar(u'0' + random.bounded(10));
    return s;
}

// Inserts rows into title only, with cid running from 1 to `invoices`. Every row goes through one
// prepared statement inside one WriteTransaction, which is committed after the last row. No detail
// rows are written.
void fill(const QSqlDatabase& db, int invoices) {
    const QStringList cities = {"北京", "上海", "广州", "深圳", "杭州", "南京", "成都", "武汉",
                                "西安", "天津", "重庆", "苏州", "青岛", "大连", "厦门", "长沙"};
    const QStringList words = {"华", "新", "中", "东方", "金", "宏", "盛", "达", "通", "海",
                               "信", "联", "恒", "泰",   "安", "瑞", "祥", "兴", "明", "光"};
    const QStringList trades = {"贸易", "科技", "电子", "机械", "化工",
                                "建材", "食品", "纺织", "物流", "印刷"};
    const QStringList banks = {"工商银行", "建设银行", "农业银行",
                               "中国银行", "交通银行", "招商银行"};
    const QStringList people = {"王芳", "李伟", "张敏", "刘洋", "陈静", "杨磊", "赵军", "黄丽"};
    // A fixed seed gives the same sequence on every run, so row contents and search row counts can
    // be compared between runs.
    QRandomGenerator random(20081005);
    WriteTransaction transaction(db);
    QSqlQuery q(db);
    q.prepare("insert into title (cid, 发票号码, 开票日期, 中文日期, 购货单位名称, 购货单位银行, "
              "购货单位地址, 购货纳税人识别号, 收款人, 备注, 小写金额, 是否收款, 位数) "
              "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The bind values must be added in the same order as the thirteen columns in the insert,
    // because the placeholders are positional.
    for (int cid = 1; cid <= invoices; ++cid) {
        const QString city = pick(random, cities);
        const QString company =
            city + pick(random, words) + pick(random, words) + pick(random, trades) + "有限公司";
        q.addBindValue(cid);
        q.addBindValue(digits(random, 8));
        // The month is 1 + cid % 12 (1 to 12) and the day is 1 + cid % 28 (1 to 28), so every date
        // exists. For example, cid 30 gives "2009-07-03".
        q.addBindValue(QString("2009-%1-%2")
                           .arg(1 + cid % 12, 2, 10, QChar('0'))
                           .arg(1 + cid % 28, 2, 10, QChar('0')));
        // Uses the same month and day as the line above, so the two date columns of a row agree.
        q.addBindValue(QString("2009年%1月%2日")
                           .arg(1 + cid % 12, 2, 10, QChar('0'))
                           .arg(1 + cid % 28, 2, 10, QChar('0')));
        q.addBindValue(company);
        q.addBindValue(city + "分行" + pick(random, banks) + " " + digits(random, 19));
        q.addBindValue(city + "市" + pick(random, words) + "路" +
                       QString::number(random.bounded(1, 999)) + "号 0" + digits(random, 10));
        q.addBindValue(QString("91") + digits(random, 16));
        q.addBindValue(pick(random, people));
        // About one row in ten gets this remark. The others bind an invalid QVariant, which stores
        // null.
        q.addBindValue(random.bounded(10) == 0 ? QVariant(QString("加急 Urgent")) : QVariant());
        // The value drawn is 1 to 99999999, divided into units and cents. For example, 12345 is
        // written as "123.45".
        q.addBindValue(QString::number(random.bounded(1, 100000000) / 100.0, 'f', 2));
        q.addBindValue(random.bounded(2));
        q.addBindValue(random.bounded(2) ? "84位" : "108位");
        // Any failing insert ends the whole benchmark through qFatal.
        if (!q.exec())
            qFatal("fill failed");
    }
    transaction.commit();
}

// One keystroke's result: the typed text, the register's time for it, the row count it left, and
// the time to open the LIKE-only row set.
struct Timing {
    QString text;
    double ms;
    int rows;
    double likeOnlyMs;
};

// The same search opened with the LIKE test alone, without the index narrowing it first.
double likeOnlyMilliseconds(const QSqlDatabase& db, const QString& text) {
    // A separate row set is built each time, and every named parameter is bound to the same
    // pattern. Only `open()` falls inside the timed span.
    RowSet rows(db, InvoiceSearch::sqlLines().join('\n'));
    for (const QString& name : InvoiceSearch::parameterNames())
        rows.setParam(name, InvoiceSearch::pattern(text));
    QElapsedTimer clock;
    clock.start();
    rows.open();
    return clock.nsecsElapsed() / 1e6;
}

// What reading the rest of one keystroke's list in the background cost.
struct Background {
    double allReadMs = 0;      // keystroke to the last row read
    double longestSliceMs = 0; // longest the event loop was busy with one chunk
};

// Runs the event loop one pass at a time until the row set stops fetching, and times each pass.
// `allReadMs` is taken from the caller's clock, so it also counts the time the keystroke itself
// took before this call.
Background readInBackground(RowSet& rows, QElapsedTimer& sinceKeystroke) {
    Background b;
    QElapsedTimer slice;
    while (rows.isFetching()) {
        slice.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        b.longestSliceMs = std::max(b.longestSliceMs, slice.nsecsElapsed() / 1e6);
    }
    b.allReadMs = sinceKeystroke.nsecsElapsed() / 1e6;
    return b;
}

// Typing with the first rows read at open and the rest from the event loop.
void typeIncrementally(const QSqlDatabase& db, const QStringList& typed) {
    // Passed to setIncrementalFetch as the number of rows read when the list opens.
    constexpr int FirstRows = 300;
    // This row set and register are separate from main's, but they share its connection and its
    // filled data.
    RowSet titleqry(db, InvoiceSearch::initialSql());
    titleqry.setIncrementalFetch(FirstRows);
    RowSet detailqry(db, "select * from detail where cid=:cid");
    InvoiceRegister reg(db, &titleqry, &detailqry);
    reg.open();
    QElapsedTimer clock;
    clock.start();
    // The background reading of the initial open is drained first, so it does not add to the first
    // keystroke's figures.
    readInBackground(titleqry, clock);

    out << "\nincremental list (first " << FirstRows << " rows at open)\n"
        << "keystroke\trows\tcontrol back ms\tall rows read ms\tlongest chunk ms\n";
    QList<double> back, allRead, slices;
    for (const QString& text : typed) {
        // The same clock is handed to readInBackground, so "all rows read" counts from the
        // keystroke, not from the end of `lcEditChange`.
        clock.restart();
        reg.lcEditChange(text);
        const double ms = clock.nsecsElapsed() / 1e6;
        const Background b = readInBackground(titleqry, clock);
        back << ms;
        allRead << b.allReadMs;
        slices << b.longestSliceMs;
        // The row count is read after the background reading has finished, so it is the full count
        // for the keystroke.
        out << (text.isEmpty() ? "(empty)" : text) << '\t' << titleqry.rowCount() << '\t'
            << QString::number(ms, 'f', 1) << '\t' << QString::number(b.allReadMs, 'f', 1) << '\t'
            << QString::number(b.longestSliceMs, 'f', 1) << '\n';
    }
    out << "control back per keystroke: " << medianAndWorst(back) << '\n'
        << "all rows read in the background: " << medianAndWorst(allRead) << '\n'
        << "longest chunk between keystrokes: " << medianAndWorst(slices) << '\n';
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A non-numeric first argument gives 0 from toInt, and so an empty table.
    const int invoices = argc > 1 ? QString(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    // A folder given as second argument keeps the filled file for a look with sqlite3.
    const QString folder = argc > 2 ? QString(argv[2]) : dir.path();
    // The database file is made in `folder`, which is either the temporary directory (removed at
    // exit) or the folder the user gave.
    Database database(folder);
    const QSqlDatabase db = database.connection();

    QElapsedTimer clock;
    clock.start();
    fill(db, invoices);
    out << "invoices: " << invoices << ", filled in " << clock.elapsed() << " ms\n";

    RowSet titleqry(db, InvoiceSearch::initialSql());
    RowSet detailqry(db, "select * from detail where cid=:cid");
    InvoiceRegister reg(db, &titleqry, &detailqry);
    clock.restart();
    reg.open();
    // `elapsed()` gives whole milliseconds here, while the keystroke timings use `nsecsElapsed` to
    // get tenths.
    out << "initial list: " << clock.elapsed() << " ms, " << titleqry.rowCount() << " rows\n";

    // Typing a buyer name, correcting it, then an invoice number fragment and a Latin word.
    const QStringList typed = {"北京", "北京华", "北京华新", "北京华", "北京",    "北", "",
                               "1",    "12",     "123",      "1234",   "12345",   "u",  "ur",
                               "urg",  "urge",   "%",        "a_b",    "有限公司"};
    QList<Timing> timings;
    QList<double> all;
    // Keystrokes run in order on the same register, so each one starts from the state the previous
    // one left. For example, the second "北京华" is a deletion from "北京华新".
    for (const QString& text : typed) {
        clock.restart();
        reg.lcEditChange(text);
        const double ms = clock.nsecsElapsed() / 1e6;
        // The LIKE-only timing is run after `ms` is read, so it is outside the register's figure.
        timings << Timing{text, ms, titleqry.rowCount(), likeOnlyMilliseconds(db, text)};
        all << ms;
    }
    out << "\nkeystroke\trows\tregister ms\tLIKE alone, row set ms\tLIKE alone, sqlite3 shell ms\n";
    // Each printed row starts its own sqlite3 process on the filled file. A -1 in the last column
    // means the shell reported no time.
    for (const Timing& t : timings)
        out << (t.text.isEmpty() ? "(empty)" : t.text) << '\t' << t.rows << '\t'
            << QString::number(t.ms, 'f', 1) << '\t' << QString::number(t.likeOnlyMs, 'f', 1)
            << '\t'
            << QString::number(shellMilliseconds(database.filePath(), literalSearchSql(t.text)),
                               'f', 1)
            << '\n';
    // With the 19 keystrokes, `median` sorts and takes index 9, which is the middle value.
    out << "search per keystroke: median " << QString::number(median(all), 'f', 1) << " ms, worst "
        << QString::number(*std::max_element(all.begin(), all.end()), 'f', 1) << " ms\n";

    // The sort timings start from a fresh open of the register, not from the list the last
    // keystroke left.
    reg.open();
    clock.restart();
    reg.DBGridEh2TitleBtnClick("购货单位名称");
    out << "\nsort " << titleqry.rowCount() << " rows by 购货单位名称 (pinyin): " << clock.elapsed()
        << " ms\n";
    clock.restart();
    // A second click on the same title is reported as the descending sort.
    reg.DBGridEh2TitleBtnClick("购货单位名称");
    out << "sort descending: " << clock.elapsed() << " ms\n";
    clock.restart();
    reg.DBGridEh2TitleBtnClick("开票日期");
    out << "sort by 开票日期: " << clock.elapsed() << " ms\n";

    // Repeats the same keystrokes with incremental reading, on the same database file.
    typeIncrementally(db, typed);
    return 0;
}
