// The child of the crash test: writes invoices, edits, copies, removals, imports of buyers and
// sellers and layout saves through the program's own store, import and layout code as fast as it
// can, and reports every commit on standard output the moment it returns. The driver kills it at a
// random moment and checks what survived.
//
// Reports, one per line:
//   add CID LINES      a new invoice with its lines is committed
//   grow CID LINES     an invoice has been saved with one more line
//   edit CID           the lines of an invoice have been changed one by one, each written
//                      as the line grid writes it, and the header saved after them
//   removing CID       about to remove CID and its lines (the removal may or may not commit)
//   layout GEN         the layout file holds generation GEN
//   import ID COUNT    import ID has added its COUNT parties (named by CrashProtocol::partyName)
//
// Every header carries the number of its lines in 备注, so the driver can check invoices whose
// commit was not reported yet when the kill came.

#include "CrashProtocol.h"
#include "Database.h"
#include "DefaultLayouts.h"
#include "ImportKind.h"
#include "InvoiceEditor.h"
#include "InvoiceWriter.h"
#include "MasterDataImport.h"
#include "ReportLayout.h"
#include "RowSet.h"
#include "SqlCommand.h"
#include "StoreLocation.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <cstdio>

namespace {

void report(const QByteArray& line) {
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void setLineCount(const QSqlDatabase& db, qint64 cid, int lines) {
    SqlCommand::execute(
        db, QStringLiteral("update title set 备注 = :n where cid = :cid"),
        {{QStringLiteral("n"), QString::number(lines)}, {QStringLiteral("cid"), cid}});
}

// One invoice held the way the main window holds it: its header row, its lines mastered by the
// header, and the editor that computes amounts, taxes and totals.
struct Desk {
    Desk(const QSqlDatabase& db, qint64 cid)
        : header(db, QStringLiteral("select * from title where cid = :cid")),
          lines(db, QStringLiteral("select * from detail where cid=:cid")),
          editor(&header, &lines) {
        header.setParam(QStringLiteral("cid"), cid);
        lines.setMaster(&header, QStringLiteral("cid"), QStringLiteral("cid"),
                        QStringLiteral("cid"));
        header.open();
        lines.open();
    }
    RowSet header;
    RowSet lines;
    InvoiceEditor editor;
};

// Appends lines the way the line grid does, each written by itself.
void appendLines(const QSqlDatabase& db, qint64 cid, int first, int count) {
    Desk desk(db, cid);
    for (int i = first; i < first + count; ++i) {
        desk.lines.append();
        desk.lines.setValue(QStringLiteral("货物应税名称"), CrashProtocol::lineName(cid, i));
        desk.lines.setValue(QStringLiteral("数量"), double(i + 1));
        desk.lines.setValue(QStringLiteral("单价"), 12.5);
        desk.lines.setValue(QStringLiteral("税率"), 17.0);
        desk.lines.post();
    }
}

int lineCount(const QSqlDatabase& db, qint64 cid) {
    QSqlQuery q =
        SqlCommand::run(db, QStringLiteral("select count(*) from detail where cid = ?"), {cid});
    return q.next() ? q.value(0).toInt() : 0;
}

// A random invoice present in the file, or 0 when there is none.
qint64 someInvoice(const QSqlDatabase& db) {
    QSqlQuery q =
        SqlCommand::run(db, QStringLiteral("select cid from title order by random() limit 1"));
    return q.next() ? q.value(0).toLongLong() : 0;
}

class Writer {
public:
    Writer(const QString& folder, const QString& serverUrl)
        : folder_(folder), db_(StoreLocation::choose(folder, serverUrl)),
          invoices_(db_.connection()) {
        DefaultLayouts::ensure(folder);
        layoutPath_ = QDir(folder).filePath(QStringLiteral("p108.fr3"));
        layout_.LoadFromFile(layoutPath_);
        generation_ = CrashProtocol::generation(layout_);
    }

    void step() {
        const int choice = int(rng_.bounded(100));
        if (choice < 40)
            add();
        else if (choice < 55)
            grow();
        else if (choice < 70)
            edit();
        else if (choice < 80)
            copy();
        else if (choice < 86)
            remove();
        else if (choice < 93)
            importParties();
        else
            saveLayout();
    }

private:
    void add() {
        const int count = int(rng_.bounded(1, 9));
        qint64 cid = 0;
        db_.writeTransaction([&] {
            cid = invoices_.addHeader(QStringLiteral("1234"), QDate(2026, 12, 12));
            appendLines(db_.connection(), cid, 0, count);
            setLineCount(db_.connection(), cid, count);
        });
        report("add " + QByteArray::number(cid) + ' ' + QByteArray::number(count));
    }

    void grow() {
        const qint64 cid = someInvoice(db_.connection());
        if (cid == 0)
            return;
        int count = 0;
        db_.writeTransaction([&] {
            count = lineCount(db_.connection(), cid);
            appendLines(db_.connection(), cid, count, 1);
            setLineCount(db_.connection(), cid, ++count);
        });
        report("grow " + QByteArray::number(cid) + ' ' + QByteArray::number(count));
    }

    // Changes the quantity of every line as a user types it, the cursor moving down the grid,
    // then saves the invoice: no transaction around it all.
    void edit() {
        const qint64 cid = someInvoice(db_.connection());
        if (cid == 0)
            return;
        Desk desk(db_.connection(), cid);
        for (int row = 0; row < desk.lines.rowCount(); ++row) {
            desk.lines.moveTo(row);
            desk.lines.setValue(QStringLiteral("数量"), double(rng_.bounded(1, 1000)));
        }
        desk.lines.saveAll();
        desk.header.saveAll();
        report("edit " + QByteArray::number(cid));
    }

    void copy() {
        const qint64 cid = someInvoice(db_.connection());
        if (cid == 0)
            return;
        int count = 0;
        qint64 newCid = 0;
        db_.writeTransaction([&] {
            count = lineCount(db_.connection(), cid);
            newCid = invoices_.copy(cid, QStringLiteral("5678"), QDate(2026, 12, 12));
        });
        report("add " + QByteArray::number(newCid) + ' ' + QByteArray::number(count));
    }

    void remove() {
        const qint64 cid = someInvoice(db_.connection());
        if (cid == 0)
            return;
        report("removing " + QByteArray::number(cid));
        invoices_.remove(cid);
    }

    // A workbook of new parties imported as the import window and command do it.
    void importParties() {
        const qint64 id = qint64(rng_.bounded(Q_UINT64_C(1) << 40)) + 1;
        const int count = int(rng_.bounded(1, 41));
        QByteArray csv = "单位名称,纳税人识别号,地址电话,开户行及帐号\n";
        for (int i = 0; i < count; ++i)
            csv += CrashProtocol::partyName(id, count, i).toUtf8() + ",91110000" +
                   QByteArray::number(i) + ",北京 010-1,工行 6222\n";
        const QString path = QDir(folder_).filePath(QStringLiteral("导入.csv"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.flush())
            qFatal("cannot write %s", qPrintable(path));
        file.close();
        const bool buyers = rng_.bounded(2) == 0;
        MasterDataImport import(db_.connection(),
                                buyers ? ImportKind::buyers() : ImportKind::sellers());
        const MasterDataImport::Outcome outcome = import.runFile(path);
        if (outcome.added != count)
            qFatal("import %lld added %d of %d", id, outcome.added, count);
        report("import " + QByteArray::number(id) + ' ' + QByteArray::number(count));
    }

    void saveLayout() {
        CrashProtocol::setGeneration(layout_, ++generation_);
        layout_.SaveToFile(layoutPath_);
        report("layout " + QByteArray::number(generation_));
    }

    QString folder_;
    Database db_;
    InvoiceWriter invoices_;
    QString layoutPath_;
    ReportLayout layout_;
    qint64 generation_ = 0;
    QRandomGenerator rng_{QRandomGenerator::securelySeeded()};
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fputs("usage: crash_writer FOLDER [SERVER-URL]\n", stderr);
        return 2;
    }
    Writer writer(QString::fromLocal8Bit(argv[1]),
                  argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString());
    for (;;)
        writer.step();
}
