/*
 * Builds the caption a user sees for a layout object. of chooses by object kind: a text whose name
 * InvoiceFieldMap knows gets that field's caption, and any other text goes to textOf. textOf
 * replaces each column reference in the text with the column's name from the given table, adding
 * words for a total or page subtotal.
 */
#include "ObjectCaption.h"

#include "InvoiceFieldMap.h"

#include <QRegularExpression>

namespace {

// "[细表.tje]", "[Sum(细表.tje)]" or "[PageSum(细表.tje)]": a function (optional), the data set,
// the column and the function's closing parenthesis.
const QRegularExpression& columnReference() {
    static const QRegularExpression pattern(
        QStringLiteral(R"(\[(?:(sum|pagesum)\()?([^\[\]().]+)\.([^\[\]().]+)(\))?\])"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// "sum" in any letter case adds 总计, and the only other matched function, pagesum, adds 本页小计. A
// reference without a function adds nothing.
QString functionWords(const QString& function) {
    if (function.isEmpty())
        return QString();
    return function.compare(QLatin1String("sum"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("总计")
               : QStringLiteral("本页小计");
}

} // namespace

QString ObjectCaption::columnKey(const QString& dataSet, const QString& column) {
    return (dataSet + u'.' + column).toLower();
}

QString ObjectCaption::of(const ReportObject& o, const ColumnNames& columns) {
    switch (o.kind) {
    case ReportObject::Kind::Text: {
        const QString field = InvoiceFieldMap::caption(o.name);
        return field.isEmpty() ? textOf(o, columns) : field;
    }
    case ReportObject::Kind::Picture:
        return o.name.compare(QLatin1String(InvoiceFieldMap::PictureField), Qt::CaseInsensitive) ==
                       0
                   ? QStringLiteral("背景图片")
                   : QString();
    case ReportObject::Kind::Line:
    case ReportObject::Kind::Rectangle:
        break;
    }
    return QString();
}

QString ObjectCaption::textOf(const ReportObject& o, const ColumnNames& columns) {
    // Lines are joined with spaces and runs of white space collapsed, so a reference split across
    // lines still matches. With 细表.tje named 金额, "合计 [Sum(细表.tje)]" becomes "合计 [金额总计]".
    const QString text = o.lines.join(u' ').simplified();
    QString out;
    qsizetype done = 0;
    for (QRegularExpressionMatchIterator it = columnReference().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // An opened function must be closed, and only an opened one: anything else stays as
        // written, as the report prints it.
        if (m.captured(1).isEmpty() != m.captured(4).isEmpty())
            continue;
        const QString column = m.captured(3).trimmed();
        // The lookup uses the lower-cased key and falls back to the column's own name when the
        // table lacks it.
        const QString name = columns.value(columnKey(m.captured(2).trimmed(), column), column);
        out += text.mid(done, m.capturedStart() - done) + u'[' + name +
               functionWords(m.captured(1)) + u']';
        done = m.capturedEnd();
    }
    return out + text.mid(done);
}
