#include "CellText.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace CellText {

QString number(double value) {
    if (!std::isfinite(value))
        return QString::number(value);
    if (value == 0)
        return QStringLiteral("0"); // -0 too
    if (value == std::trunc(value) && std::fabs(value) < 1e21) {
        // The shortest digits that read back as the same number, then zeros: every digit of a
        // whole number below 2^53 (a bank account exported as a number), no binary noise above.
        const QString e = QString::number(value, 'e', QLocale::FloatingPointShortest);
        const qsizetype mark = e.indexOf(u'e'); // "-6.222020200012345e+15"
        QString digits = e.left(mark).remove(u'.');
        const bool negative = digits.startsWith(u'-');
        if (negative)
            digits.remove(0, 1);
        const int exponent = e.mid(mark + 1).toInt();
        return (negative ? QStringLiteral("-") : QString()) + digits +
               QString(exponent + 1 - digits.size(), u'0');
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
