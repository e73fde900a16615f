/*
 * Shows and edits the properties of all selected objects at once. build() creates each editor once
 * and registers two things for it: a row together with a test on the selected kinds, and a
 * refresher that reads the value the selection shares. refresh() runs on every selection or page
 * change. It hides rows that do not suit the selected kinds, then runs the refreshers with signals
 * blocked, so showing a value never makes an edit. When an editor's own signal fires, its value
 * goes through changeSelection to every selected object as one undo step. Where the objects
 * differ, spin boxes sit at their minimum ("—"), check boxes go partly checked and combo boxes go
 * blank.
 */
#include "ObjectPropertyPanel.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <optional>

namespace {

using Kind = ReportObject::Kind;
using Kinds = QList<Kind>;

// The value every object has, or nothing when they differ.
template <class T, class Read>
std::optional<T> shared(const QList<ReportObject>& objects, Read read) {
    // Every value is compared with the first one after conversion to T; for font sizes 9, 9 and
    // 10.5 the result is empty, and for 9, 9 it is 9.
    if (objects.isEmpty())
        return std::nullopt;
    const T first = read(objects.first());
    for (const ReportObject& o : objects)
        if (!(T(read(o)) == first))
            return std::nullopt;
    return first;
}

// True when each selected kind is among those allowed; an empty list of kinds passes.
bool only(const Kinds& kinds, std::initializer_list<Kind> allowed) {
    for (Kind k : kinds)
        if (std::find(allowed.begin(), allowed.end(), k) == allowed.end())
            return false;
    return true;
}

// Positions as shown: from the paper's edges, where the object keeps them from the margin corner.
int fieldValue(const ReportObject& o, const ReportPage& page, LayoutEditModel::Field field) {
    // For example, a left of 150 on a page with marginLeft 100 is shown as 250, that is 25.0 mm;
    // width and height need no offset.
    switch (field) {
    case LayoutEditModel::Field::Left:
        return o.left + page.marginLeft;
    case LayoutEditModel::Field::Top:
        return o.top + page.marginTop;
    case LayoutEditModel::Field::Width:
        return o.width;
    case LayoutEditModel::Field::Height:
        return o.height;
    }
    return 0;
}

// A spin box shows "—" at its minimum, which stands for "the objects differ".
void showShared(QDoubleSpinBox* box, std::optional<double> value) {
    // The minimum is also the value the valueChanged handlers ignore, so showing "—" never writes
    // it back.
    box->setValue(value ? *value : box->minimum());
}

// A 16-pixel square with a grey outline, filled with the colour; an invalid colour leaves the
// square empty and crosses it with a diagonal.
QIcon swatch(const QColor& color) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::gray);
    if (color.isValid())
        p.setBrush(color);
    p.drawRect(0, 0, 15, 15);
    if (!color.isValid())
        p.drawLine(0, 15, 15, 0);
    return QIcon(pixmap);
}

} // namespace

// ask_ and tell_ start as accept-everything and say-nothing, so rename and the length boxes can
// call them before setPrompts. build() comes before refresh() because refresh walks the rows and
// refreshers it registers.
ObjectPropertyPanel::ObjectPropertyPanel(LayoutEditModel* model, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("propertyPanel"));
    ask_ = [](const QString&) { return true; };
    tell_ = [](const QString&) {};
    build();
    connect(model_, &LayoutEditModel::selectionChanged, this, &ObjectPropertyPanel::refresh);
    connect(model_, &LayoutEditModel::changed, this, &ObjectPropertyPanel::refresh);
    refresh();
}

void ObjectPropertyPanel::setPrompts(Ask ask, Tell tell) {
    ask_ = std::move(ask);
    tell_ = std::move(tell);
}

// Copies, in selection order, so the first is the reference object that colorButton reads its
// starting colour from.
QList<ReportObject> ObjectPropertyPanel::selected() const {
    QList<ReportObject> objects;
    for (int i : model_->selection())
        objects.append(model_->object(i));
    return objects;
}

// Every editor goes through here, so each change is one undo step over the whole selection.
void ObjectPropertyPanel::change(const QString& description,
                                 const std::function<void(ReportObject&)>& apply) {
    model_->changeSelection(description, apply);
}

