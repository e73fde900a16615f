/*
 * Converts a ReportLayout to and from the layout XML. LayoutXml::write picks the lowest version
 * that can hold the content, then writePage emits each page's attributes and bands, and
 * ObjectWriter emits each object's non-default attributes and content. LayoutXml::read hands the
 * bytes to Reader, which walks the same elements with QXmlStreamReader and turns every malformed
 * value into a DbError naming the file and line. Both directions share the name tables below, so
 * any word the writer produces is one the reader accepts. Enum values are written as the name at
 * their index and read back as that index.
 */
#include "LayoutXml.h"

#include "DbError.h"

#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

namespace {

using Kind = ReportObject::Kind;

// Element names per object kind. The writer looks up by kind and the reader by element name, so
// this one table keeps the two in step.
const QList<QPair<Kind, QString>> KindElements = {{Kind::Text, QStringLiteral("text")},
                                                  {Kind::Picture, QStringLiteral("picture")},
                                                  {Kind::Line, QStringLiteral("line")},
                                                  {Kind::Rectangle, QStringLiteral("rectangle")}};
// Positions in these lists are the enum values: the writer takes names.at(int(value)) and
// Reader::choice returns the index. The list order therefore has to follow the order of
// ReportObject::HAlign, VAlign and ReportBand::Kind.
const QStringList HAlignNames = {QStringLiteral("left"), QStringLiteral("center"),
                                 QStringLiteral("right"), QStringLiteral("justify")};
const QStringList VAlignNames = {QStringLiteral("top"), QStringLiteral("center"),
                                 QStringLiteral("bottom")};
const QStringList BandKindNames = {QStringLiteral("page-header"), QStringLiteral("column-header"),
                                   QStringLiteral("detail"),      QStringLiteral("summary"),
                                   QStringLiteral("page-footer"), QStringLiteral("column-footer")};
// Frame sides as letters, written in this order, so left plus bottom gives "lb". The reader
// accepts the letters in any order.
const QList<QPair<int, QChar>> FrameLetters = {{ReportObject::FrameLeft, u'l'},
                                               {ReportObject::FrameTop, u't'},
                                               {ReportObject::FrameRight, u'r'},
                                               {ReportObject::FrameBottom, u'b'}};

// Tenths of a millimetre become text with at most one decimal and no ".0": 20 gives "2", -15 gives
// "-1.5". The sign is split from the magnitude so that -5 gives "-0.5" rather than losing its
// minus sign in the integer division.
QString lengthText(int tenths) {
    const QString sign = tenths < 0 ? QStringLiteral("-") : QString();
    const int magnitude = std::abs(tenths);
    QString s = sign + QString::number(magnitude / 10);
    if (magnitude % 10)
        s += u'.' + QString::number(magnitude % 10);
    return s;
}

QString numberText(double v) {
    // Shortest text that reads back as the same double, so a saved size survives a save and reload
    // unchanged.
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

QString boolText(bool v) {
    return v ? QStringLiteral("true") : QStringLiteral("false");
}

// An invalid colour means no colour and is written as "none". An opaque colour is written as
// #rrggbb, and any other as #aarrggbb with alpha first; these are exactly the forms Reader::color
// accepts.
QString colorText(const QColor& c) {
    if (!c.isValid())
        return QStringLiteral("none");
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

// An empty result means no sides. It is still written whenever it differs from the default, so "no
// frame" survives a reload.
QString frameText(int sides) {
    QString s;
    for (const auto& [side, letter] : FrameLetters)
        if (sides & side)
            s += letter;
    return s;
}

// Writes only what differs from the default object, so absent means default.
class ObjectWriter {
public:
    ObjectWriter(QXmlStreamWriter& w) : w_(w) {}

    // The name is always written. Each other attribute appears only when it differs from d_. The
    // text goes out as <r> runs when the object has any, otherwise as one <l> per line, and
    // picture bytes come last.
    void write(const ReportObject& o) {
        w_.writeStartElement(kindElement(o.kind));
        w_.writeAttribute(QStringLiteral("name"), o.name);
        length("left", o.left, d_.left);
        length("top", o.top, d_.top);
        length("width", o.width, d_.width);
        length("height", o.height, d_.height);
        flag("visible", o.visible, d_.visible);
        flag("printable", o.printable, d_.printable);
        flag("locked", o.locked, d_.locked);
        text("font", o.fontFamily, d_.fontFamily);
        number("size", o.fontSizePt, d_.fontSizePt);
        flag("bold", o.bold, d_.bold);
        flag("italic", o.italic, d_.italic);
        flag("underline", o.underline, d_.underline);
        color("color", o.textColor, d_.textColor);
        // Alignments are compared by name with the default's name, so an unchanged alignment is
        // left out.
        text("align", HAlignNames.at(int(o.hAlign)), HAlignNames.at(int(d_.hAlign)));
        text("valign", VAlignNames.at(int(o.vAlign)), VAlignNames.at(int(d_.vAlign)));
        flag("wrap", o.wordWrap, d_.wordWrap);
        flag("shrink", o.shrinkToFit, d_.shrinkToFit);
        text("frame", frameText(o.frameSides), frameText(d_.frameSides));
        text("format", o.displayFormat, d_.displayFormat);
        flag("keep-aspect", o.keepAspect, d_.keepAspect);
        number("pen-width", o.penWidthPt, d_.penWidthPt);
        color("pen-color", o.penColor, d_.penColor);
        color("fill", o.fillColor, d_.fillColor);
        const QList<TextRun> runs = o.currentRuns();
        if (runs.isEmpty())
            for (const QString& line : o.lines)
                w_.writeTextElement(QStringLiteral("l"), line);
        for (const TextRun& run : runs)
            writeRun(run);
        if (!o.imageData.isEmpty())
            writeImage(o.imageData);
        w_.writeEndElement();
    }

private:
    static QString kindElement(Kind kind) {
        for (const auto& [k, element] : KindElements)
            if (k == kind)
                return element;
        return QString();
    }
    void text(const char* name, const QString& v, const QString& def) {
        if (v != def)
            w_.writeAttribute(QString::fromLatin1(name), v);
    }
    void length(const char* name, int v, int def) {
        if (v != def)
            w_.writeAttribute(QString::fromLatin1(name), lengthText(v));
    }
    void number(const char* name, double v, double def) {
        if (v != def)
            w_.writeAttribute(QString::fromLatin1(name), numberText(v));
    }
    void flag(const char* name, bool v, bool def) {
        if (v != def)
            w_.writeAttribute(QString::fromLatin1(name), boolText(v));
    }
    void color(const char* name, const QColor& v, const QColor& def) {
        if (v != def)
            w_.writeAttribute(QString::fromLatin1(name), colorText(v));
    }
    void writeRun(const TextRun& run) {
        // Run attributes are compared with a default-constructed TextRun, not with the enclosing
        // object's style.
        const TextRun d;
        w_.writeStartElement(QStringLiteral("r"));
        flag("bold", run.bold, d.bold);
        flag("italic", run.italic, d.italic);
        flag("underline", run.underline, d.underline);
        number("size", run.sizePt, d.sizePt);
        color("color", run.color, d.color);
        w_.writeCharacters(run.text);
        w_.writeEndElement();
    }
    // The base64 text is split into lines of 100 characters, each ending in a newline and the
    // first preceded by one. QByteArray::fromBase64 skips these newlines when the file is read
    // back.
    void writeImage(const QByteArray& data) {
        const QByteArray base64 = data.toBase64();
        QString text(QStringLiteral("\n"));
        for (int i = 0; i < base64.size(); i += 100)
            text += QString::fromLatin1(base64.mid(i, 100)) + u'\n';
        w_.writeTextElement(QStringLiteral("image"), text);
    }

    QXmlStreamWriter& w_;
    // One default object per writer, built once and compared against for every object of every
    // page.
    const ReportObject d_;
};

// Unlike objects, every page attribute is written whether or not it is the default. Bands are
// written before objects as empty elements; a band's dataset is left out when empty, and it reads
// back as empty.
void writePage(QXmlStreamWriter& w, const ReportPage& p) {
    const ReportPage d;
    w.writeStartElement(QStringLiteral("page"));
    w.writeAttribute(QStringLiteral("name"), p.name);
    w.writeAttribute(QStringLiteral("paper-width"), lengthText(p.paperWidth));
    w.writeAttribute(QStringLiteral("paper-height"), lengthText(p.paperHeight));
    w.writeAttribute(QStringLiteral("orientation"),
                     p.orientation == ReportPage::Orientation::Landscape
                         ? QStringLiteral("landscape")
                         : QStringLiteral("portrait"));
    w.writeAttribute(QStringLiteral("margin-left"), lengthText(p.marginLeft));
    w.writeAttribute(QStringLiteral("margin-top"), lengthText(p.marginTop));
    w.writeAttribute(QStringLiteral("margin-right"), lengthText(p.marginRight));
    w.writeAttribute(QStringLiteral("margin-bottom"), lengthText(p.marginBottom));
    for (const ReportBand& band : p.bands) {
        w.writeEmptyElement(QStringLiteral("band"));
        w.writeAttribute(QStringLiteral("kind"), BandKindNames.at(int(band.kind)));
        w.writeAttribute(QStringLiteral("top"), lengthText(band.top));
        w.writeAttribute(QStringLiteral("height"), lengthText(band.height));
        if (!band.dataSet.isEmpty())
            w.writeAttribute(QStringLiteral("dataset"), band.dataSet);
    }
    ObjectWriter objects(w);
    for (const ReportObject& o : p.objects)
        objects.write(o);
    w.writeEndElement();
}

// Reading: every failure becomes one DbError naming the file.
class Reader {
public:
    Reader(const QByteArray& data, const QString& fileName) : r_(data), fileName_(fileName) {}

    ReportLayout read() {
        // A document whose first element is not our root gets its own message rather than the
        // damaged-file one, so another program's report file is named as such.
        if (!r_.readNextStartElement() || r_.name() != QLatin1String(LayoutXml::RootElement))
            throw DbError(
                QStringLiteral("文件“%1”不是本程序的版式文件（可能是其他程序的报表文件）。")
                    .arg(fileName_));
        // The version is checked before any page is read, so a newer file stops here instead of
        // failing later on elements this reader does not know.
        checkVersion();
        ReportLayout layout;
        // readNextStartElement returns false both at the root's end tag and on an XML error. The
        // hasError check afterwards tells the two apart.
        while (r_.readNextStartElement()) {
            if (r_.name() != QLatin1String("page"))
                fail(QStringLiteral("未知的元素 <%1>").arg(r_.name()));
            layout.pages.append(readPage());
        }
        if (r_.hasError())
            fail(r_.errorString());
        return layout;
    }

private:
    // The message carries the reader's current line number, so it points at the element being
    // read.
    [[noreturn]] void fail(const QString& what) {
        throw DbError(QStringLiteral("版式文件“%1”已损坏（第 %2 行）：%3")
                          .arg(fileName_)
                          .arg(r_.lineNumber())
                          .arg(what));
    }

    void checkVersion() {
        bool ok = false;
        const int version = r_.attributes().value(QLatin1String("version")).toInt(&ok);
        // A missing or non-numeric version, or one below 1, counts as damage. One above Version
        // gets a separate message asking for a newer program.
        if (!ok || version < 1)
            fail(QStringLiteral("缺少格式版本"));
        if (version > LayoutXml::Version)
            throw DbError(QStringLiteral("版式文件“%1”的格式版本为 %2，比本程序能读的版本 %3 "
                                         "新，请使用新版程序打开。")
                              .arg(fileName_)
                              .arg(version)
                              .arg(LayoutXml::Version));
    }

    QString attr(const char* name) const {
        return r_.attributes().value(QLatin1String(name)).toString();
    }
    bool has(const char* name) const { return r_.attributes().hasAttribute(QLatin1String(name)); }

    // Millimetres in the file become tenths in memory: "12.34" becomes lround(123.4) = 123. Values
    // beyond 100000 mm either way are refused before multiplying, which keeps the result well
    // within int.
    int length(const char* name, int def) {
        if (!has(name))
            return def;
        bool ok = false;
        const double mm = attr(name).toDouble(&ok);
        if (!ok || std::abs(mm) > 100000)
            fail(QStringLiteral("属性 %1 的值“%2”不是长度").arg(QLatin1String(name), attr(name)));
        return int(std::lround(mm * 10));
    }
    // Accepts only numbers from 0 to 10000; these are used for point sizes and pen widths.
    double number(const char* name, double def) {
        if (!has(name))
            return def;
        bool ok = false;
        const double v = attr(name).toDouble(&ok);
        if (!ok || v < 0 || v > 10000)
            fail(QStringLiteral("属性 %1 的值“%2”不是数值").arg(QLatin1String(name), attr(name)));
        return v;
    }
    // Accepts only the exact words boolText writes; "TRUE" or "1" fail.
    bool flag(const char* name, bool def) {
        if (!has(name))
            return def;
        const QString v = attr(name);
        if (v != QLatin1String("true") && v != QLatin1String("false"))
            fail(QStringLiteral("属性 %1 的值“%2”应为 true 或 false").arg(QLatin1String(name), v));
        return v == QLatin1String("true");
    }
    QColor color(const char* name, const QColor& def) {
        if (!has(name))
            return def;
        const QString v = attr(name);
        // "none" comes back as the invalid colour that colorText wrote it from.
        if (v == QLatin1String("none"))
            return QColor();
        // Only the forms the file is written in: others (names, 12-bit channels) would come
        // back from a save as another text, or another colour.
        static const QRegularExpression written(
            QStringLiteral("^#([0-9A-Fa-f]{2})?[0-9A-Fa-f]{6}$"));
        if (!written.match(v).hasMatch())
            fail(QStringLiteral("属性 %1 的值“%2”不是颜色（应写成 #rrggbb 或 #aarrggbb）")
                     .arg(QLatin1String(name), v));
        // Once the pattern has matched, fromString reads eight hex digits with alpha first, the
        // same order as HexArgb.
        return QColor::fromString(v);
    }
    // Returns the index of the attribute's word in names, and callers cast that index to the enum.
    // An unknown word fails instead of falling back to the default.
    int choice(const char* name, const QStringList& names, int def) {
        if (!has(name))
            return def;
        const int i = names.indexOf(attr(name));
        if (i < 0)
            fail(QStringLiteral("属性 %1 的值“%2”无效").arg(QLatin1String(name), attr(name)));
        return i;
    }
    // Absent gives the default, but an empty value gives no sides. Letters are OR'ed together, so
    // "tl" equals "lt" and a repeated letter changes nothing.
    int frame(const char* name, int def) {
        if (!has(name))
            return def;
        int sides = 0;
        for (const QChar c : attr(name)) {
            const auto it = std::find_if(FrameLetters.begin(), FrameLetters.end(),
                                         [c](const auto& p) { return p.second == c; });
            if (it == FrameLetters.end())
                fail(QStringLiteral("属性 %1 的值“%2”无效").arg(QLatin1String(name), attr(name)));
            sides |= it->first;
        }
        return sides;
    }

    ReportPage readPage() {
        ReportPage p;
        const ReportPage d;
        p.name = has("name") ? attr("name") : d.name;
        p.paperWidth = length("paper-width", d.paperWidth);
        p.paperHeight = length("paper-height", d.paperHeight);
        // A page must have a positive paper size after both lengths are read; margins get only the
        // range check in length.
        if (p.paperWidth <= 0 || p.paperHeight <= 0)
            fail(QStringLiteral("纸张尺寸必须大于零"));
        // Any word other than portrait or landscape fails in choice; index 1 means landscape.
        p.orientation =
            choice("orientation", {QStringLiteral("portrait"), QStringLiteral("landscape")}, 0) == 1
                ? ReportPage::Orientation::Landscape
                : ReportPage::Orientation::Portrait;
        p.marginLeft = length("margin-left", d.marginLeft);
        p.marginTop = length("margin-top", d.marginTop);
        p.marginRight = length("margin-right", d.marginRight);
        p.marginBottom = length("margin-bottom", d.marginBottom);
        // Bands and objects may arrive in any order. Each child that is not <band> is taken as an
        // object, and readObject fails on an unknown element name.
        while (r_.readNextStartElement()) {
            if (r_.name() == QLatin1String("band"))
                p.bands.append(readBand());
            else
                p.objects.append(readObject());
        }
        return p;
    }

    ReportBand readBand() {
        ReportBand b;
        // kind defaults to that of a default-constructed ReportBand, and top and height default to
        // 0. Only a negative height is refused.
        b.kind = ReportBand::Kind(choice("kind", BandKindNames, int(b.kind)));
        b.top = length("top", 0);
        b.height = length("height", 0);
        if (b.height < 0)
            fail(QStringLiteral("带区高度不能为负"));
        b.dataSet = attr("dataset");
        // A band has no content, so the reader is moved to its end tag before the page loop
        // continues.
        r_.skipCurrentElement();
        return b;
    }

    ReportObject readObject() {
        const auto it = std::find_if(KindElements.begin(), KindElements.end(),
                                     [&](const auto& p) { return r_.name() == p.second; });
        if (it == KindElements.end())
            fail(QStringLiteral("未知的对象 <%1>").arg(r_.name()));
        const ReportObject d;
        ReportObject o;
        o.kind = it->first;
        // A missing name reads as empty text.
        o.name = attr("name");
        o.left = length("left", d.left);
        o.top = length("top", d.top);
        o.width = length("width", d.width);
        o.height = length("height", d.height);
        o.visible = flag("visible", d.visible);
        o.printable = flag("printable", d.printable);
        o.locked = flag("locked", d.locked);
        o.fontFamily = has("font") ? attr("font") : d.fontFamily;
        o.fontSizePt = number("size", d.fontSizePt);
        o.bold = flag("bold", d.bold);
        o.italic = flag("italic", d.italic);
        o.underline = flag("underline", d.underline);
        o.textColor = color("color", d.textColor);
        o.hAlign = ReportObject::HAlign(choice("align", HAlignNames, int(d.hAlign)));
        o.vAlign = ReportObject::VAlign(choice("valign", VAlignNames, int(d.vAlign)));
        o.wordWrap = flag("wrap", d.wordWrap);
        o.shrinkToFit = flag("shrink", d.shrinkToFit);
        o.frameSides = frame("frame", d.frameSides);
        o.displayFormat = has("format") ? attr("format") : d.displayFormat;
        o.keepAspect = flag("keep-aspect", d.keepAspect);
        o.penWidthPt = number("pen-width", d.penWidthPt);
        o.penColor = color("pen-color", d.penColor);
        o.fillColor = color("fill", d.fillColor);
        // Children are read only after all attributes, because reading a child moves the reader
        // past this start tag and its attributes.
        readObjectContent(o);
        return o;
    }

    void readObjectContent(ReportObject& o) {
        while (r_.readNextStartElement()) {
            // <l> lines are collected for any kind, but <r> runs only for a text object. A run
            // inside a picture, line or rectangle falls through to the unknown-element failure.
            if (r_.name() == QLatin1String("l"))
                o.lines.append(r_.readElementText());
            else if (r_.name() == QLatin1String("r") && o.kind == Kind::Text)
                o.runs.append(readRun());
            else if (r_.name() == QLatin1String("image"))
                o.imageData = QByteArray::fromBase64(r_.readElementText().toLatin1());
            else
                fail(QStringLiteral("未知的元素 <%1>").arg(r_.name()));
        }
        // Runs spell the text; lines written beside them are not read.
        o.setRuns(o.runs);
    }

    TextRun readRun() {
        const TextRun d;
        TextRun run;
        run.bold = flag("bold", d.bold);
        run.italic = flag("italic", d.italic);
        run.underline = flag("underline", d.underline);
        run.sizePt = number("size", d.sizePt);
        run.color = color("color", d.color);
        // readElementText consumes everything up to the run's end tag. A child element inside <r>
        // sets the reader's error, which is reported here with its line.
        run.text = r_.readElementText();
        if (r_.hasError())
            fail(r_.errorString());
        return run;
    }

    QXmlStreamReader r_;
    QString fileName_;
};

} // namespace

QByteArray LayoutXml::write(const ReportLayout& layout) {
    QByteArray data;
    QXmlStreamWriter w(&data);
    // QXmlStreamWriter writes UTF-8 text, indented here by one space per level.
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement(QLatin1String(RootElement));
    // Files without bands stay readable by programs that know no bands.
    const bool banded = std::any_of(layout.pages.begin(), layout.pages.end(),
                                    [](const ReportPage& p) { return !p.bands.isEmpty(); });
    // The version is 3 when any object has runs, else 2 when any page has a band, else 1. A file
    // that a lower version can hold is therefore written as that version.
    const bool rich =
        std::any_of(layout.pages.begin(), layout.pages.end(), [](const ReportPage& p) {
            return std::any_of(p.objects.begin(), p.objects.end(),
                               [](const ReportObject& o) { return !o.currentRuns().isEmpty(); });
        });
    w.writeAttribute(QStringLiteral("version"), QString::number(rich ? Version : banded ? 2 : 1));
    for (const ReportPage& page : layout.pages)
        writePage(w, page);
    w.writeEndElement();
    w.writeEndDocument();
    return data;
}

ReportLayout LayoutXml::read(const QByteArray& data, const QString& fileName) {
    // The Reader lives only for this call, and its parse throws on the first fault it finds.
    return Reader(data, fileName).read();
}

bool LayoutXml::isLayout(const QByteArray& data) {
    QXmlStreamReader r(data);
    // Only the first start element is looked at, so a damaged or newer file still counts as a
    // layout and read then gives the exact error.
    return r.readNextStartElement() && r.name() == QLatin1String(RootElement);
}
