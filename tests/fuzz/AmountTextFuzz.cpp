// Any text where an amount is expected: the money parser, the two-decimal print form and the
// capitals either refuse it or give a well-formed result.

#include "AmountInCapitals.h"
#include "Currency.h"
#include "DbError.h"
#include "FuzzCheck.h"
#include "NumberText.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    if (const std::optional<Currency> money = Currency::parse(text)) {
        FUZZ_CHECK(Currency::parse(money->toPlainString()) == money);
        static const QRegularExpression fixed(QStringLiteral("^-?\\d+\\.\\d\\d$"));
        FUZZ_CHECK(fixed.match(money->toFixed2()).hasMatch());
    }

    if (const std::optional<QString> printed = NumberText::twoDecimalsOfText(text)) {
        static const QRegularExpression twoDecimals(QStringLiteral("^-?\\d+\\.\\d\\d$"));
        FUZZ_CHECK(twoDecimals.match(*printed).hasMatch());
    }

    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (ok && std::isfinite(value)) {
        const QString capitals = AmountInCapitals(value);
        FUZZ_CHECK(!capitals.isEmpty());
        try {
            NumberText::twoDecimals(Currency::fromDouble(value));
        } catch (const DbError&) {
            // beyond the range of money: refused with a message
        }
    }
    return 0;
}