// Without a test the row suits any kind. rows_ keeps the widget so refresh can show or hide the
// form row.
void ObjectPropertyPanel::addRow(const QString& label, QWidget* widget,
                                 std::function<bool(const Kinds&)> fits) {
    form_->addRow(label, widget);
    rows_.append({widget, fits ? fits : [](const Kinds&) { return true; }});
}

// The trailing stretch keeps the widgets packed to the left of the row.
QWidget* ObjectPropertyPanel::inRow(const QList<QWidget*>& widgets) {
    auto* row = new QWidget(this);
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets)
        box->addWidget(w);
    box->addStretch();
    return row;
}

// The range runs from -2000 to 2000 mm, and -2000 doubles as the "—" marker, so that exact value
// is ignored when typed. With keyboard tracking off, a value is sent on Enter, focus-out or a
// step, not on each keystroke, so each typed value is one undo step.
QDoubleSpinBox* ObjectPropertyPanel::lengthBox(const QString& name, LayoutEditModel::Field field) {
    auto* box = new QDoubleSpinBox(this);
    box->setObjectName(name);
    box->setRange(-2000, 2000);
    box->setDecimals(1);
    box->setSingleStep(0.1);
    box->setSuffix(QStringLiteral(" mm"));
    box->setSpecialValueText(QStringLiteral("—"));
    box->setKeyboardTracking(false);
    connect(box, &QDoubleSpinBox::valueChanged, this, [this, box, field](double mm) {
        if (mm <= box->minimum())
            return;
        const ReportPage& page = model_->page();
        const int offset = field == LayoutEditModel::Field::Left  ? page.marginLeft
                           : field == LayoutEditModel::Field::Top ? page.marginTop
                                                                  : 0;
        // The millimetres are turned into tenths and the margin is taken off again; for example,
        // 25.0 mm for Left with marginLeft 100 stores 150. On refusal the user is told, and
        // refresh puts back the stored value.
        if (!model_->setSelectionField(field, qRound(mm * 10) - offset)) {
            tell_(QStringLiteral("宽度和高度必须大于 0。"));
            refresh();
        }
    });
    // The boxes agree only when the shown millimetres agree, so for Left and Top the margin is
    // counted in.
    refreshers_.append([this, box, field] {
        showShared(box, shared<double>(selected(), [this, field](const ReportObject& o) {
                       return fieldValue(o, model_->page(), field) / 10.0;
                   }));
    });
    return box;
}

// A click first turns off the tristate a mixed selection left, so the box lands on plain checked
// or unchecked, and that state is applied to every selected object. The box's own text is the undo
// description.
QCheckBox* ObjectPropertyPanel::flagBox(const QString& name, const QString& text, Read read,
                                        Apply apply) {
    auto* box = new QCheckBox(text, this);
    box->setObjectName(name);
    connect(box, &QCheckBox::clicked, this, [this, box, text, apply] {
        box->setTristate(false);
        const bool on = box->isChecked();
        change(text, [&](ReportObject& o) { apply(o, on); });
    });
    // Differing values make the box tristate and partly checked.
    refreshers_.append([this, box, read] {
        const auto value = shared<bool>(selected(), read);
        box->setTristate(!value);
        box->setCheckState(!value ? Qt::PartiallyChecked : (*value ? Qt::Checked : Qt::Unchecked));
    });
    return box;
}

// The dialog starts from the first selected object's colour, from white when that colour is
// invalid, and from black with nothing selected. A cancelled dialog returns an invalid colour, and
// then nothing changes.
QPushButton*
ObjectPropertyPanel::colorButton(const QString& name, const QString& description, bool allowNone,
                                 std::function<QColor(const ReportObject&)> read,
                                 std::function<void(ReportObject&, const QColor&)> write) {
    auto* button = new QPushButton(QStringLiteral("选择..."), this);
    button->setObjectName(name);
    connect(button, &QPushButton::clicked, this, [=, this] {
        const QList<ReportObject> objects = selected();
        const QColor current = objects.isEmpty() ? QColor(Qt::black) : read(objects.first());
        const QColor chosen =
            QColorDialog::getColor(current.isValid() ? current : Qt::white, this, description);
        if (chosen.isValid())
            change(description, [&](ReportObject& o) { write(o, chosen); });
    });
    // Differing colours show no icon and "—"; a shared invalid colour shows the same label as the
    // none button.
    refreshers_.append([=, this] {
        const auto value = shared<QColor>(selected(), read);
        button->setIcon(value ? swatch(*value) : QIcon());
        button->setText(value ? (value->isValid() ? value->name() : QStringLiteral("无"))
                              : QStringLiteral("—"));
    });
    // The extra row holds a button that writes an invalid QColor to every selected object; it
    // shows only when every selected object is a rectangle.
    if (allowNone) {
        auto* none = new QPushButton(QStringLiteral("无"), this);
        none->setObjectName(name + QStringLiteral("None"));
        connect(none, &QPushButton::clicked, this,
                [=, this] { change(description, [&](ReportObject& o) { write(o, QColor()); }); });
        addRow(QString(), inRow({none}), [](const Kinds& k) { return only(k, {Kind::Rectangle}); });
    }
    return button;
}

