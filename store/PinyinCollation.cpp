#include "PinyinCollation.h"

#include "SqliteHandle.h"

#include <QLocale>
#include <sqlite3.h>

namespace {

const char* const SqliteName = "pinyin";

QLocale chinese() {
    return QLocale(QLocale::Chinese, QLocale::China);
}

int compareUtf16(void* collator, int lengthA, const void* a, int lengthB, const void* b) {
    const QStringView left(static_cast<const char16_t*>(a), lengthA / 2);
    const QStringView right(static_cast<const char16_t*>(b), lengthB / 2);
    return static_cast<const QCollator*>(collator)->compare(left, right);
}

void destroyCollator(void* collator) {
    delete static_cast<QCollator*>(collator);
}

} // namespace

const QCollator& PinyinCollation::collator() {
    static const QCollator pinyin{chinese()};
    return pinyin;
}

void PinyinCollation::install(const QSqlDatabase& db) {
    install(SqliteHandle::of(db));
}

void PinyinCollation::install(sqlite3* handle) {
    if (!handle)
        return;
    // A collator of its own per connection: connections run on different threads.
    sqlite3_create_collation_v2(handle, SqliteName, SQLITE_UTF16_ALIGNED, new QCollator(chinese()),
                                compareUtf16, destroyCollator);
}

QString PinyinCollation::collated(const QSqlDatabase& db, const QString& quotedColumn) {
    if (db.driverName() == QStringLiteral("QSQLITE"))
        return quotedColumn + QStringLiteral(" COLLATE ") + QString::fromLatin1(SqliteName);
    return quotedColumn;
}
