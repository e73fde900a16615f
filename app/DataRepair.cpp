#include "DataRepair.h"

#include "Database.h"
#include "TitleSearchIndex.h"

namespace DataRepair {

namespace {

QVector<Step> build() {
    return {
        {QStringLiteral("从发票重建发票列表的查找索引"),
         [](const Database& db) {
             return db.isServer() ? QStringList()
                                  : TitleSearchIndex::faults(db.connection(), db.filePath(),
                                                             !db.isReadOnly());
         },
         [](Database& db) {
             db.writeTransaction([&] { TitleSearchIndex::rebuild(db.connection()); });
         }},
        // Add further steps here: the name, what it finds, how it mends.
    };
}

} // namespace

const QVector<Step>& steps() {
    static const QVector<Step> all = build();
    return all;
}

QStringList findings(const Database& db) {
    QStringList found;
    for (const Step& step : steps())
        found << step.find(db);
    return found;
}

QStringList mend(Database& db) {
    QStringList mended;
    for (const Step& step : steps()) {
        if (step.find(db).isEmpty())
            continue;
        step.mend(db);
        mended << step.name;
    }
    return mended;
}

} // namespace DataRepair
