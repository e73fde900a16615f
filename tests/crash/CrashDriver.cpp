// Kills the crash writer at random moments and checks after every kill that the database is
// sound and holds everything the writer reported as committed, that each import of parties is
// there whole or not at all, that every header keeps the totals of its lines, and that the
// layout file is whole. With --server, the data lives in a database of its own on the server
// FAPIAO_TEST_PG names. Usage: crash_driver [--kills N]
// [--max-delay MS] [--folder DIR] [--writer PATH]

#include "CrashProtocol.h"
#include "Database.h"
#include "DbError.h"
#include "HeaderTotals.h"
#include "ReportLayout.h"
#include "SqlCommand.h"
#include "StoreLocation.h"
#include "TestStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

namespace {

// What the writer has reported so far, over all its runs.
struct Reported {
    // minimumLines holds invoices whose lines must still be there; imports maps an import to the
    // number of parties it added.
    QMap<qint64, int> minimumLines; // invoice -> lines it had at least when last reported
    QMap<qint64, int> imports;      // import -> parties it added
    qint64 layoutGeneration = 0;
    int commits = 0;

    // Each report is one line of space-separated words: add or grow with an invoice and its line
    // count, removing with an invoice, import with an id and its party count, or layout with a
    // generation. For example, "grow 7 5" sets invoice 7's minimum to 5 lines and adds one commit.
    // Missing words read as 0 and unknown first words are ignored.
    void take(const QByteArray& line) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        const QByteArray& what = words.value(0);
        const qint64 id = words.value(1).toLongLong();
        if (what == "add" || what == "grow") {
            minimumLines[id] = words.value(2).toInt();
            ++commits;
        } else if (what == "removing") {
            // Once removal of an invoice has begun, it is no longer required to survive, so it is
            // dropped from the expectations.
            minimumLines.remove(id);
        } else if (what == "import") {
            imports[id] = words.value(2).toInt();
            ++commits;
        } else if (what == "layout") {
            layoutGeneration = id;
            ++commits;
        }
    }
};

// Every import found has all its parties, once; every import reported is found.
QStringList checkImports(const QSqlDatabase& c, const Reported& reported) {
    // found counts the rows seen per import; expected is the party count that the names themselves
    // state.
    QMap<qint64, int> found;
    QMap<qint64, int> expected;
    for (const QString& table : CrashProtocol::partyTables()) {
        QSqlQuery q = SqlCommand::run(c, QStringLiteral("select 单位名称 from %1").arg(table));
        while (q.next()) {
            const CrashProtocol::PartyOfImport party =
                CrashProtocol::importOf(q.value(0).toString());
            ++found[party.import];
            expected[party.import] = party.count;
        }
    }
    // Rows whose names map to import 0 are left out of the import checks.
    found.remove(0);
    QStringList faults;
    // For example, an import whose names say 3 parties but has only 2 rows gives "import N has 2
    // of its 3 parties"; a duplicate, 4 of 3, fails the same way.
    for (auto it = found.begin(); it != found.end(); ++it)
        if (it.value() != expected.value(it.key()))
            faults << QStringLiteral("import %1 has %2 of its %3 parties")
                          .arg(it.key())
                          .arg(it.value())
                          .arg(expected.value(it.key()));
    // Every import the writer reported as committed must have left at least one party.
    for (auto it = reported.imports.begin(); it != reported.imports.end(); ++it)
        if (!found.contains(it.key()))
            faults << QStringLiteral("reported import %1 is missing").arg(it.key());
    return faults;
}

