#include "CellText.h"

#include <QDateTime>
#include <cmath>

namespace CellText {

QString number(double value) {
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    if (value == std::trunc(value) && std::fabs(value) < 1e21) {
        // Beyond 15 digits a double holds binary noise: keep 15 significant digits, then zeros.
        const QString e = QString::number(value, 'e', 14); // "-9.11100001234567e+17"
        const qsizetype mark = e.indexOf(u'e');
        QString digits = e.left(mark).remove(u'.');
        const bool negative = digits.startsWith(u'-');
        if (negative)
            digits.remove(0, 1);
        const int exponent = e.mid(mark + 1).toInt();
        return (negative ? QStringLiteral("-") : QString()) + digits + QString(exponent - 14, u'0');
    }
    QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(u'e');
    if (e < 0)
        return text;
    // "1.5e-07" -> "1.5E-7"
    const int exponent = text.mid(e + 1).toInt();
    return text.left(e) + QStringLiteral("E") + QString::number(exponent);
}

QString date(double serial, bool system1904) {
    qint64 seconds = std::llround(serial * 86400.0);
    qint64 days = seconds / 86400;
    seconds %= 86400;
    QDate day;
    if (system1904) {
        day = QDate(1904, 1, 1).addDays(days);
    } else {
        // Serial 60 is the 1900-02-29 that never was; the days before it are one off.
        day = QDate(1899, 12, 31).addDays(days < 60 ? days : days - 1);
    }
    QString text = day.toString(QStringLiteral("yyyy-MM-dd"));
    if (seconds != 0)
        text +=
            QTime(0, 0).addSecs(static_cast<int>(seconds)).toString(QStringLiteral(" hh:mm:ss"));
    return text;
}

} // namespace CellText
