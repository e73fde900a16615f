/*
 * Reads one worksheet of an .xlsx package into a SheetTable, with every cell as text. read opens
 * the bytes as a Package and reads the workbook part and its relationships to map sheet names to
 * part paths. Only once the sheet is found does it read the shared strings and the date flag of
 * each cell style. SheetParser then walks the sheet's XML and turns each cell's shared-string
 * index, inline text, boolean or number into text, passing a number through CellText as a date
 * when its style is flagged. Every XML part goes through checkXml after its loop, so a parse error
 * becomes a WorkbookError naming the part and line.
 */
#include "XlsxReader.h"

#include "CellText.h"
#include "SheetCells.h"
#include "WorkbookError.h"
#include "ZipArchive.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

namespace {

// Every failure found by this reader's own checks carries the same fixed prefix, followed by the
// specific reason.
WorkbookError damaged(const QString& why) {
    return WorkbookError(QStringLiteral("不是可以读取的 Excel 工作簿（.xlsx）：%1").arg(why));
}

// The parts of the zip package by name.
class Package {
public:
    explicit Package(const QByteArray& bytes) : zip_(bytes) {}
    bool has(const QString& part) const { return zip_.contains(part); }
    QByteArray part(const QString& part) const { return zip_.read(part); }

private:
    ZipArchive zip_;
};

// Called after a reading loop has ended. QXmlStreamReader stops at its first error, which also
// ends the loop, so without this call a truncated part would pass as a shorter one.
void checkXml(const QXmlStreamReader& xml, const QString& part) {
    if (xml.hasError())
        throw damaged(QStringLiteral("%1 第 %2 行：%3")
                          .arg(part)
                          .arg(xml.lineNumber())
                          .arg(xml.errorString()));
}

// Text of the <t> elements inside the current element (rich text runs joined); phonetic runs
// (<rPh>) are not part of the cell's text.
QString textOf(QXmlStreamReader& xml) {
    QString text;
    // The element's name is kept so the loop stops at its matching end tag, such as </si> or
    // </is>, and leaves the reader just after it for the caller's loop.
    const QString element = xml.name().toString();
    // Counts the <rPh> elements that are open; a <t> inside any of them is skipped.
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == element)
                break;
        }
    }
    return text;
}

// Targets are relative to xl/ unless they start with '/', which means a path from the package
// root. "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", and "../x.xml" gives
// "xl/../x.xml", then "x.xml".
QString resolveTarget(const QString& target) {
    if (target.startsWith(u'/'))
        return target.mid(1);
    QString path = QStringLiteral("xl/") + target;
    // One replace removes only pairs that do not overlap, so it repeats: "xl/a/../../b" becomes
    // "xl/../b", then "b".
    while (path.contains(QStringLiteral("/../")))
        path.replace(QRegularExpression(QStringLiteral("[^/]+/\\.\\./")), QString());
    return path;
}

// sheetParts is keyed by lower-case name, so sheets whose names differ only in case share one
// entry and the later one wins. sheetNames keeps each name as written, in workbook order, for the
// error message.
struct Workbook {
    QHash<QString, QString> sheetParts; // lower-case sheet name -> part path
    QStringList sheetNames;
    bool system1904 = false;
};

