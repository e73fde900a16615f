#pragma once

#include <QList>
#include <QString>

// The value-added-tax rates the calculator offers, in percent. 17 is the rate the calculator
// has always used, so it stays the one chosen at first.
namespace TaxRates {

inline constexpr int DefaultPercent = 17;
inline const QList<int> Offered = {17, 13, 9, 6, 3};

// A typed rate in percent ("13", "13%", "5.5"), from 0 to 100. Throws DbError in the user's
// words otherwise.
long double parse(const QString& text);

} // namespace TaxRates
