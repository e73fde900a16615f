#pragma once

#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

// A money value: a 64-bit count of ten-thousandths of a yuan, so sums are exact.
class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromUnits(std::int64_t units) { return Currency(units); }
    static constexpr Currency fromFen(std::int64_t fen) { return Currency(fen * 100); }
    // Nearest ten-thousandth; halves go away from zero. Throws DbError for infinity, NaN or an
    // amount beyond the 64-bit range.
    static Currency fromDouble(double yuan);
    static Currency fromLongDouble(long double yuan);
    // Plain decimal text such as "1.5", "-0.0001", "12" (surrounding blanks allowed).
    static std::optional<Currency> parse(const QString& text);

    constexpr std::int64_t units() const { return units_; }
    double toDouble() const { return double(units_) / Scale; }
    long double toLongDouble() const { return (long double)units_ / Scale; }
    // Shortest plain decimal text: "1.5", "0", "-12.0001". Read back exactly by parse().
    QString toPlainString() const;
    // Fixed two decimals, half away from zero: "1.50", "-0.01".
    QString toFixed2() const;
    // The same text written so that it ends just before `end`; returns where it begins. It takes
    // at most Fixed2Room characters.
    char* writeFixed2(char* end) const;
    static constexpr int Fixed2Room = 24;

    // Checked: a result beyond the 64-bit range throws DbError naming both amounts instead of
    // wrapping round to a wrong one.
    Currency operator+(Currency o) const;
    Currency operator-(Currency o) const;
    Currency operator-() const;
    Currency& operator+=(Currency o) { return *this = *this + o; }
    constexpr auto operator<=>(const Currency&) const = default;

private:
    constexpr explicit Currency(std::int64_t units) : units_(units) {}
    std::int64_t units_ = 0;
};

Q_DECLARE_METATYPE(Currency)
