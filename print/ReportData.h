#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Rows a banded report repeats over: column names and the rows' values as text. A null QString
// is a null value (shown empty, left out of sums).
class ReportDataSet {
public:
    QStringList columns;
    QList<QStringList> rows;

    // Index of the column named `name` ignoring letter case, or -1.
    int columnIndex(const QString& name) const;
};

// What a report run hands to its layout: named variables (texts such as the date range) and
// named data sets (such as "细表"). Names are looked up without regard to letter case.
class ReportData {
public:
    void setVariable(const QString& name, const QString& value);
    // Null when there is no such variable.
    QString variable(const QString& name) const;
    bool hasVariable(const QString& name) const;

    void setDataSet(const QString& name, ReportDataSet rows);
    // Null when there is no such data set.
    const ReportDataSet* dataSet(const QString& name) const;

private:
    QHash<QString, QString> variables_;
    QHash<QString, ReportDataSet> dataSets_;
};
