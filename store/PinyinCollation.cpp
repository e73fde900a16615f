#include "PinyinCollation.h"

#include "SqliteHandle.h"

#include <QLocale>
#include <sqlite3.h>
#include <unicode/ucol.h>

namespace {

const char* const SqliteName = "pinyin";

QLocale chinese() {
    return QLocale(QLocale::Chinese, QLocale::China);
}

// The database compares the UTF-8 it stores, with the ICU collator and settings the window's
// QCollator uses: converting both texts to UTF-16 for every comparison made building an index
// doubled the time.
UCollator* openCollator() {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(chinese().bcp47Name().replace(u'-', u'_').toLatin1(), &status);
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_DEFAULT_STRENGTH, &status);
    ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    if (U_FAILURE(status)) {
        ucol_close(collator);
        return nullptr;
    }
    return collator;
}

int compareUtf8(void* collator, int lengthA, const void* a, int lengthB, const void* b) {
    UErrorCode status = U_ZERO_ERROR;
    return ucol_strcollUTF8(static_cast<const UCollator*>(collator), static_cast<const char*>(a),
                            lengthA, static_cast<const char*>(b), lengthB, &status);
}

void closeCollator(void* collator) {
    ucol_close(static_cast<UCollator*>(collator));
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
    if (UCollator* collator = openCollator())
        sqlite3_create_collation_v2(handle, SqliteName, SQLITE_UTF8, collator, compareUtf8,
                                    closeCollator);
}

QString PinyinCollation::collated(const QSqlDatabase& db, const QString& quotedColumn) {
    if (db.driverName() == QStringLiteral("QSQLITE"))
        return quotedColumn + QStringLiteral(" COLLATE ") + QString::fromLatin1(SqliteName);
    // The server's ICU Chinese order is pinyin too, the same as the windows' collator.
    return quotedColumn + QStringLiteral(" COLLATE \"zh-x-icu\"");
}
