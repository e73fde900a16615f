/*
 * Converts values between what the engine holds, what the program assigns and the typed value each
 * column carries. Reading and assigning both dispatch on the column type to converters that return
 * an empty optional when a value cannot be read. That empty result becomes an invalid QVariant,
 * which the caller turns into a DbError. Writing goes the other way: amounts and dates become text
 * and, on SQLite, yes/no becomes 0/1.
 */
#include "ValueCodec.h"

#include "Currency.h"
#include "DateText.h"
#include "DbError.h"

#include <QDate>
#include <cmath>
#include <limits>

namespace {

// An invalid QVariant and a typed null both count as null, so either passes through every
// conversion as null.
bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

bool isCurrency(const QVariant& v) {
    return v.typeId() == qMetaTypeId<Currency>();
}

bool isWhole(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

DbError notA(const QString& what, const QVariant& value, const QString& column) {
    return DbError(
        QStringLiteral("“%1”不是有效的%2（字段 %3）").arg(value.toString(), what, column));
}

// Doubles keep 15 significant digits, so 0.1 prints as "0.1" rather than a long binary expansion;
// booleans print as "True"/"False".
QString asText(const QVariant& v) {
    if (isCurrency(v))
        return v.value<Currency>().toPlainString();
    switch (v.typeId()) {
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    default:
        return v.toString();
    }
}

std::optional<Currency> asCurrency(const QVariant& v) {
    if (isCurrency(v))
        return v.value<Currency>();
    // Whole numbers are yuan scaled by Currency::Scale; limit is the largest yuan count whose
    // scaled value fits in qint64, so the multiplication below cannot overflow.
    if (isWhole(v)) {
        const qint64 yuan = v.toLongLong();
        constexpr qint64 limit = std::numeric_limits<qint64>::max() / Currency::Scale;
        // An unsigned value is compared as unsigned, since its signed reading need not show its
        // size.
        if (v.typeId() == QMetaType::ULongLong && v.toULongLong() > quint64(limit))
            return std::nullopt;
        return yuan > limit || yuan < -limit
                   ? std::nullopt
                   : std::optional(Currency::fromUnits(yuan * Currency::Scale));
    }
    // A double must be finite and below the bound in magnitude; anything that is neither a number
    // nor an amount is parsed as text by Currency::parse.
    if (v.typeId() == QMetaType::Double) {
        const double yuan = v.toDouble();
        return std::isfinite(yuan) && std::fabs(yuan) < 9.2e14
                   ? std::optional(Currency::fromDouble(yuan))
                   : std::nullopt;
    }
    return Currency::parse(v.toString());
}

std::optional<double> asDouble(const QVariant& v) {
    if (isCurrency(v))
        return v.value<Currency>().toDouble();
    if (isWhole(v) || v.typeId() == QMetaType::Double)
        return v.toDouble();
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? std::optional(d) : std::nullopt;
}

std::optional<qint64> asInteger(const QVariant& v) {
    if (isWhole(v))
        return v.toLongLong();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    // llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3; infinity and NaN give
    // nullopt.
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        return std::isfinite(d) ? std::optional(qint64(std::llround(d))) : std::nullopt;
    }
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

// Numbers are true when non-zero, so int 2 is true, but text "2" matches neither list and gives
// nullopt. Text is trimmed and lowered, so " YES " is true.
std::optional<bool> asBool(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isWhole(v) || v.typeId() == QMetaType::Double)
        return v.toDouble() != 0;
    const QString t = v.toString().trimmed().toLower();
    if (t == u"true" || t == u"1" || t == u"yes")
        return true;
    if (t == u"false" || t == u"0" || t == u"no")
        return false;
    return std::nullopt;
}

// The invalid QVariant for an empty optional is the marker fromStorage and assign test with
// isValid() before throwing.
template <typename T> QVariant wrap(const std::optional<T>& v) {
    return v ? QVariant::fromValue(*v) : QVariant();
}

} // namespace

