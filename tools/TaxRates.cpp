/*
 * Reads a typed tax rate: it trims the text, drops one trailing "%", parses the rest with a "."
 * separator through PriceTaxConversion::parseInput and refuses anything outside 0 to 100, quoting
 * the text as typed.
 */
#include "TaxRates.h"

#include "DbError.h"
#include "PriceTaxConversion.h"

namespace TaxRates {

long double parse(const QString& text) {
    QString t = text.trimmed();
    if (t.endsWith(u'%'))
        t.chop(1);
    const auto refuse = [&] {
        return DbError(QStringLiteral("税率“%1”无效：请输入 0 到 100 之间的百分数").arg(text));
    };
    long double rate = 0;
    try {
        rate = PriceTaxConversion::parseInput(t);
    } catch (const DbError&) {
        throw refuse();
    }
    if (!(rate >= 0 && rate <= 100))
        throw refuse();
    return rate;
}

} // namespace TaxRates
