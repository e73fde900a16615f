/*
 * Stores variables and data sets under lowercased names, so any letter case reaches the same entry
 * and setting a name again replaces it. Columns are found by linear search, the first match
 * winning.
 */
#include "ReportData.h"

int ReportDataSet::columnIndex(const QString& name) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ReportData::setVariable(const QString& name, const QString& value) {
    variables_.insert(name.toLower(), value);
}

QString ReportData::variable(const QString& name) const {
    return variables_.value(name.toLower());
}

bool ReportData::hasVariable(const QString& name) const {
    return variables_.contains(name.toLower());
}

void ReportData::setDataSet(const QString& name, ReportDataSet rows) {
    dataSets_.insert(name.toLower(), std::move(rows));
}

const ReportDataSet* ReportData::dataSet(const QString& name) const {
    const auto it = dataSets_.constFind(name.toLower());
    // The pointer refers into the hash and stays valid only while no data set is added.
    return it == dataSets_.constEnd() ? nullptr : &it.value();
}