Workbook readWorkbook(Package& package) {
    // Maps each relationship Id to its resolved part path. It is read first so that each <sheet>'s
    // id can be looked up.
    QHash<QString, QString> targets;
    {
        QXmlStreamReader xml(package.part(QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"Relationship")
                targets.insert(
                    xml.attributes().value(QLatin1String("Id")).toString(),
                    resolveTarget(xml.attributes().value(QLatin1String("Target")).toString()));
        }
        checkXml(xml, QStringLiteral("workbook.xml.rels"));
    }
    Workbook book;
    QXmlStreamReader xml(package.part(QStringLiteral("xl/workbook.xml")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto a = xml.attributes();
        if (xml.name() == u"workbookPr") {
            const auto v = a.value(QLatin1String("date1904"));
            // Applies to every date cell of the workbook through CellText::date.
            book.system1904 = v == u"1" || v == u"true";
        } else if (xml.name() == u"sheet") {
            QString id;
            // The attribute is matched by local name, so r:id is found whatever prefix its
            // namespace has.
            for (const auto& attr : a)
                if (attr.name() == u"id")
                    id = attr.value().toString();
            const QString name = a.value(QLatin1String("name")).toString();
            book.sheetNames << name;
            // An id with no relationship stores an empty path, which later goes to
            // ZipArchive::read and throws when no member has that name.
            book.sheetParts.insert(name.toLower(), targets.value(id));
        }
    }
    checkXml(xml, QStringLiteral("workbook.xml"));
    return book;
}

// Entries keep the order of the <si> elements, which is the order a cell's "s" index counts.
// Without this part the list is empty, so any shared-string cell then throws in SheetParser::text.
QStringList readSharedStrings(Package& package) {
    QStringList strings;
    if (!package.has(QStringLiteral("xl/sharedStrings.xml")))
        return strings;
    QXmlStreamReader xml(package.part(QStringLiteral("xl/sharedStrings.xml")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            strings << textOf(xml);
    }
    checkXml(xml, QStringLiteral("sharedStrings.xml"));
    return strings;
}

// A number format shows a date when its code has date or time letters outside quoted text,
// escapes and [colour]/[locale] brackets ("[h]:mm" counts: elapsed time).
bool isDateFormatCode(const QString& code) {
    // "yyyy-mm-dd" is kept whole and counts as a date. "[Red]0.00" leaves "0.00" and does not
    // count. In 0 "days" the quoted letters are dropped. "[h]:mm" leaves "h:mm".
    QString bare;
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (quoted) {
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            // Skips the character after a backslash, _ or *, so a letter in that place is not read
            // as a date code.
            ++i;
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i);
            const QString inside = code.mid(i + 1, end - i - 1).toLower();
            if (!inside.isEmpty() && (inside[0] == u'h' || inside[0] == u'm' || inside[0] == u's'))
                bare += inside[0];
            // An unclosed '[' ends the scan.
            i = end < 0 ? code.size() : end;
        } else {
            bare += c.toLower();
        }
    }
    if (bare.contains(QStringLiteral("general")))
        return false;
    return bare.contains(QRegularExpression(QStringLiteral("[ymdhs]")));
}

// Built-in format ids that count as dates. They apply even when no <numFmt> entry defines them.
bool isBuiltInDateFormat(int id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

// For each cell style index: whether it shows a date.
QVector<bool> readDateStyles(Package& package) {
    // Entry i answers for a cell with s="i". Without a styles part the vector is empty, and every
    // numeric cell is shown as a number.
    QVector<bool> dateStyles;
    if (!package.has(QStringLiteral("xl/styles.xml")))
        return dateStyles;
    QSet<int> customDates;
    bool inCellXfs = false;
    QXmlStreamReader xml(package.part(QStringLiteral("xl/styles.xml")));
    while (!xml.atEnd()) {
        xml.readNext();
        // Only <xf> elements inside <cellXfs> are counted; any others would shift the indexes that
        // cells refer to.
        if (xml.isEndElement() && xml.name() == u"cellXfs")
            inCellXfs = false;
        if (!xml.isStartElement())
            continue;
        const auto a = xml.attributes();
        if (xml.name() == u"numFmt") {
            if (isDateFormatCode(a.value(QLatin1String("formatCode")).toString()))
                customDates.insert(a.value(QLatin1String("numFmtId")).toInt());
        } else if (xml.name() == u"cellXfs") {
            inCellXfs = true;
        } else if (inCellXfs && xml.name() == u"xf") {
            const int id = a.value(QLatin1String("numFmtId")).toInt();
            // customDates holds only the <numFmt> entries seen so far, so a custom format defined
            // after <cellXfs> marks none of its styles.
            dateStyles << (customDates.contains(id) || isBuiltInDateFormat(id));
        }
    }
    checkXml(xml, QStringLiteral("styles.xml"));
    return dateStyles;
}

// "BC12" -> 54 (0-based column); -1 when the reference has no letters.
int columnOfReference(QStringView ref) {
    // Letters are read as base-26 digits with A=1: "BC" is 2*26+3 = 55, minus one for the 0-based
    // column. Stopping above 16384 keeps a long run of letters from overflowing and sends the cell
    // to the caller's fallback column.
    int column = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        column = column * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (column > 16384)
            return -1;
    }
    return i == 0 ? -1 : column - 1;
}

