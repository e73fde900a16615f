#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

// The date as printed on the invoice: year, 年, two-digit month, 月, two-digit day, 日
// ("2008年09月05日"). An invalid date gives the empty text.
QString ChineseDate(const QDate& date);

// What a stored 开票日期 shows where 中文日期 was left empty (an invoice another program wrote):
// the date in the form above, or a stored value that is no date as it is.
QString ChineseDateHint(const QVariant& stored);
