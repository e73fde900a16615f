/*
 * Lists the faults in the data that the data itself can mend, as pairs of a finder and a mender
 * run in a fixed order: first the title search index, then invoices whose stored totals disagree
 * with their lines. faults joins every finder's messages. mend runs a step's mender only when its
 * finder reports something, and each mender does its writing inside its own write transaction.
 */
#include "DataRepair.h"

#include "HeaderTotals.h"
#include "TitleSearchIndex.h"
#include "WriteTransaction.h"

namespace {

QString rebuildSearchIndex(const QSqlDatabase& db) {
    WriteTransaction transaction(db);
    TitleSearchIndex::rebuild(db);
    transaction.commit();
    return QStringLiteral("已从发票重建发票列表的查找索引");
}

// Beyond this many, the faults of one kind are counted rather than listed.
constexpr int ListedFaults = 20;

QStringList headerTotalsFaults(const QSqlDatabase& db) {
    const QVector<HeaderTotals::Mismatch> found = HeaderTotals(db).mismatches();
    QStringList faults;
    // At most 20 mismatches are described. With 25, 20 lines are listed and one more says 另有 5.
    for (const HeaderTotals::Mismatch& m : found.mid(0, ListedFaults)) {
        const QString invoice = QStringLiteral("发票 %1（cid %2）").arg(m.number).arg(m.cid);
        // Equal figures: only the words are wrong, and two equal figures would say nothing.
        if (m.storedFigures == m.lines.figures)
            faults << invoice + QStringLiteral("的大写金额与明细不符：记录的是“%1”，应为“%2”")
                                    .arg(m.storedCapitals, m.lines.capitals);
        else
            faults << invoice + QStringLiteral("的合计金额与明细不符：记录的是 %1，明细合计 %2")
                                    .arg(m.storedFigures.isEmpty() ? QStringLiteral("空")
                                                                   : m.storedFigures,
                                         m.lines.figures);
    }
    if (found.size() > ListedFaults)
        faults << QStringLiteral("另有 %1 张发票的合计金额与明细不符")
                      .arg(found.size() - ListedFaults);
    return faults;
}

QString mendHeaderTotals(const QSqlDatabase& db) {
    const HeaderTotals totals(db);
    const QVector<HeaderTotals::Mismatch> found = totals.mismatches();
    // The mismatches are read before the transaction. Each is then reset from its lines, and all
    // are committed together.
    WriteTransaction transaction(db);
    for (const HeaderTotals::Mismatch& m : found)
        totals.setFromLines(m.cid);
    transaction.commit();
    return QStringLiteral("已按明细重新计算 %1 张发票的合计金额（大写金额、小写金额）")
        .arg(found.size());
}

} // namespace

const QList<DataRepair::Step>& DataRepair::steps() {
    static const QList<Step> list = {
        {TitleSearchIndex::faults, rebuildSearchIndex},
        {headerTotalsFaults, mendHeaderTotals},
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
