#include "DateText.h"

#include <QRegularExpression>

QString DateText::shortFormat(const QLocale& locale) {
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // Month names would be in a foreign language outside a Chinese locale.
    if (format.contains(QStringLiteral("MMM")))
        return QStringLiteral("yyyy-MM-dd");
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

QString DateText::toShortText(QDate date, const QLocale& locale) {
    return locale.toString(date, shortFormat(locale));
}

std::optional<QDate> DateText::parse(const QString& text, const QLocale& locale) {
    static const QRegularExpression numeric(
        QStringLiteral(R"(^(\d{4})([-/])(\d{1,2})\2(\d{1,2})$)"));
    static const QRegularExpression chinese(QStringLiteral(R"(^(\d{4})年(\d{1,2})月(\d{1,2})日$)"));
    const QString t = text.trimmed();
    if (const auto m = numeric.match(t); m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        return d.isValid() ? std::optional(d) : std::nullopt;
    }
    if (const auto m = chinese.match(t); m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        return d.isValid() ? std::optional(d) : std::nullopt;
    }
    const QDate d = locale.toDate(t, shortFormat(locale));
    return d.isValid() && !t.isEmpty() ? std::optional(d) : std::nullopt;
}