// Acts only with exactly one object selected, and the typed name is trimmed. Renaming an invoice
// field needs a yes from ask_. A refusal, a taken name or an empty name puts the old name back in
// the box. A done rename comes back through the model's changed signal.
void ObjectPropertyPanel::rename() {
    if (model_->selection().size() != 1)
        return;
    const int index = model_->selection().first();
    const QString old = model_->object(index).name;
    const QString wanted = name_->text().trimmed();
    if (wanted == old)
        return;
    if (LayoutEditModel::isInvoiceField(old) &&
        !ask_(QStringLiteral("“%1”是发票字段，改名后发票的这项内容将不再打印。确定改名吗？")
                  .arg(old))) {
        name_->setText(old);
        return;
    }
    switch (model_->rename(index, wanted)) {
    case LayoutEditModel::Rename::Taken:
        tell_(QStringLiteral("名称“%1”已被另一个对象使用，请换一个名称。").arg(wanted));
        name_->setText(old);
        break;
    case LayoutEditModel::Rename::Empty:
        tell_(QStringLiteral("名称不能为空。"));
        name_->setText(old);
        break;
    case LayoutEditModel::Rename::Done:
    case LayoutEditModel::Rename::Unchanged:
        break;
    }
}

// Rows appear in the form in the order they are added here. texts suits a selection made only of
// texts; pens suits texts, lines and rectangles, so any picture in the selection hides those rows.
void ObjectPropertyPanel::build() {
    using Field = LayoutEditModel::Field;
    form_ = new QFormLayout(this);
    const auto texts = [](const Kinds& k) { return only(k, {Kind::Text}); };
    const auto pens = [](const Kinds& k) {
        return only(k, {Kind::Text, Kind::Line, Kind::Rectangle});
    };

    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("nameEdit"));
    connect(name_, &QLineEdit::editingFinished, this, &ObjectPropertyPanel::rename);
    addRow(QStringLiteral("名称："), name_);
    addRow(QStringLiteral("左："), lengthBox(QStringLiteral("leftBox"), Field::Left));
    addRow(QStringLiteral("上："), lengthBox(QStringLiteral("topBox"), Field::Top));
    addRow(QStringLiteral("宽："), lengthBox(QStringLiteral("widthBox"), Field::Width));
    addRow(QStringLiteral("高："), lengthBox(QStringLiteral("heightBox"), Field::Height));

    auto* font = new QFontComboBox(this);
    font->setObjectName(QStringLiteral("fontBox"));
    font->setEditable(true);
    // currentFontChanged also fires when refresh sets the font, but refresh blocks signals, so
    // only a user's pick writes.
    connect(font, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
        change(QStringLiteral("字体"), [&](ReportObject& o) { o.fontFamily = f.family(); });
    });
    refreshers_.append([this, font] {
        const auto family =
            shared<QString>(selected(), [](const ReportObject& o) { return o.fontFamily; });
        // A mixed selection leaves the edit text empty.
        if (family)
            font->setCurrentFont(QFont(*family));
        // The family the layout names (宋体), not the installed one standing in for it.
        font->setEditText(family.value_or(QString()));
    });
    addRow(QStringLiteral("字体："), font, texts);

    // The minimum of 0.5 pt is the "—" marker, so the handler below applies only sizes above it.
    auto* size = new QDoubleSpinBox(this);
    size->setObjectName(QStringLiteral("fontSizeBox"));
    size->setRange(0.5, 200);
    size->setDecimals(2);
    size->setSingleStep(0.5);
    size->setSuffix(QStringLiteral(" 磅"));
    size->setSpecialValueText(QStringLiteral("—"));
    size->setKeyboardTracking(false);
    connect(size, &QDoubleSpinBox::valueChanged, this, [this, size](double pt) {
        if (pt > size->minimum())
            change(QStringLiteral("字号"), [&](ReportObject& o) { o.fontSizePt = pt; });
    });
    refreshers_.append([this, size] {
        showShared(size,
                   shared<double>(selected(), [](const ReportObject& o) { return o.fontSizePt; }));
    });
    addRow(QStringLiteral("字号："), size, texts);

    addRow(QString(),
           inRow({flagBox(
                      QStringLiteral("boldBox"), QStringLiteral("粗体"),
                      [](const ReportObject& o) { return o.bold; },
                      [](ReportObject& o, bool on) { o.bold = on; }),
                  flagBox(
                      QStringLiteral("italicBox"), QStringLiteral("斜体"),
                      [](const ReportObject& o) { return o.italic; },
                      [](ReportObject& o, bool on) { o.italic = on; }),
                  flagBox(
                      QStringLiteral("underlineBox"), QStringLiteral("下划线"),
                      [](const ReportObject& o) { return o.underline; },
                      [](ReportObject& o, bool on) { o.underline = on; })}),
           texts);
    addRow(QStringLiteral("文字颜色："),
           colorButton(
               QStringLiteral("textColorButton"), QStringLiteral("文字颜色"), false,
               [](const ReportObject& o) { return o.textColor; },
               [](ReportObject& o, const QColor& c) { o.textColor = c; }),
           texts);

    // activated fires only on a user's pick, not on setCurrentIndex. The item index is cast
    // straight to the enum, so the items must stay in the enum's order. A mixed selection shows
    // index -1, which is blank.
    const auto choice = [this](const QString& name, const QStringList& items,
                               const QString& description,
                               std::function<int(const ReportObject&)> read,
                               std::function<void(ReportObject&, int)> write) {
        auto* box = new QComboBox(this);
        box->setObjectName(name);
        box->addItems(items);
        connect(box, &QComboBox::activated, this, [this, description, write](int index) {
            change(description, [&](ReportObject& o) { write(o, index); });
        });
        refreshers_.append([this, box, read] {
            box->setCurrentIndex(shared<int>(selected(), read).value_or(-1));
        });
        return box;
    };
    addRow(QStringLiteral("水平："),
           choice(
               QStringLiteral("hAlignBox"),
               {QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐"),
                QStringLiteral("两端对齐")},
               QStringLiteral("水平对齐"), [](const ReportObject& o) { return int(o.hAlign); },
               [](ReportObject& o, int i) { o.hAlign = ReportObject::HAlign(i); }),
           texts);
    addRow(QStringLiteral("垂直："),
           choice(
               QStringLiteral("vAlignBox"),
               {QStringLiteral("顶端"), QStringLiteral("居中"), QStringLiteral("底端")},
               QStringLiteral("垂直对齐"), [](const ReportObject& o) { return int(o.vAlign); },
               [](ReportObject& o, int i) { o.vAlign = ReportObject::VAlign(i); }),
           texts);
    addRow(QString(),
           inRow({flagBox(
                      QStringLiteral("wordWrapBox"), QStringLiteral("自动换行"),
                      [](const ReportObject& o) { return o.wordWrap; },
                      [](ReportObject& o, bool on) { o.wordWrap = on; }),
                  flagBox(
                      QStringLiteral("shrinkBox"), QStringLiteral("缩小字体以适应"),
                      [](const ReportObject& o) { return o.shrinkToFit; },
                      [](ReportObject& o, bool on) { o.shrinkToFit = on; })}),
           texts);

    // Each item's data holds the format string and its text is only a label; the first item stands
    // for an empty format. NoInsert keeps typed formats out of the list.
    auto* format = new QComboBox(this);
    format->setObjectName(QStringLiteral("formatBox"));
    format->setEditable(true);
    format->addItem(QStringLiteral("（原样）"), QString());
    format->addItem(QStringLiteral("1,234.50 (%2.2n)"), QStringLiteral("%2.2n"));
    format->addItem(QStringLiteral("1234.50 (%2.2f)"), QStringLiteral("%2.2f"));
    format->setInsertPolicy(QComboBox::NoInsert);
    const auto applyFormat = [this](const QString& value) {
        change(QStringLiteral("数字格式"), [&](ReportObject& o) { o.displayFormat = value; });
    };
    connect(format, &QComboBox::activated, this,
            [format, applyFormat](int index) { applyFormat(format->itemData(index).toString()); });
    // A format typed by hand counts on Enter, as a chosen one does.
    connect(format->lineEdit(), &QLineEdit::returnPressed, this, [format, applyFormat] {
        // Text that matches a label uses that item's format, and anything else is taken as the
        // format itself; for example, typing the second item's label applies "%2.2n".
        const int index = format->findText(format->currentText());
        applyFormat(index >= 0 ? format->itemData(index).toString() : format->currentText());
    });
    refreshers_.append([this, format] {
        const auto value =
            shared<QString>(selected(), [](const ReportObject& o) { return o.displayFormat; });
        // A format that is not among the items, or a mixed selection, gives index -1, and the edit
        // text then shows the format or stays empty.
        const int index = value ? format->findData(*value) : -1;
        format->setCurrentIndex(index);
        if (index < 0)
            format->setEditText(value.value_or(QString()));
    });
    addRow(QStringLiteral("数字格式："), format, texts);

    QList<QWidget*> sides;
    // Each side is a bit of frameSides, and the object name uses the bit's numeric value.
    const std::pair<int, QString> frameSides[] = {
        {ReportObject::FrameLeft, QStringLiteral("左")},
        {ReportObject::FrameTop, QStringLiteral("上")},
        {ReportObject::FrameRight, QStringLiteral("右")},
        {ReportObject::FrameBottom, QStringLiteral("下")}};
    for (const auto& [side, caption] : frameSides)
        sides << flagBox(
            QStringLiteral("frame%1Box").arg(side), caption,
            [side](const ReportObject& o) { return (o.frameSides & side) != 0; },
            [side](ReportObject& o, bool on) {
                // Only this side's bit is set or cleared; for example, with left and top set,
                // unchecking top leaves left.
                o.frameSides = on ? (o.frameSides | side) : (o.frameSides & ~side);
            });
    addRow(QStringLiteral("边框："), inRow(sides), texts);

    addRow(QStringLiteral("线条颜色："),
           colorButton(
               QStringLiteral("penColorButton"), QStringLiteral("线条颜色"), false,
               [](const ReportObject& o) { return o.penColor; },
               [](ReportObject& o, const QColor& c) { o.penColor = c; }),
           pens);
    // Zero is both the minimum and the "—" marker, so a width of 0 cannot be set from this box.
    auto* pen = new QDoubleSpinBox(this);
    pen->setObjectName(QStringLiteral("penWidthBox"));
    pen->setRange(0, 20);
    pen->setDecimals(2);
    pen->setSingleStep(0.25);
    pen->setSuffix(QStringLiteral(" 磅"));
    pen->setSpecialValueText(QStringLiteral("—"));
    pen->setKeyboardTracking(false);
    connect(pen, &QDoubleSpinBox::valueChanged, this, [this, pen](double pt) {
        if (pt > pen->minimum())
            change(QStringLiteral("线宽"), [&](ReportObject& o) { o.penWidthPt = pt; });
    });
    refreshers_.append([this, pen] {
        showShared(pen,
                   shared<double>(selected(), [](const ReportObject& o) { return o.penWidthPt; }));
    });
    addRow(QStringLiteral("线宽："), pen, pens);
    addRow(QStringLiteral("填充："),
           colorButton(
               QStringLiteral("fillColorButton"), QStringLiteral("填充"), true,
               [](const ReportObject& o) { return o.fillColor; },
               [](ReportObject& o, const QColor& c) { o.fillColor = c; }),
           [](const Kinds& k) { return only(k, {Kind::Rectangle}); });
    addRow(QString(),
           flagBox(
               QStringLiteral("keepAspectBox"), QStringLiteral("保持比例"),
               [](const ReportObject& o) { return o.keepAspect; },
               [](ReportObject& o, bool on) { o.keepAspect = on; }),
           [](const Kinds& k) { return only(k, {Kind::Picture}); });

    // No kind test, so these flags show for every kind.
    addRow(QString(), inRow({flagBox(
                                 QStringLiteral("visibleBox"), QStringLiteral("可见"),
                                 [](const ReportObject& o) { return o.visible; },
                                 [](ReportObject& o, bool on) { o.visible = on; }),
                             flagBox(
                                 QStringLiteral("printableBox"), QStringLiteral("打印"),
                                 [](const ReportObject& o) { return o.printable; },
                                 [](ReportObject& o, bool on) { o.printable = on; }),
                             flagBox(
                                 QStringLiteral("lockedBox"), QStringLiteral("锁定"),
                                 [](const ReportObject& o) { return o.locked; },
                                 [](ReportObject& o, bool on) { o.locked = on; })}));

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("textEdit"));
    // Tab moves focus instead of being typed, so leaving the box with Tab commits through the
    // event filter.
    text_->setTabChangesFocus(true);
    text_->installEventFilter(this);
    addRow(QStringLiteral("文本："), text_, texts);
    richButton_ = new QPushButton(QStringLiteral("编辑格式文本..."), this);
    richButton_->setObjectName(QStringLiteral("richTextButton"));
    // The panel only asks; whoever handles richTextEditRequested opens the editor for that single
    // object.
    connect(richButton_, &QPushButton::clicked, this, [this] {
        if (model_->selection().size() == 1)
            emit richTextEditRequested(model_->selection().first());
    });
    addRow(QStringLiteral("文本："), richButton_, texts);
}