QStringList checkDatabase(const QString& folder, const QString& serverUrl,
                          const Reported& reported) {
    // Once anything was reported, the store must already exist, so ExistingOnly turns a vanished
    // store into an error instead of a fresh one. Before any report, the first run may have been
    // killed before creating it.
    const bool expectFile = !reported.minimumLines.isEmpty() || !reported.imports.isEmpty();
    Database db(StoreLocation::choose(folder, serverUrl),
                expectFile ? Database::Creation::ExistingOnly
                           : Database::Creation::CreateIfMissing);
    QStringList faults = db.check();
    const QSqlDatabase c = db.connection();
    // Each header's 备注 holds the line count it should have; a header with 备注 '3' but 2 detail rows
    // is listed as a torn invoice.
    QSqlQuery torn = SqlCommand::run(
        c, QStringLiteral("select cid, 备注, (select count(*) from detail d where d.cid = t.cid) "
                          "from title t where cast(备注 as integer) <> "
                          "(select count(*) from detail d where d.cid = t.cid)"));
    while (torn.next())
        faults << QStringLiteral("invoice %1 should have %2 lines, has %3")
                      .arg(torn.value(0).toLongLong())
                      .arg(torn.value(1).toString())
                      .arg(torn.value(2).toInt());
    for (const HeaderTotals::Mismatch& m : HeaderTotals(c).mismatches())
        faults << QStringLiteral("invoice %1 keeps the totals %2, its lines add up to %3")
                      .arg(m.cid)
                      .arg(m.storedFigures.isEmpty() ? QStringLiteral("(none)") : m.storedFigures,
                           m.lines.figures);
    QSqlQuery orphans = SqlCommand::run(
        c, QStringLiteral("select count(*) from detail where cid not in (select cid from title)"));
    if (orphans.next() && orphans.value(0).toInt() > 0)
        faults << QStringLiteral("%1 lines without their invoice").arg(orphans.value(0).toInt());
    faults << checkImports(c, reported);
    // Each reported invoice must have exactly one header and at least its last reported line
    // count; a later, unreported grow may have added more lines.
    for (auto it = reported.minimumLines.begin(); it != reported.minimumLines.end(); ++it) {
        QSqlQuery q = SqlCommand::run(
            c, QStringLiteral("select count(*) from detail where cid = ?"), {it.key()});
        QSqlQuery header = SqlCommand::run(
            c, QStringLiteral("select count(*) from title where cid = ?"), {it.key()});
        if (!header.next() || header.value(0).toInt() != 1)
            faults << QStringLiteral("reported invoice %1 is missing").arg(it.key());
        else if (!q.next() || q.value(0).toInt() < it.value())
            faults << QStringLiteral("reported invoice %1 lost lines").arg(it.key());
    }
    return faults;
}

QStringList checkLayout(const QString& folder, const Reported& reported) {
    const QString path = QDir(folder).filePath(QStringLiteral("p108.fr3"));
    // A missing layout file is a fault only once a layout save was reported.
    if (!QFile::exists(path))
        return reported.layoutGeneration > 0 ? QStringList{QStringLiteral("layout file is gone")}
                                             : QStringList{};
    ReportLayout layout;
    // A torn file surfaces as a DbError thrown by the load.
    try {
        layout.LoadFromFile(path);
    } catch (const DbError& e) {
        return {QStringLiteral("layout file is torn: ") + e.message()};
    }
    // The saved generation may be newer than reported, because a save can finish before its report
    // goes out, but never older.
    if (CrashProtocol::generation(layout) < reported.layoutGeneration)
        return {QStringLiteral("layout file holds generation %1, %2 was reported")
                    .arg(CrashProtocol::generation(layout))
                    .arg(reported.layoutGeneration)};
    return {};
}

