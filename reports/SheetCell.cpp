#include "SheetCell.h"

#include "Currency.h"

#include <QDate>
#include <QLocale>
#include <algorithm>

namespace SheetCell {

bool looksLikeFormula(const QString& text) {
    static const QString starts = QStringLiteral("=+-@\t\r");
    return !text.isEmpty() && starts.contains(text.front());
}

QString numberText(double value) {
    QString text = QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(u'.');
    if (point < 0)
        return text + QStringLiteral(".00");
    if (text.size() - point - 1 < 2)
        text += u'0';
    return text;
}

QString flagText(bool value) {
    return value ? QStringLiteral("是") : QStringLiteral("否");
}

namespace {

QString plainText(const QVariant& value, SheetColumn::Kind kind) {
    using Kind = SheetColumn::Kind;
    switch (kind) {
    case Kind::Money:
        if (value.metaType() == QMetaType::fromType<Currency>())
            return value.value<Currency>().toFixed2();
        break;
    case Kind::Number:
        return numberText(value.toDouble());
    case Kind::Date:
        if (value.metaType().id() == QMetaType::QDate)
            return value.toDate().toString(Qt::ISODate);
        break;
    case Kind::Flag:
        return flagText(value.toBool());
    case Kind::Text:
        break;
    }
    const QString text = value.toString();
    return looksLikeFormula(text) ? u'\'' + text : text;
}

} // namespace

QString csvField(const QVariant& value, SheetColumn::Kind kind) {
    if (value.isNull())
        return {};
    QString text = plainText(value, kind);
    const auto special = [](QChar c) { return c == u',' || c == u'"' || c == u'\n' || c == u'\r'; };
    if (std::any_of(text.cbegin(), text.cend(), special))
        text = u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return text;
}

} // namespace SheetCell