QVariant ValueCodec::fromStorage(const QVariant& stored, ColumnType type) {
    if (isNull(stored))
        return {};
    QVariant v;
    switch (type) {
    case ColumnType::Text:
        // Text and Untyped return here, so only the other types reach the failure check below.
        return stored.typeId() == QMetaType::QString ? stored : QVariant(asText(stored));
    case ColumnType::Integer:
    case ColumnType::AutoNumber:
        v = wrap(asInteger(stored));
        break;
    case ColumnType::Double:
        v = wrap(asDouble(stored));
        break;
    case ColumnType::Currency:
        v = wrap(asCurrency(stored));
        break;
    case ColumnType::YesNo:
        v = wrap(asBool(stored));
        break;
    case ColumnType::Date:
        v = wrap(DateText::fromStored(stored));
        break;
    case ColumnType::Untyped:
        // Untyped keeps integers, doubles and text as the engine gave them and turns anything else
        // into its string form.
        return stored.typeId() == QMetaType::LongLong || stored.typeId() == QMetaType::Double ||
                       stored.typeId() == QMetaType::QString
                   ? stored
                   : QVariant(stored.toString());
    }
    // Amounts get their own message, naming range or a non-number, since both fail the same way in
    // asCurrency.
    if (!v.isValid())
        throw DbError(
            type == ColumnType::Currency
                ? QStringLiteral("数据库中的金额“%1”超出金额的范围或不是数字，无法读取")
                      .arg(stored.toString())
                : QStringLiteral("数据库中的值“%1”无法按字段类型读取").arg(stored.toString()));
    return v;
}

// Amounts become plain decimal text and dates 'YYYY-MM-DD'; yes/no becomes 1/0 only on SQLite, and
// other engines get the bool as it is.
QVariant ValueCodec::toStorage(const QVariant& value, SqlDialect::Engine engine) {
    if (isNull(value))
        return {};
    if (isCurrency(value))
        return value.value<Currency>().toPlainString();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    if (value.typeId() == QMetaType::Bool && engine == SqlDialect::Engine::SQLite)
        return value.toBool() ? 1 : 0;
    return value;
}

QVariant ValueCodec::assign(const QVariant& value, ColumnType type, int maxLength,
                            const QString& column) {
    if (isNull(value))
        return {};
    // Empty text means null for every column but Text and Untyped, where it stays an empty string.
    const bool emptyText = value.typeId() == QMetaType::QString && value.toString().isEmpty();
    if (emptyText && type != ColumnType::Text && type != ColumnType::Untyped)
        return {};
    QVariant v;
    QString what;
    switch (type) {
    case ColumnType::Text:
    case ColumnType::Untyped: {
        const QString text = asText(value);
        // A maxLength of zero or below means no limit. The length is that of the converted text in
        // UTF-16 units, so a number assigned to a text column is checked by its printed length.
        if (maxLength > 0 && text.size() > maxLength)
            throw DbError(QStringLiteral("字段 %1 最多可容纳 %2 个字符，输入的文字有 %3 个")
                              .arg(column)
                              .arg(maxLength)
                              .arg(text.size()));
        return text;
    }
    case ColumnType::Integer:
    case ColumnType::AutoNumber:
        v = wrap(asInteger(value));
        what = QStringLiteral("整数");
        break;
    case ColumnType::Double:
        v = wrap(asDouble(value));
        what = QStringLiteral("数值");
        break;
    case ColumnType::Currency:
        v = wrap(asCurrency(value));
        what = QStringLiteral("金额");
        break;
    case ColumnType::YesNo:
        v = wrap(asBool(value));
        what = QStringLiteral("是/否值");
        break;
    case ColumnType::Date:
        v = wrap(DateText::fromStored(value));
        what = QStringLiteral("日期");
        break;
    }
    // what names the expected kind for the message raised by notA.
    if (!v.isValid())
        throw notA(what, value, column);
    return v;
}

// Integer and AutoNumber both carry qint64; Text and Untyped fall to QString.
int ValueCodec::metaType(ColumnType type) {
    switch (type) {
    case ColumnType::Integer:
    case ColumnType::AutoNumber:
        return QMetaType::LongLong;
    case ColumnType::Double:
        return QMetaType::Double;
    case ColumnType::Currency:
        return qMetaTypeId<Currency>();
    case ColumnType::YesNo:
        return QMetaType::Bool;
    case ColumnType::Date:
        return QMetaType::QDate;
    default:
        return QMetaType::QString;
    }
}

// Null gives a zero Currency; a value fromStorage cannot read still throws.
Currency ValueCodec::money(const QVariant& stored) {
    const QVariant v = fromStorage(stored, ColumnType::Currency);
    return v.isNull() ? Currency() : v.value<Currency>();
}
