#pragma once

// Timing helpers the benchmarks share: medians, and the sqlite3 shell running a statement on
// the same file, as the yardstick for our own figures.
#include "InvoiceSearch.h"

#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <algorithm>

inline double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

inline QString medianAndWorst(const QList<double>& values) {
    if (values.isEmpty())
        return QStringLiteral("-");
    return "median " + QString::number(median(values), 'f', 1) + " ms, worst " +
           QString::number(*std::max_element(values.begin(), values.end()), 'f', 1) + " ms";
}

// The search SQL with its patterns written in, as the sqlite3 shell would run it.
inline QString literalSearchSql(const QString& text) {
    QString sql = InvoiceSearch::sqlLines().join('\n');
    const QString quoted = "'" + QString(InvoiceSearch::pattern(text)).replace("'", "''") + "'";
    for (const QString& name : InvoiceSearch::parameterNames())
        sql.replace(QRegularExpression(":" + name + "\\b"), quoted);
    return sql;
}

// The shell's own timer for `sql` on `file`, in milliseconds; -1 when it reports none.
inline double shellMilliseconds(const QString& file, const QString& sql) {
    QProcess shell;
    shell.start("sqlite3", {file});
    shell.write((".output /dev/null\n.timer on\n" + sql + ";\n").toUtf8());
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    const QString report = QString::fromUtf8(shell.readAllStandardOutput());
    static const QRegularExpression real("Run Time: real ([0-9.]+)");
    const auto match = real.match(report);
    return match.hasMatch() ? match.captured(1).toDouble() * 1000 : -1;
}

// psql's own timer for `sql` on the server database `url`, in milliseconds (the best of `runs`
// in one session: with two the server's cache is warm as it is for the program, with one the
// statement is a new connection's first); -1 when it reports none.
inline double psqlMilliseconds(const QString& url, const QString& sql, int runs = 2) {
    QProcess psql;
    psql.start("psql", {"-X", "-q", "-o", "/dev/null", url});
    psql.write(("\\timing on\n" + QString(sql + ";\n").repeated(runs)).toUtf8());
    psql.closeWriteChannel();
    psql.waitForFinished(-1);
    const QString report = QString::fromUtf8(psql.readAllStandardOutput());
    static const QRegularExpression time("Time: ([0-9.]+) ms");
    double best = -1;
    for (auto it = time.globalMatch(report); it.hasNext();) {
        const double ms = it.next().captured(1).toDouble();
        best = best < 0 ? ms : std::min(best, ms);
    }
    return best;
}
