/*
 * Formats a date as the invoice prints it, with month and day zero-padded. ChineseDateHint first
 * reads the stored value through DateText and, when that gives no date, shows the stored text
 * unchanged.
 */
#include "ChineseDate.h"

#include "DateText.h"

QString ChineseDate(const QDate& date) {
    if (!date.isValid())
        return {};
    return QStringLiteral("%1年%2月%3日")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString ChineseDateHint(const QVariant& stored) {
    const std::optional<QDate> date = DateText::fromStored(stored);
    return date ? ChineseDate(*date) : stored.toString();
}
