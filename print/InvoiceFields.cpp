/*
 * Writes computed field values into a ReportLayout. Each field's text is split into lines and
 * stored on the text object with the same name. The picture object ptc gets new image data only
 * when it is to be shown and a path is given. Names the layout lacks, or objects of the wrong
 * kind, are skipped without error, so a layout may leave fields out.
 */
#include "InvoiceFields.h"

#include "DbError.h"
#include "PictureFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The format Qt decodes for each extension the picture dialog offers.
const QHash<QString, QByteArray> PictureFormats = {{QStringLiteral("bmp"), "bmp"},
                                                   {QStringLiteral("jpg"), "jpeg"},
                                                   {QStringLiteral("jpeg"), "jpeg"},
                                                   {QStringLiteral("ico"), "ico"},
                                                   {QStringLiteral("png"), "png"}};

// The format is chosen from the extension, not the file's content. Metafiles, files with no
// extension and unknown extensions each get their own message before any read is tried.
QByteArray readPicture(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("wmf") || extension == QLatin1String("emf"))
        throw DbError(QStringLiteral("背景图片“%1”是图元文件（.%2），本程序不支持此格式，"
                                     "请改用 BMP、JPEG 或 PNG 图片。")
                          .arg(shown, extension));
    if (extension.isEmpty())
        throw DbError(QStringLiteral("背景图片“%1”没有扩展名，无法判断图片格式。").arg(shown));
    if (!PictureFormats.contains(extension))
        throw DbError(QStringLiteral("背景图片“%1”的扩展名“.%2”不是已知的图片格式。")
                          .arg(shown, QFileInfo(path).suffix()));
    return PictureFile::read(path, PictureFormats.value(extension));
}

} // namespace

// Empty text gives no lines rather than one empty line. "\r\n" is tried before "\r", so "a\r\nb"
// gives two lines, not three; "a\n" gives "a" and "".
QStringList splitFieldText(const QString& text) {
    if (text.isEmpty())
        return {};
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n|\u2028"));
    return text.split(breaks);
}

// Returns false when the name is absent or is not a text object; FillInvoiceFields ignores this
// result.
bool SetFieldText(ReportLayout& layout, const QString& name, const QString& text) {
    ReportObject* object = layout.FindObject(name);
    if (!object || object->kind != ReportObject::Kind::Text)
        return false;
    object->lines = splitFieldText(text);
    return true;
}

void FillInvoiceFields(ReportLayout& layout, const QList<FieldText>& fields) {
    for (const FieldText& field : fields)
        SetFieldText(layout, field.name, field.text);
}

void ApplyBackgroundPicture(ReportLayout& layout, const BackgroundPicture& picture) {
    ReportObject* ptc = layout.FindObject(QLatin1String(InvoiceFieldMap::PictureField));
    if (!ptc || ptc->kind != ReportObject::Kind::Picture)
        return;
    // Only a print that shows the background needs its file.
    if (picture.visible && !picture.path.isEmpty())
        ptc->shownImageData = readPicture(picture.path);
    ptc->visible = picture.visible;
}
