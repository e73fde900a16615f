/*
 * Encodes a StoreChange as tab-separated text of table, kind letter and key, parses that text
 * back, and sends it to the other desks through the dialect's announce statement.
 */
#include "StoreChange.h"

#include "SqlCommand.h"
#include "SqlDialect.h"

namespace {

constexpr char16_t Separator = u'\t';
// A Kind's enum value indexes this string (Added A, Changed C, Removed R), so the enum and the
// letters must keep the same order.
const QString KindLetters = QStringLiteral("ACR");

} // namespace

QString StoreChange::payload() const {
    const QString keyText = key.isValid() && !key.isNull() ? key.toString() : QString();
    return table + Separator + KindLetters[int(kind)] + Separator + keyText;
}

std::optional<StoreChange> StoreChange::fromPayload(const QString& payload) {
    const QStringList parts = payload.split(Separator);
    if (parts.size() != 3 || parts[1].size() != 1 || !KindLetters.contains(parts[1]))
        return std::nullopt;
    StoreChange change{parts[0], {}, Kind(KindLetters.indexOf(parts[1]))};
    bool number = false;
    // A key that reads as a whole number comes back as a qint64, any other non-empty key as text,
    // an empty one as null; "orders\tA\t42" gives key 42.
    const qint64 key = parts[2].toLongLong(&number);
    if (number)
        change.key = key;
    else if (!parts[2].isEmpty())
        change.key = parts[2];
    return change;
}

void StoreChange::announce(const QSqlDatabase& db) const {
    const QString sql = SqlDialect::forDatabase(db).announceChange();
    // The local file's dialect has no announce statement, so nothing is sent there.
    if (!sql.isEmpty())
        SqlCommand::run(db, sql, {payload()}).finish();
}

bool StoreChange::concerns(const QString& name) const {
    return table.isEmpty() || table.compare(name, Qt::CaseInsensitive) == 0;
}