// It holds references to the shared strings and the date flags, so both must outlive the parser.
// nextColumn_ places cells that have no reference of their own.
class SheetParser {
public:
    SheetParser(const QStringList& shared, const QVector<bool>& dateStyles, bool system1904)
        : shared_(shared), dateStyles_(dateStyles), system1904_(system1904) {}

    SheetCells parse(const QByteArray& data) {
        QXmlStreamReader xml(data);
        SheetCells cells;
        int row = -1;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"row") {
                bool ok = false;
                const int number = xml.attributes().value(QLatin1String("r")).toInt(&ok);
                // A row without a usable 1-based r takes the index after the previous row. Rows
                // must rise strictly: r="3" after r="5" throws. 1048575 is the highest 0-based
                // index accepted.
                const int index = ok && number > 0 ? number - 1 : row + 1;
                if (index <= row || index > 1048575)
                    throw damaged(QStringLiteral("工作表的行次序不对"));
                row = index;
                nextColumn_ = 0;
            } else if (xml.name() == u"c") {
                // A <c> before any <row> has no row to go in.
                if (row < 0)
                    throw damaged(QStringLiteral("单元格不在行中"));
                readCell(xml, cells, row);
            }
        }
        checkXml(xml, QStringLiteral("工作表"));
        return cells;
    }

private:
    void readCell(QXmlStreamReader& xml, SheetCells& cells, int row) {
        const auto a = xml.attributes();
        const int given = columnOfReference(a.value(QLatin1String("r")));
        // With no readable r, the cell goes right after the previous cell in this row. The counter
        // follows given references too, so an unreferenced cell after "B1" lands in column C.
        const int column = given >= 0 ? given : nextColumn_;
        nextColumn_ = column + 1;
        const QString type = a.value(QLatin1String("t")).toString();
        // A missing s reads as 0, so the cell uses the first style's date flag.
        const int style = a.value(QLatin1String("s")).toInt();
        QString value;
        QString inlineText;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"v")
                value = xml.readElementText();
            else if (xml.isStartElement() && xml.name() == u"is")
                inlineText = textOf(xml);
            else if (xml.isEndElement() && xml.name() == u"c")
                break;
        }
        cells.add(row, column, text(type, style, value, inlineText));
    }

    QString text(const QString& type, int style, const QString& value,
                 const QString& inlineText) const {
        // The t attribute is checked in this order: shared-string index, inline text, boolean,
        // then a formula string, error or empty value returned as written. Anything else is parsed
        // as a number, or kept as text when that fails.
        if (type == u"s") {
            bool ok = false;
            const int index = value.toInt(&ok);
            // A bad index makes the whole read fail instead of leaving a blank cell.
            if (!ok || index < 0 || index >= shared_.size())
                throw damaged(QStringLiteral("共享字符串编号 %1 不存在").arg(value));
            return shared_[index];
        }
        if (type == u"inlineStr")
            return inlineText;
        if (type == u"b")
            return value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        if (type == u"str" || type == u"e" || value.isEmpty())
            return value;
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok)
            return value;
        // A style index outside the flags read from styles.xml counts as not a date.
        const bool isDate = style >= 0 && style < dateStyles_.size() && dateStyles_[style];
        return isDate ? CellText::date(number, system1904_) : CellText::number(number);
    }

    const QStringList& shared_;
    const QVector<bool>& dateStyles_;
    bool system1904_;
    int nextColumn_ = 0;
};

} // namespace

SheetTable XlsxReader::read(const QByteArray& bytes, const QString& sheetName) {
    Package package(bytes);
    const Workbook book = readWorkbook(package);
    const QString part = book.sheetParts.value(sheetName.toLower());
    // The sheet is looked up before the shared strings and styles are read, so a wrong name fails
    // without parsing those parts. The message lists every sheet name, joined with 、.
    if (!book.sheetParts.contains(sheetName.toLower()))
        throw WorkbookError(QStringLiteral("工作簿中没有名为“%1”的工作表（有：%2）")
                                .arg(sheetName, book.sheetNames.join(QStringLiteral("、"))));
    const QStringList shared = readSharedStrings(package);
    const QVector<bool> dateStyles = readDateStyles(package);
    SheetParser parser(shared, dateStyles, book.system1904);
    return parser.parse(package.part(part)).table();
}