// One writer run, killed `delayMs` after its start or, with `afterFirstReport`, after its
// first report, so most kills come while it writes rather than while it opens the file.
// False when the writer ended by itself.
bool runAndKill(const QString& writer, const QStringList& store, int delayMs, bool afterFirstReport,
                Reported& reported, QString& problem) {
    QProcess child;
    // Standard output carries only the reports; standard error is kept apart so it can explain a
    // writer that stopped by itself.
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(writer, store);
    if (!child.waitForStarted()) {
        problem = QStringLiteral("cannot start %1: %2").arg(writer, child.errorString());
        return false;
    }
    // Waits up to 30 s for the first report before the delay starts.
    if (afterFirstReport)
        child.waitForReadyRead(30000);
    QThread::msleep(delayMs);
    // Taken before the kill: a writer that was no longer running had already ended by itself.
    const bool ranToTheEnd = child.state() == QProcess::Running;
    child.kill(); // SIGKILL
    child.waitForFinished(-1);
    // A report counts once its newline is out; what follows the last newline is cut off.
    QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    // The last element is whatever followed the final newline; when the output ends in a newline
    // it is empty.
    lines.removeLast();
    for (const QByteArray& line : lines)
        reported.take(line);
    if (!ranToTheEnd)
        problem = QStringLiteral("the writer stopped by itself: ") +
                  QString::fromLocal8Bit(child.readAllStandardError());
    return ranToTheEnd;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    // Defaults: 1000 kills, each after at most 300 ms.
    parser.addOption({QStringLiteral("kills"), QStringLiteral("number of kills"), "N", "1000"});
    parser.addOption(
        {QStringLiteral("max-delay"), QStringLiteral("longest run in ms"), "MS", "300"});
    parser.addOption({QStringLiteral("folder"), QStringLiteral("data folder to use"), "DIR"});
    parser.addOption({QStringLiteral("server"),
                      QStringLiteral("keep the data on the server FAPIAO_TEST_PG names")});
    parser.addOption({QStringLiteral("writer"), QStringLiteral("writer program"), "PATH",
                      QCoreApplication::applicationDirPath() + QStringLiteral("/crash_writer")});
    parser.process(app);
    const int kills = parser.value("kills").toInt();
    const int maxDelay = parser.value("max-delay").toInt();
    QTemporaryDir temporary;
    // The folder is kept on failure for inspection; it is removed at the end only after a clean
    // run and only if it was not given with --folder.
    temporary.setAutoRemove(false);
    const QString folder = parser.isSet("folder") ? parser.value("folder") : temporary.path();
    QDir().mkpath(folder);
    // The TestStore owns the server database for the whole run, so every writer run and every
    // check sees the same data.
    std::unique_ptr<TestStore> server;
    if (parser.isSet("server")) {
        if (!TestStore::onServer()) {
            std::fputs("--server needs FAPIAO_TEST_PG\n", stderr);
            return 2;
        }
        server = std::make_unique<TestStore>();
    }
    const QString serverUrl = server ? server->serverUrl() : QString();
    // The writer gets the folder, followed by the server URL when one is used.
    QStringList store{folder};
    if (server)
        store << serverUrl;

    Reported reported;
    QElapsedTimer clock;
    clock.start();
    for (int kill = 1; kill <= kills; ++kill) {
        QString problem;
        // The delay is drawn evenly from 0 to maxDelay inclusive.
        const int delay = int(QRandomGenerator::global()->bounded(maxDelay + 1));
        // Every fourth kill counts from the start instead of from the first report, so kills while
        // the store is opened are still tried. The return value is not needed: problem carries any
        // failure.
        runAndKill(parser.value("writer"), store, delay, kill % 4 != 0, reported, problem);
        QStringList faults;
        if (!problem.isEmpty())
            faults << problem;
        // An open or query error raised by the checks, such as ExistingOnly finding no store, is
        // recorded as a fault.
        try {
            faults << checkDatabase(folder, serverUrl, reported) << checkLayout(folder, reported);
        } catch (const DbError& e) {
            faults << e.message();
        }
        // The run stops at the first kill with a fault and names the folder left behind.
        if (!faults.isEmpty()) {
            std::fprintf(stderr, "kill %d of %d (after %d ms) FAILED in %s:\n  %s\n", kill, kills,
                         delay, qPrintable(folder), qPrintable(faults.join("\n  ")));
            return 1;
        }
    }
    // The summary counts commits, layout saves given by the last generation, and the imports and
    // invoices still expected.
    std::printf("%d kills, %d reported commits (%lld layout saves, %lld imports), %lld invoices "
                "checked, 0 faults, %.1f s\n",
                kills, reported.commits, reported.layoutGeneration, qint64(reported.imports.size()),
                qint64(reported.minimumLines.size()), clock.elapsed() / 1000.0);
    if (!parser.isSet("folder"))
        QDir(folder).removeRecursively();
    return 0;
}
