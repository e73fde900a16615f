/*
 * Builds the status-bar text for a batch of store changes made by another desk or program. `of`
 * picks the last change to table title in the batch, looks up that invoice's number, and passes it
 * to `text`, which chooses the wording by table and kind of change. Table names match without
 * regard to case. A failed or empty lookup leaves the number empty, and the text then names no
 * invoice number.
 */
#include "ChangeMessage.h"

#include "DbError.h"
#include "SqlCommand.h"

#include <QSqlQuery>

namespace {

const QString Title = QStringLiteral("title");

QString invoiceNumber(const QSqlDatabase& db, const QVariant& cid) {
    // With no usable key there is nothing to look up, so no query is sent.
    if (!cid.isValid() || cid.isNull())
        return {};
    try {
        QSqlQuery q =
            SqlCommand::run(db, QStringLiteral("select 发票号码 from title where cid = ?"), {cid});
        return q.next() ? q.value(0).toString() : QString();
    } catch (const DbError&) {
        return {}; // the words then name no number
    }
}

QString invoiceText(const StoreChange& change, const QString& number) {
    // A removal, or any change whose number could not be found, names no number. A null key gives
    // "修改了发票", and any other key gives "删除了一张发票".
    if (change.kind == StoreChange::Kind::Removed || number.isEmpty())
        return change.key.isNull() ? QStringLiteral("修改了发票")
                                   : QStringLiteral("删除了一张发票");
    if (change.kind == StoreChange::Kind::Added)
        return QStringLiteral("增加了发票 %1").arg(number);
    return QStringLiteral("保存了发票 %1").arg(number);
}

QString tableText(const QString& table) {
    static const QList<std::pair<QString, QString>> known = {
        {QStringLiteral("detail"), QStringLiteral("修改了发票的货物行")},
        {QStringLiteral("购货单位"), QStringLiteral("修改了购货单位")},
        {QStringLiteral("销货单位"), QStringLiteral("修改了销货单位")},
        {QStringLiteral("sp"), QStringLiteral("修改了商品目录")}};
    // Table names not in the list fall through to the general wording below.
    for (const auto& [name, words] : known)
        if (table.compare(name, Qt::CaseInsensitive) == 0)
            return words;
    return QStringLiteral("修改了数据");
}

} // namespace

QString ChangeMessage::of(const QSqlDatabase& db, const QList<StoreChange>& changes, From from) {
    if (changes.isEmpty())
        return {};
    // The batch is walked from its end, so for [title cid 5, detail cid 5] the title change is the
    // one described.
    for (auto it = changes.rbegin(); it != changes.rend(); ++it)
        if (it->table.compare(Title, Qt::CaseInsensitive) == 0)
            return text(*it, invoiceNumber(db, it->key), from);
    // When no change in the batch touches title, the last change is described, with no number.
    return text(changes.last(), {}, from);
}

QString ChangeMessage::text(const StoreChange& change, const QString& number, From from) {
    // The local file's watch tells only that another program wrote.
    if (change.table.isEmpty())
        return QStringLiteral("另一个程序修改了数据");
    const QString who =
        from == From::OtherDesk ? QStringLiteral("另一台电脑") : QStringLiteral("另一个程序");
    if (change.table.compare(Title, Qt::CaseInsensitive) == 0)
        return who + invoiceText(change, number);
    return who + tableText(change.table);
}
