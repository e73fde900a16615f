#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QVariant>
#include <optional>

// Dates as a Chinese user types and reads them, in the program's locale (QLocale(), which the
// program sets to Chinese). The short form is the locale's short date format with the year
// always in four digits, so a written date reads back as the same day; yyyy-MM-dd where the
// locale's form would spell the month as a word.
class DateText {
public:
    static QString shortFormat(const QLocale& locale = QLocale());
    static QString toShortText(QDate date, const QLocale& locale = QLocale());
    // The locale's short form, yyyy-m-d, yyyy/m/d, yyyy.m.d or yyyy年m月d日 (blanks around
    // allowed); nullopt for anything else, an impossible day included.
    static std::optional<QDate> parse(const QString& text, const QLocale& locale = QLocale());
    // A date as the program or another one (the sqlite3 shell, a spreadsheet's export) may have
    // stored it: a date, a date and time, yyyy-m-d, yyyy/m/d, yyyy.m.d or yyyy年m月d日 with any
    // time after a blank or T; a number as SQLite's julianday() gives it, as yyyymmdd, or as
    // seconds since 1970 (unixepoch(); the day by this machine's clock). nullopt for anything
    // else, a day-and-month order of some locale (05/03/2026) included.
    static std::optional<QDate> fromStored(const QVariant& stored);
};
