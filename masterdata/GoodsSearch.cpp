/*
 * Supplies the goods list's two queries, the whole catalogue and a four-column search; run swaps
 * the search into a row set and reopens it.
 */
#include "GoodsSearch.h"

#include "RowSet.h"

QString GoodsSearch::initialSql() {
    return QStringLiteral("select * from sp order by 编号");
}

QString GoodsSearch::searchSql() {
    return QStringLiteral("select * from sp\n"
                          "where 商品编号 like :bm or 名称 like :mc or 规格型号 like :xh or 单位 "
                          "like :dw\n"
                          "ORDER BY 编号");
}

void GoodsSearch::run(RowSet& spqry, const QString& text) {
    spqry.close();
    spqry.setSql(searchSql());
    // Text abc becomes %abc%, which matches it anywhere in each of the four columns.
    const QString pattern = u'%' + text + u'%';
    for (const char* name : {"bm", "mc", "xh", "dw"})
        spqry.setParam(QString::fromLatin1(name), pattern);
    spqry.open();
}