bool ObjectPropertyPanel::eventFilter(QObject* watched, QEvent* event) {
    // The text is one edit when the user leaves the box, not one per keystroke.
    if (watched == text_ && event->type() == QEvent::FocusOut)
        commitText();
    // The event still goes on to the base class, so focus handling is unchanged.
    return QWidget::eventFilter(watched, event);
}

void ObjectPropertyPanel::commitText() {
    // Nothing is written while the panel is disabled (no selection) or when nothing was typed.
    if (!isEnabled() || !text_->document()->isModified())
        return;
    // The flag is cleared before the change, so the refresh the change triggers and any later
    // focus-out do not commit the same text again.
    text_->document()->setModified(false);
    // Split on newlines, so an empty box becomes one empty line.
    const QStringList lines = text_->toPlainText().split(u'\n');
    change(QStringLiteral("文本"), [&](ReportObject& o) { o.lines = lines; });
}

void ObjectPropertyPanel::refresh() {
    const QList<ReportObject> objects = selected();
    setEnabled(!objects.isEmpty());
    Kinds kinds;
    for (const ReportObject& o : objects)
        if (!kinds.contains(o.kind))
            kinds.append(o.kind);
    // With nothing selected every row stays visible; the panel is disabled then, so nothing can be
    // edited.
    for (const Row& row : rows_)
        form_->setRowVisible(row.widget, objects.isEmpty() || row.fits(kinds));
    // A rich text is edited in its own dialog; the plain box would drop its styles.
    const bool rich = std::any_of(objects.begin(), objects.end(),
                                  [](const ReportObject& o) { return o.isRich(); });
    // The text box and the rich-text button are only switched if the kind test left their rows
    // visible; a mix of rich and plain texts shows the button.
    if (form_->isRowVisible(text_))
        form_->setRowVisible(text_, !rich);
    if (form_->isRowVisible(richButton_))
        form_->setRowVisible(richButton_, rich);
    richButton_->setEnabled(objects.size() == 1);
    // With nothing selected (the object deleted, say) every box is blank, none shows what was.
    const QList<QWidget*> editors = findChildren<QWidget*>();
    for (QWidget* editor : editors)
        editor->blockSignals(true);
    name_->setText(objects.size() == 1 ? objects.first().name : QString());
    name_->setPlaceholderText(
        objects.size() > 1 ? QStringLiteral("已选 %1 个对象").arg(objects.size()) : QString());
    name_->setEnabled(objects.size() == 1);
    for (const auto& refresher : refreshers_)
        refresher();
    // Text still being typed is kept: while the box has focus and is modified, a refresh caused by
    // another edit does not overwrite it.
    if (!text_->hasFocus() || !text_->document()->isModified()) {
        const auto text = shared<QString>(objects, [](const ReportObject& o) { return o.text(); });
        text_->setPlainText(text.value_or(QString()));
        text_->document()->setModified(false);
    }
    for (QWidget* editor : editors)
        editor->blockSignals(false);
}
