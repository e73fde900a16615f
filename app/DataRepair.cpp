#include "DataRepair.h"

#include "TitleSearchIndex.h"
#include "WriteTransaction.h"

namespace {

QString rebuildSearchIndex(const QSqlDatabase& db) {
    WriteTransaction transaction(db);
    TitleSearchIndex::rebuild(db);
    transaction.commit();
    return QStringLiteral("已从发票重建发票列表的查找索引");
}

} // namespace

const QList<DataRepair::Step>& DataRepair::steps() {
    static const QList<Step> list = {
        {TitleSearchIndex::faults, rebuildSearchIndex},
    };
    return list;
}

QStringList DataRepair::faults() const {
    QStringList all;
    for (const Step& step : steps())
        all << step.find(db_);
    return all;
}

QStringList DataRepair::mend() const {
    QStringList done;
    for (const Step& step : steps())
        if (!step.find(db_).isEmpty())
            done << step.mend(db_);
    return done;
}
