#include "TForm1.h"

#include "BackupActions.h"
#include "ChangeFeed.h"
#include "ChangeMessage.h"
#include "ChineseDate.h"
#include "CodeLineFit.h"
#include "CollectionDate.h"
#include "DataGrid.h"
#include "Database.h"
#include "DatabaseCheckStatus.h"
#include "DatabaseUpgradeDialog.h"
#include "DbCheckBox.h"
#include "DbDatePicker.h"
#include "DbEdit.h"
#include "DbError.h"
#include "DbLookupComboBox.h"
#include "DbRichEdit.h"
#include "InstallLayout.h"
#include "InvoiceBatchPrint.h"
#include "InvoiceEditor.h"
#include "InvoiceFillIn.h"
#include "InvoicePrintCommands.h"
#include "InvoicePrintSource.h"
#include "InvoiceRegister.h"
#include "InvoiceStateActions.h"
#include "InvoiceVoid.h"
#include "LiveLists.h"
#include "PartySide.h"
#include "PinyinCollation.h"
#include "PrintMenu.h"
#include "RegisterExportCommand.h"
#include "RowSet.h"
#include "SaveConflict.h"
#include "SearchAsTyped.h"
#include "StoreLocation.h"
#include "TSpForm.h"
#include "TsetfpForm.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString Info = QStringLiteral("信息");

QLabel* label(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

template <typename W> W* named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

} // namespace

TForm1::TForm1(const QString& dataFolder, QWidget* parent, const QString& serverUrl)
    : QMainWindow(parent), dataFolder_(dataFolder), serverUrl_(serverUrl) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("fapiao %1").arg(QApplication::applicationVersion()));
    QFont songti(QStringLiteral("宋体"));
    songti.setPixelSize(15);
    setFont(songti);
    FormCreate();
    createQueries();
    PageControl1_ = named(new QTabWidget(this), QStringLiteral("PageControl1"));
    PageControl1_->setUsesScrollButtons(false);
    buildToolbar();
    PageControl1_->addTab(buildEditorTab(), QStringLiteral("发票明细"));
    PageControl1_->addTab(buildRegisterTab(), QStringLiteral("发票浏览"));
    setCentralWidget(PageControl1_);
    buildStatusBar();
    buildToolsMenu();
    buildLineMenu();
    bindControls();
    connectInvoiceLogic();
    connectPrinting();
    connectWindowButtons();
    followOtherDesks();
    lockEditingWhenReadOnly();
    // Menus are windows of their own and take no font from their parent unless given it.
    for (QMenu* menu : findChildren<QMenu*>())
        menu->setFont(font());
    Timer1_ = named(new QTimer(this), QStringLiteral("Timer1"));
    Timer1_->setInterval(1000);
    connect(Timer1_, &QTimer::timeout, this, &TForm1::Timer1Timer);
    qApp->installEventFilter(this);
}

TForm1::~TForm1() {
    qApp->removeEventFilter(this);
    // The row sets go before the connection they run on.
    delete stateActions_;
    delete register_;
    delete editor_;
    qDeleteAll(findChildren<RowSet*>());
    delete dbCheckStatus_;
    delete changeFeed_;
    cnn_.reset();
}

// Opens the connection. A failure is remembered and shown once when the window appears; the
// window then stays empty instead of asking again at every activation.
void TForm1::FormCreate() {
    try {
        const ConnectionDescription store = StoreLocation::choose(dataFolder_, serverUrl_);
        if (store.engine() == ConnectionDescription::Engine::SQLite)
            DatabaseUpgradeDialog::upgradeIfNeeded(dataFolder_);
        cnn_ = std::make_unique<Database>(store);
        if (cnn_->isReadOnly()) {
            readOnlyNotice_ = QStringLiteral("没有写入数据文件夹 %1 的权限，程序以只读方式打开："
                                             "可以查看和打印，修改不能保存。")
                                  .arg(QDir::toNativeSeparators(dataFolder_));
            setWindowTitle(windowTitle() + QStringLiteral("（只读）"));
        }
    } catch (const DbError& e) {
        connectionError_ = e.message();
    }
}

// Nothing typed into a read-only database could be saved, so the fields take no input and
// the commands that change data are off; viewing, searching and printing stay.
void TForm1::lockEditingWhenReadOnly() {
    if (!isReadOnly())
        return;
    for (DbEdit* e : findChildren<DbEdit*>())
        e->setReadOnly(true);
    for (DbRichEdit* e : findChildren<DbRichEdit*>())
        e->setReadOnly(true);
    for (QWidget* w : TabSheet1_->findChildren<QWidget*>())
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) ||
            qobject_cast<QComboBox*>(w) || qobject_cast<QDateEdit*>(w))
            w->setEnabled(false);
    for (const char* name : {"addbtn", "copybtn", "savebtn", "delbtn", "fpnobtn", "SpeedButton1",
                             "SpeedButton2", "SpeedButton4", "prnsetbtn"})
        findChild<QPushButton*>(QString::fromLatin1(name))->setEnabled(false);
    for (QAction* a : PopupMenu1_->actions())
        a->setEnabled(false);
    PopupMenu3_->findChild<QAction*>(QStringLiteral("N13"))->setEnabled(false);
    hgrid_->setReadOnly(true);
    hgrid_->setRowsEditable(false);
}

bool TForm1::isReadOnly() const {
    return cnn_ && cnn_->isReadOnly();
}

void TForm1::createQueries() {
    const QSqlDatabase db = cnn_ ? cnn_->connection() : QSqlDatabase();
    auto make = [&](const char* name, const QString& sql) {
        auto* rs = new RowSet(db, sql, this);
        rs->setObjectName(QString::fromLatin1(name));
        return rs;
    };
    titleqry_ = make("titleqry", QStringLiteral("select * from title order by cid desc"));
    titleqry_->setIncrementalFetch(300);
    // A keystroke in the search box never waits longer for a slow search: its rows show when
    // they are found.
    titleqry_->setFirstRowsWait(10);
    detailqry_ = make("detailqry", QStringLiteral("select * from detail where cid=:cid"));
    detailqry_->setMaster(titleqry_, QStringLiteral("cid"), QStringLiteral("cid"),
                          QStringLiteral("cid"));
    ghqry_ = make("ghqry", QStringLiteral("select  * from 购货单位 order by 单位名称"));
    xhqry_ = make("xhqry", QStringLiteral("select  * from 销货单位 order by 单位名称"));
    spqry_ = make("spqry", QStringLiteral("select * from sp order by 编号"));
    // Names are looked for as the register sorts them, in pinyin, not by character code.
    const QCollator& pinyin = PinyinCollation::collator();
    ghqry_->sortBy(QStringLiteral("单位名称"), Qt::AscendingOrder, &pinyin);
    xhqry_->sortBy(QStringLiteral("单位名称"), Qt::AscendingOrder, &pinyin);
    spqry_->sortBy(QStringLiteral("名称"), Qt::AscendingOrder, &pinyin);
    userqry_ = make("userqry", QStringLiteral("select * from usertable"));
    fpdzqry_ = make("fpdzqry", QStringLiteral("select * from fpdz"));
    set1qry_ = make("set1qry", QStringLiteral("select * from fpset1"));
    set2qry_ = make("set2qry", QStringLiteral("select * from fpset2"));
    set3qry_ = make("set3qry", QStringLiteral("select * from fpset3"));
}

void TForm1::buildToolbar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    // The tabs get what the toolbar leaves them: a search box of fixed width and a gap keep both
    // tab captions whole on a 1024-pixel screen.
    row->setContentsMargins(12, 0, 4, 2);
    row->addWidget(new QLabel(QStringLiteral("查找:"), bar));
    lcEdit_ = named(new QLineEdit(bar), QStringLiteral("lcEdit"));
    lcEdit_->setFixedWidth(110);
    row->addWidget(lcEdit_);
    auto* exportList =
        named(new QPushButton(QStringLiteral("导出..."), bar), QStringLiteral("exportbtn"));
    exportList->setToolTip(
        QStringLiteral("把发票列表（按当前的查找和排序）导出为 Excel 或 CSV 文件"));
    auto* exporter =
        new RegisterExportCommand(this, cnn_ ? cnn_->connection() : QSqlDatabase(), *titleqry_);
    exporter->setObjectName(QStringLiteral("registerExport"));
    connect(exportList, &QPushButton::clicked, this, [this, exporter] {
        if (titleqry_->isEditing())
            savebtnClick(); // the export reads what is saved
        exporter->run();
    });
    row->addWidget(exportList);
    const QList<QPair<QString, QString>> commands = {{"addbtn", "&A 增加"},
                                                     {"copybtn", "&C 复制"},
                                                     {"savebtn", "&S 保存"},
                                                     {"delbtn", "&D 删除"}};
    const QList<void (TForm1::*)()> actions = {&TForm1::addbtnClick, &TForm1::copybtnClick,
                                               &TForm1::savebtnClick, &TForm1::delbtnClick};
    for (int i = 0; i < commands.size(); ++i) {
        auto* b = named(new QPushButton(commands[i].second, bar), commands[i].first);
        connect(b, &QPushButton::clicked, this, actions[i]);
        row->addWidget(b);
    }
    prnbtn_ = named(new QPushButton(QStringLiteral("&P 打印"), bar), QStringLiteral("prnbtn"));
    row->addWidget(prnbtn_);
    auto* goods = named(new QPushButton(QStringLiteral("&M商品"), bar), QStringLiteral("BitBtn1"));
    row->addWidget(goods);
    auto* help =
        named(new QPushButton(QStringLiteral("&H 帮助"), bar), QStringLiteral("SpeedButton3"));
    connect(help, &QPushButton::clicked, this, &TForm1::SpeedButton3Click);
    row->addWidget(help);
    auto* exit = named(new QPushButton(QStringLiteral("&X 退出"), bar), QStringLiteral("exitbtn"));
    connect(exit, &QPushButton::clicked, this, &TForm1::exitbtnClick);
    row->addWidget(exit);
    // As wide as their captions, not the style's usual minimum, so the toolbar beside the tabs
    // leaves the window narrow enough for a 1024-pixel screen.
    for (QPushButton* b : bar->findChildren<QPushButton*>())
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QString(b->text()).remove(u'&')) + 24);
    PageControl1_->setCornerWidget(bar, Qt::TopRightCorner);
}

QWidget* TForm1::buildEditorTab() {
    TabSheet1_ = named(new QWidget(this), QStringLiteral("TabSheet1"));
    auto* layout = new QVBoxLayout(TabSheet1_);
    layout->setContentsMargins(4, 4, 4, 4);
    // The lines take whatever height the header and seller panels leave.
    // Built top to bottom, which is also the order Tab and Enter move in.
    QWidget* header = buildHeaderPanel();
    QWidget* lines = buildLinePanel();
    QWidget* seller = buildSellerPanel();
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    seller->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    layout->addWidget(header);
    layout->addWidget(lines, 1);
    layout->addWidget(seller);
    return TabSheet1_;
}

namespace {

// A party's name with its drop-down button at its right end, and the button to its window, in
// the width of the lines under it: the name takes what the buttons leave, as a long name is the
// text most often cut.
QHBoxLayout* nameRow(QWidget* name, DbLookupComboBox* dropDown, QPushButton* window) {
    window->setFixedWidth(window->fontMetrics().horizontalAdvance(window->text()) + 24);
    dropDown->setButtonOnly();
    dropDown->setToolTip(QStringLiteral("选择") + window->text());
    auto* field = new QHBoxLayout;
    field->setSpacing(0);
    field->addWidget(name, 1);
    field->addWidget(dropDown);
    auto* row = new QHBoxLayout;
    row->addLayout(field, 1);
    row->addWidget(window);
    return row;
}

} // namespace

QWidget* TForm1::buildHeaderPanel() {
    auto* panel = named(new QWidget(TabSheet1_), QStringLiteral("titlepan"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    auto edit = [&](const char* name, bool readOnly) {
        auto* e = named(new DbEdit(panel), QString::fromLatin1(name));
        e->setReadOnly(readOnly);
        edits_.insert(e->objectName(), e);
        return e;
    };
    grid->addWidget(label(QStringLiteral("检验码："), panel), 0, 0);
    grid->addWidget(edit("jym", true), 0, 1);
    grid->addWidget(label(QStringLiteral("发票号："), panel), 0, 2);
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(edit("fpno1", true));
    auto* renumber =
        named(new QPushButton(QStringLiteral("改号"), panel), QStringLiteral("fpnobtn"));
    renumber->setToolTip(QStringLiteral("修改这张发票的发票号码"));
    renumber->setFixedWidth(renumber->fontMetrics().horizontalAdvance(renumber->text()) + 16);
    connect(renumber, &QPushButton::clicked, this, &TForm1::fpnobtnClick);
    numberRow->addWidget(renumber);
    // Beside the number rather than on the toolbar, which fills a 1024-pixel screen.
    auto* states =
        named(new QPushButton(QStringLiteral("&V 作废/红字"), panel), QStringLiteral("zfbtn"));
    states->setToolTip(QStringLiteral("作废、取消作废、开红字发票（Alt+V）"));
    numberRow->addWidget(states);
    grid->addLayout(numberRow, 0, 3);
    grid->addWidget(label(QStringLiteral("开票日期："), panel), 0, 4);
    auto* dateRow = new QHBoxLayout;
    auto* date = edit("kpdate", false);
    // The whole date in Chinese, so the last day of a month never loses its 日.
    date->setMinimumWidth(date->fontMetrics().horizontalAdvance(QStringLiteral("2026年12月31日")) +
                          12);
    dateRow->addWidget(date);
    kp_ = named(new DbDatePicker(panel), QStringLiteral("kp"));
    kp_->setButtonOnly();
    dateRow->addWidget(kp_);
    grid->addLayout(dateRow, 0, 5);
    chk_ = named(new DbCheckBox(QStringLiteral("收款"), panel), QStringLiteral("chk"));
    chk_->setStyleSheet(QStringLiteral("color: red"));
    auto* paidRow = new QHBoxLayout;
    paidRow->addWidget(chk_);
    auto* collected = edit("skrq", false);
    collected->setToolTip(QStringLiteral("收款日期：勾选收款时记为今天，可以修改"));
    collected->setFixedWidth(
        collected->fontMetrics().horizontalAdvance(QStringLiteral("2026-12-31")) + 16);
    paidRow->addWidget(collected);
    grid->addLayout(paidRow, 0, 6);

    const QList<QPair<QString, const char*>> buyer = {{"名     称：", "ghmc"},
                                                      {"纳税人识别号：", "ghsbh"},
                                                      {"地址、电话：", "ghdzdh"},
                                                      {"开户行及帐号：", "ghyxzh"}};
    for (int i = 1; i < buyer.size(); ++i) {
        grid->addWidget(label(buyer[i].first, panel), i + 1, 0);
        grid->addWidget(edit(buyer[i].second, true), i + 1, 1, 1, 4);
    }
    grid->addWidget(label(buyer[0].first, panel), 1, 0);
    DBLookupComboBox1_ = named(new DbLookupComboBox(panel), QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1_->setDropDownWidth(350);
    grid->addLayout(nameRow(edit(buyer[0].second, true), DBLookupComboBox1_,
                            named(new QPushButton(QStringLiteral("购货单位"), panel),
                                  QStringLiteral("SpeedButton1"))),
                    1, 1, 1, 4);
    // Under the date rather than its caption, leaving the buyer's rows room for a long name.
    grid->addWidget(buildCipherPanel(), 1, 5, 4, 2);

    hsdj_ = named(new DbCheckBox(QStringLiteral("含税单价"), panel), QStringLiteral("hsdj"));
    hsdj_->setStyleSheet(QStringLiteral("color: purple"));
    auto* note =
        new QLabel(QStringLiteral("(如选择了含税单价，则选择商品时自动带进含税单价)"), panel);
    note->setStyleSheet(QStringLiteral("color: blue"));
    auto* priceRow = new QHBoxLayout;
    priceRow->addWidget(hsdj_);
    priceRow->addWidget(note);
    auto* calc =
        named(new QPushButton(QStringLiteral("价税计算"), panel), QStringLiteral("SpeedButton4"));
    priceRow->addWidget(calc);
    priceRow->addStretch();
    grid->addLayout(priceRow, 5, 0, 1, 7);
    auto* cid = edit("cid", true);
    cid->setVisible(false);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(5, 2);
    return panel;
}

QWidget* TForm1::buildCipherPanel() {
    auto* box = new QWidget(TabSheet1_);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(1);
    auto* mmxzBox = named(new QGroupBox(QStringLiteral("密码"), box), QStringLiteral("mmxz"));
    auto* mmxzRow = new QVBoxLayout(mmxzBox); // one above the other, narrow beside the lines
    mmxz_ = new QButtonGroup(mmxzBox);
    const QStringList items = {QStringLiteral("84位"), QStringLiteral("108位")};
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], mmxzBox);
        mmxz_->addButton(radio, i);
        mmxzRow->addWidget(radio);
    }
    connect(mmxz_, &QButtonGroup::idClicked, this, &TForm1::mmxzClick);
    grid->addWidget(mmxzBox, 0, 0, 8, 1);
    for (int i = 1; i <= 8; ++i) {
        const QString text = i == 8 ? QStringLiteral("机打\n代码") : QString::number(i);
        grid->addWidget(new QLabel(text, box), i - 1, 1);
        auto* e = named(new DbEdit(box), QStringLiteral("mm%1").arg(i));
        e->setReadOnly(true);
        QFont mono(QStringLiteral("Courier New"));
        mono.setPixelSize(13);
        e->setFont(mono);
        // A line of the 84-character cipher area shows whole on the smallest screen at the
        // usual size, one of the 108-character area in a smaller type where it must.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(21, u'8')) + 10);
        new CodeLineFit(e, 27, 13, 9);
        edits_.insert(e->objectName(), e);
        grid->addWidget(e, i - 1, 2);
    }
    return box;
}

QWidget* TForm1::buildLinePanel() {
    auto* panel = new QWidget(TabSheet1_);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    hgrid_ = named(new DataGrid(panel), QStringLiteral("hgrid"));
    hgrid_->setToolTip(QStringLiteral("右键 增加"));
    hgrid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(hgrid_, 1);
    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("价税合计(大写)："), panel));
    auto* jedx = named(new DbEdit(panel), QStringLiteral("jedx"));
    auto* xxje = named(new DbEdit(panel), QStringLiteral("xxje"));
    for (DbEdit* e : {jedx, xxje}) {
        e->setReadOnly(true);
        edits_.insert(e->objectName(), e);
    }
    totals->addWidget(jedx, 3);
    totals->addWidget(new QLabel(QStringLiteral("小写："), panel));
    totals->addWidget(xxje, 1);
    layout->addLayout(totals);
    return panel;
}

QWidget* TForm1::buildSellerPanel() {
    auto* panel = named(new QWidget(TabSheet1_), QStringLiteral("Panel3"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    auto edit = [&](const char* name) {
        auto* e = named(new DbEdit(panel), QString::fromLatin1(name));
        edits_.insert(e->objectName(), e);
        return e;
    };
    grid->addWidget(label(QStringLiteral("名     称："), panel), 0, 0);
    xhmc_ = named(new DbRichEdit(panel), QStringLiteral("xhmc"));
    DBLookupComboBox2_ = named(new DbLookupComboBox(panel), QStringLiteral("DBLookupComboBox2"));
    DBLookupComboBox2_->setDropDownWidth(390);
    grid->addLayout(nameRow(xhmc_, DBLookupComboBox2_,
                            named(new QPushButton(QStringLiteral("销货单位"), panel),
                                  QStringLiteral("SpeedButton2"))),
                    0, 1, 1, 3);
    const QList<QPair<QString, const char*>> seller = {
        {"纳税人识别号：", "xhsbh"}, {"地址、电话：", "xhdzdh"}, {"开户行及帐号：", "xhyxzh"}};
    for (int i = 0; i < seller.size(); ++i) {
        grid->addWidget(label(seller[i].first, panel), i + 1, 0);
        grid->addWidget(edit(seller[i].second), i + 1, 1, 1, 3);
    }
    for (int i = 1; i <= 4; ++i) {
        grid->addWidget(label(i == 1 ? QStringLiteral("备注：") : QString(), panel), i - 1, 4);
        grid->addWidget(edit(QStringLiteral("bz%1").arg(i).toLatin1().constData()), i - 1, 5, 1, 3);
    }
    grid->addWidget(label(QStringLiteral("收 款 人："), panel), 4, 0);
    skr_ = named(new DbRichEdit(panel), QStringLiteral("skr"));
    grid->addWidget(skr_, 4, 1);
    grid->addWidget(label(QStringLiteral("复核："), panel), 4, 2);
    grid->addWidget(edit("fh"), 4, 3);
    grid->addWidget(label(QStringLiteral("开票人："), panel), 4, 4);
    grid->addWidget(edit("kpr"), 4, 5);
    grid->addWidget(label(QStringLiteral("导入背景图片："), panel), 5, 0);
    grid->addWidget(edit("fpdz"), 5, 1, 1, 2);
    grid->addWidget(
        named(new QPushButton(QStringLiteral("..."), panel), QStringLiteral("prnsetbtn")), 5, 3);
    dygs_ =
        named(new DbCheckBox(QStringLiteral("是否打印背景图片"), panel), QStringLiteral("dygs"));
    grid->addWidget(dygs_, 5, 4, 1, 2);
    const QList<QPair<QString, const char*>> extra = {{"专用发票代码：", "DBEdit1"},
                                                      {"代开企业税号：", "DBEdit2"},
                                                      {"代开企业名称：", "DBEdit3"}};
    for (int i = 0; i < extra.size(); ++i) {
        grid->addWidget(label(extra[i].first, panel), 6, i * 2);
        grid->addWidget(edit(extra[i].second), 6, i * 2 + 1);
    }
    grid->setColumnStretch(1, 4); // most to the name, the text most often cut
    grid->setColumnStretch(5, 2);
    return panel;
}

namespace {

GridColumn column(const QString& field, int width, const QString& title = {}) {
    GridColumn c;
    c.field = field;
    c.width = width;
    c.title = title;
    return c;
}

GridColumn sumColumn(const QString& field, int width, const QString& title = {}) {
    GridColumn c = column(field, width, title);
    c.footer = GridColumn::Footer::Sum;
    return c;
}

GridColumn totalLabelColumn(const QString& field, int width, const QString& title = {}) {
    GridColumn c = column(field, width, title);
    c.footer = GridColumn::Footer::Text;
    c.footerText = QStringLiteral("合  计：");
    c.footerColor = Qt::red;
    c.footerAlignment = Qt::AlignRight;
    return c;
}

// Header edits and the columns they show.
const QList<QPair<QString, QString>>& titleBindings() {
    static const QList<QPair<QString, QString>> bindings = {{"jym", "检验码"},
                                                            {"ghmc", "购货单位名称"},
                                                            {"ghsbh", "购货纳税人识别号"},
                                                            {"ghdzdh", "购货单位地址"},
                                                            {"ghyxzh", "购货单位银行"},
                                                            {"mm1", "密码1"},
                                                            {"mm2", "密码2"},
                                                            {"mm3", "密码3"},
                                                            {"mm4", "密码4"},
                                                            {"mm5", "密码5"},
                                                            {"mm6", "密码6"},
                                                            {"mm7", "密码7"},
                                                            {"mm8", "密码8"},
                                                            {"fpno1", "发票号码"},
                                                            {"kpdate", "中文日期"},
                                                            {"cid", "cid"},
                                                            {"jedx", "大写金额"},
                                                            {"xxje", "小写金额"},
                                                            {"xhsbh", "销货纳税人识别号"},
                                                            {"xhdzdh", "销货单位地址"},
                                                            {"xhyxzh", "销货单位银行"},
                                                            {"bz1", "备注1"},
                                                            {"bz2", "备注2"},
                                                            {"bz3", "备注3"},
                                                            {"bz4", "备注4"},
                                                            {"fh", "复核"},
                                                            {"kpr", "开票人"},
                                                            {"DBEdit1", "oth1"},
                                                            {"DBEdit2", "oth2"},
                                                            {"DBEdit3", "oth3"},
                                                            {"skrq", "收款日期"}};
    return bindings;
}

QVector<GridColumn> registerColumns() {
    QVector<GridColumn> c = {column("位数", 50),
                             column("发票号码", 100),
                             column("开票日期", 100),
                             column("是否收款", 50),
                             column("小写金额", 100),
                             column("购货单位名称", 100),
                             column("购货单位银行", 112, "购货单位银行、帐号"),
                             column("购货纳税人识别号", 100),
                             column("购货单位地址", 100, "购货单位地址、电话"),
                             column("销货单位名称", 100),
                             column("销货单位银行", 100, "销货单位银行、帐号"),
                             column("销货纳税人识别号", 100),
                             column("销货单位地址", 100, "销货单位地址、电话"),
                             column("收款人", 100),
                             column("大写金额", 100),
                             column("复核", 100),
                             column("开票人", 100),
                             column("备注", 100)};
    c[0].widestValue = QStringLiteral("108位");
    c[5].fill = true;
    c[9].fill = true;
    c[4].visible = false;
    c[14].visible = false;
    c.insert(4, column("收款日期", 100));
    c.insert(4, column("正数发票cid", 40, "红字"));
    c[4].text = [](const QVariant& original) {
        return original.toLongLong() != 0 ? QStringLiteral("红字") : QString();
    };
    c.insert(4, column("作废", 40));
    c[4].text = InvoiceVoid::marker;
    return c;
}

QVector<GridColumn> registerLineColumns() {
    QVector<GridColumn> c = {totalLabelColumn("货物应税名称", 300),
                             column("规格型号", 109),
                             column("单位", 50),
                             sumColumn("数量", 92),
                             column("单价", 114),
                             sumColumn("金额", 106),
                             column("税率", 50),
                             sumColumn("税额", 110)};
    c[0].fill = true;
    return c;
}

QVector<GridColumn> editorLineColumns() {
    QVector<GridColumn> c = {
        totalLabelColumn("货物应税名称", 300, "货物或应税劳务名称 (右键进行添加删除)"),
        column("规格型号", 90),
        column("单位", 50),
        sumColumn("数量", 70),
        column("其它4", 100, "含税单价"),
        column("单价", 100),
        sumColumn("金额", 100),
        column("税率", 60, "税率(%)"),
        sumColumn("税额", 100)};
    c[0].ellipsis = true;
    c[0].recentValues = true;
    c[0].fill = true;
    c[0].shortTitle = QStringLiteral("货物或应税劳务名称"); // so 含税单价 fits on a small screen
    c[4].visible = false;
    return c;
}

} // namespace

QWidget* TForm1::buildRegisterTab() {
    TabSheet2_ = named(new QWidget(this), QStringLiteral("TabSheet2"));
    auto* layout = new QVBoxLayout(TabSheet2_);
    layout->setContentsMargins(4, 4, 4, 4);
    DBGridEh2_ = named(new DataGrid(TabSheet2_), QStringLiteral("DBGridEh2"));
    DBGridEh2_->setToolTip(QStringLiteral("按 每栏标题 可以排序"));
    DBGridEh2_->setReadOnly(true);
    DBGridEh2_->setRowsEditable(false);
    DBGridEh3_ = named(new DataGrid(TabSheet2_), QStringLiteral("DBGridEh3"));
    DBGridEh3_->setReadOnly(true);
    DBGridEh3_->setRowsEditable(false);
    DBGridEh3_->setFooterVisible(true);
    layout->addWidget(DBGridEh2_, 3);
    layout->addWidget(DBGridEh3_, 2);
    connect(DBGridEh2_, &DataGrid::doubleClicked, this, &TForm1::DBGridEh2DblClick);
    // A click reads the lines once: the press asks for them before it moves to the invoice
    // clicked (which reads them by itself), and the release's click needs no second reading.
    connect(DBGridEh2_, &DataGrid::mousePressed, this, [this] {
        linesReadsAtPress_ = linesReads_;
        reloadLinesSoon();
    });
    connect(DBGridEh2_, &DataGrid::columnExited, this, &TForm1::reloadLinesSoon);
    connect(DBGridEh2_, &DataGrid::cellClicked, this, [this] {
        if (linesReads_ == linesReadsAtPress_)
            reloadLines();
    });
    return TabSheet2_;
}

void TForm1::buildStatusBar() {
    pgb_ = named(new QProgressBar(this), QStringLiteral("pgb"));
    pgb_->setVisible(false);
    pgb_->setMaximumWidth(300);
    statusBar()->addWidget(pgb_);
    if (cnn_) {
        dbCheckStatus_ = new DatabaseCheckStatus(cnn_.get(), this);
        statusBar()->addWidget(dbCheckStatus_);
    }
    folderLabel_ = new QLabel(
        cnn_ ? cnn_->storeLabel()
             : QStringLiteral("数据文件夹：%1").arg(QDir::toNativeSeparators(dataFolder_)),
        this);
    // A little room at the right, so the path's last letter does not touch the window's edge.
    folderLabel_->setContentsMargins(0, 0, 8, 0);
    statusBar()->addPermanentWidget(folderLabel_);
}

void TForm1::buildToolsMenu() {
    PopupMenu3_ = named(new QMenu(this), QStringLiteral("PopupMenu3"));
    auto add = [&](const char* name, const QString& caption, void (TForm1::*handler)()) {
        QAction* a = PopupMenu3_->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    add("N12", QStringLiteral("帮助"), &TForm1::N12Click);
    add("N13", QStringLiteral("用户管理"), &TForm1::N13Click);
    add("N15", QStringLiteral("计算器"), &TForm1::N15Click);
    add("N14", QStringLiteral("关于"), &TForm1::N14Click);
    QAction* refresh = add("RefreshItem", QStringLiteral("刷新"), &TForm1::RefreshItemClick);
    // F5 works wherever the focus is in the window, not only while the menu is open.
    refresh->setShortcut(Qt::Key_F5);
    refresh->setShortcutContext(Qt::WindowShortcut);
    addAction(refresh);
    backupActions_ = new BackupActions(this, dataFolder_, [this] { return cnn_.get(); });
    backupActions_->addTo(PopupMenu3_);
}

void TForm1::bindControls() {
    // mm7 is bound before fpno1 so that line 7 first shows its own value and then the number.
    for (const auto& [control, field] : titleBindings())
        edits_.value(control)->bind(titleqry_, field);
    edits_.value("fpdz")->bind(fpdzqry_, QStringLiteral("fpdz"));
    xhmc_->bind(titleqry_, QStringLiteral("销货单位名称"));
    skr_->bind(titleqry_, QStringLiteral("收款人"));
    chk_->bind(titleqry_, QStringLiteral("是否收款"));
    hsdj_->bind(titleqry_, QStringLiteral("含税单价"));
    dygs_->bind(titleqry_, QStringLiteral("是否打印格式"));
    DBLookupComboBox1_->setListSource(ghqry_, QStringLiteral("单位名称"));
    DBLookupComboBox2_->setListSource(xhqry_, QStringLiteral("单位名称"));
    hgrid_->setRowSet(detailqry_, editorLineColumns());
    hgrid_->setFooterVisible(true);
    DBGridEh2_->setRowSet(titleqry_, registerColumns());
    DBGridEh3_->setRowSet(detailqry_, registerLineColumns());

    connect(edits_.value("fpno1"), &DbEdit::valueShown, this, &TForm1::fpno1Change);
    connect(titleqry_, &RowSet::dataChanged, this, &TForm1::titledstDataChange);
    connect(detailqry_, &RowSet::rowsReset, this, [this] { ++linesReads_; });
    connect(titleqry_, &RowSet::dataChanged, this, [this](const QString& c) {
        if (c.isEmpty() || c == u"位数")
            showMmxz();
    });
    connect(titleqry_, &RowSet::dataChanged, this, &TForm1::showOwnDateAndParties);
    connect(hgrid_, &DataGrid::entered, this, &TForm1::hgridEnter);
    connect(hsdj_, &DbCheckBox::stateShown, this, &TForm1::hsdjClick);
    connect(kp_, &DbDatePicker::entered, this, &TForm1::kpEnter);
    connect(kp_, &DbDatePicker::picked, this, &TForm1::kpChange);
}

void TForm1::setWindow(const QString& className, QDialog* window) {
    windows_.insert(className, window);
}

QDialog* TForm1::window(const QString& className) const {
    return windows_.value(className);
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    // After the window is on screen, so the login appears over it.
    QMetaObject::invokeMethod(this, &TForm1::FormShow, Qt::QueuedConnection);
}

void TForm1::FormShow() {
    if (!connectionError_.isEmpty())
        QMessageBox::critical(this, Info, connectionError_);
    if (dbCheckStatus_)
        dbCheckStatus_->start();
    if (!readOnlyNotice_.isEmpty())
        QMessageBox::information(this, Info, readOnlyNotice_);
    if (QDialog* login = window(QStringLiteral("TloginForm"))) {
        if (login->exec() != QDialog::Accepted) {
            close();
            return;
        }
    }
    loggedIn_ = true;
    Timer1_->start();
    hgrid_->setColumnVisible(QStringLiteral("其它4"), hsdj_->isChecked());
    // The window becomes active as the login closes; its data loads then, whether or not the
    // desktop reports the activation.
    FormActivate();
}

bool TForm1::event(QEvent* event) {
    const bool result = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate && loggedIn_)
        FormActivate();
    return result;
}

// Opens what is not open yet: only the first activation loads data. Without a connection
// there is nothing to open (the failure was shown once at start).
void TForm1::FormActivate() {
    if (!cnn_)
        return;
    // Other workstations share a server's data: its lists show it as it stands now. What the
    // change feed heard is in them already; only what it may have missed (not listening, or a
    // link opened again since) is read again. A server out of reach is said in the status bar:
    // an error box would come back with every activation.
    if (cnn_->isServer() && (listsHeardOn_ == 0 || changeFeed_->link() != listsHeardOn_)) {
        try {
            refreshOpenLists();
        } catch (const DbError& e) {
            statusBar()->showMessage(e.message());
            return;
        }
    }
    titleqry_->open();
    detailqry_->open();
    ghqry_->open();
    xhqry_->open();
    fpdzqry_->open();
    spqry_->open();
    listsHeardOn_ = changeFeed_->link();
}

// What other desks and programs commit shows in the open lists as it happens, with a word in the
// status bar. Lines are not read again under a cell being typed into: they wait for the focus to
// leave the grid.
void TForm1::followOtherDesks() {
    if (!cnn_)
        return;
    auto* lists = new LiveLists(this);
    lists->follow(titleqry_);
    lists->follow(detailqry_, [this] { return hgrid_->isAncestorOf(QApplication::focusWidget()); });
    for (RowSet* list : {ghqry_, xhqry_, spqry_})
        lists->follow(list);
    changeFeed_ = new ChangeFeed(cnn_->connection(), this);
    connect(changeFeed_, &ChangeFeed::changed, lists, &LiveLists::apply);
    // A server names each change as it comes; the local file tells only that another program
    // wrote, so what it changed is said once the lists, read again, show it.
    if (cnn_->isServer())
        connect(changeFeed_, &ChangeFeed::changed, this, &TForm1::sayOthersChanged);
    else
        connect(lists, &LiveLists::seen, this, &TForm1::sayOthersChanged);
    changeFeed_->start();
}

void TForm1::sayOthersChanged(const QList<StoreChange>& changes) {
    if (!loggedIn_)
        return;
    const auto from =
        cnn_->isServer() ? ChangeMessage::From::OtherDesk : ChangeMessage::From::OtherProgram;
    statusBar()->showMessage(ChangeMessage::of(cnn_->connection(), changes, from), 5000);
}

// Reads the open lists again, keeping each one's current row; a row being edited is left alone.
void TForm1::refreshOpenLists() {
    for (RowSet* list : {titleqry_, detailqry_, ghqry_, xhqry_, spqry_})
        if (list->isOpen())
            list->refresh();
}

// Shows what other workstations or programs saved since the lists were read. A pending edit is
// saved or dropped first, as the user answers; nothing typed goes without asking.
void TForm1::RefreshItemClick() {
    if (!cnn_)
        return;
    if (!askToSavePending(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel))
        return;
    // Saved, or "No": what is still pending is dropped.
    detailqry_->cancel();
    titleqry_->cancel();
    refreshOpenLists();
    statusBar()->showMessage(QStringLiteral("已刷新。"), 3000);
}

bool TForm1::askToSavePending(QMessageBox::StandardButtons buttons) {
    const bool pending = (titleqry_->isOpen() && titleqry_->isEditing()) ||
                         (detailqry_->isOpen() && detailqry_->isEditing());
    if (!pending)
        return true;
    const auto answer =
        QMessageBox::question(this, Info, QStringLiteral("您修改了这笔记录,要保存吗?"), buttons);
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer != QMessageBox::Yes)
        return true;
    // Lines first: the header then carries the totals of the lines as written.
    try {
        detailqry_->saveAll();
        titleqry_->saveAll();
    } catch (const DbError& e) {
        // Closing now would lose the invoice: keep the window open so the user can act.
        if (!SaveConflict::offer(this, e))
            QMessageBox::critical(this, Info, e.message());
        return false;
    }
    return true;
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (loggedIn_ && !askToSavePending()) {
        event->ignore();
        return;
    }
    if (loggedIn_)
        backupActions_->offerBeforeClosing();
    Timer1_->stop();
    for (const auto& w : std::as_const(windows_))
        if (w)
            w->close();
    event->accept();
}

void TForm1::exitbtnClick() {
    close();
}

void TForm1::Timer1Timer() {
    const bool hasUser = userqry_->isOpen() && userqry_->currentRow() >= 0;
    // An open menu or list counts as another window: the notes would close it under the
    // clerk's click.
    const bool otherWindowOpen = QApplication::activeModalWidget() != nullptr ||
                                 QApplication::activePopupWidget() != nullptr;
    const auto step = notesPrompt_.tick(
        hasUser ? userqry_->value(QStringLiteral("提示")) : QVariant(), otherWindowOpen);
    if (step == NotesPrompt::Step::KeepTicking)
        return;
    Timer1_->stop();
    if (step == NotesPrompt::Step::StopAndShowNotes)
        showWindow(QStringLiteral("TtsForm"));
}

// Enter moves on: in a grid to the next column (wrapping, same row) and the key still reaches
// the grid (not from a cell editor, which the move closes); elsewhere to the next control in tab
// order, and the key is swallowed.
bool TForm1::FormKeyPress(QObject* target, int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    auto* widget = qobject_cast<QWidget*>(target);
    if (!widget || widget->window() != this)
        return false;
    for (DataGrid* grid : {hgrid_, DBGridEh2_, DBGridEh3_}) {
        if (grid->isAncestorOf(widget)) {
            const int next = grid->selectedColumn() + 1;
            grid->setSelectedColumn(next < grid->visibleColumnCount() ? next : 0);
            // From a cell editor the move has already committed and closed it; passed on, the
            // key would reach the grid as well and move a second column.
            return widget != grid->view();
        }
    }
    focusNextTextField(widget);
    return true;
}

namespace {

// A box the user types text into: a line edit of its own (not the one inside a drop-down or a
// date picker) or a text box.
bool isTextField(const QWidget* w) {
    if (qobject_cast<const QTextEdit*>(w))
        return true;
    const QWidget* parent = w->parentWidget();
    return qobject_cast<const QLineEdit*>(w) && !qobject_cast<const QComboBox*>(parent) &&
           !qobject_cast<const QAbstractSpinBox*>(parent);
}

} // namespace

// Enter goes from text field to text field in tab order, passing over drop-downs, buttons and
// check boxes, which a key meant for a field must not reach.
void TForm1::focusNextTextField(QWidget* from) {
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (w->window() == this && isTextField(w) && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget())
        return FormKeyPress(watched, static_cast<QKeyEvent*>(event)->key());
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::SpeedButton3Click() {
    PopupMenu3_->popup(QCursor::pos());
}

void TForm1::N12Click() {
    const QString help = InstallLayout::helpDocument(QApplication::applicationDirPath());
    if (!help.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(help));
}

void TForm1::N13Click() {
    showWindow(QStringLiteral("TepassForm"));
}

void TForm1::N14Click() {
    showWindow(QStringLiteral("TtsForm"));
}

// Any desktop calculator that is installed; nothing is said when there is none.
void TForm1::N15Click() {
    for (const char* program :
         {"gnome-calculator", "kcalc", "galculator", "qalculate-gtk", "mate-calc", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (!path.isEmpty() && QProcess::startDetached(path, {}))
            return;
    }
}

void TForm1::titledstDataChange(const QString& column) {
    hgrid_->setReadOnly(chk_->isChecked() || isReadOnly());
    // The totals follow the lines; re-reading the lines for them would be a loop.
    if (column == u"大写金额" || column == u"小写金额")
        return;
    // A move to another invoice, or the list read again, has made the lines follow by
    // themselves (once); their totals show over the header's stored ones the edits took since.
    if (detailqry_->followsMasterChange(column))
        editor_->detaildstDataChange();
    else
        reloadLines();
}

// Re-reading drops what is pending, so a line typed but not yet posted is written first.
void TForm1::reloadLines() {
    if (!detailqry_->isOpen())
        return;
    if (!detailqry_->isUntouchedInsert())
        detailqry_->post();
    detailqry_->reload();
}

// Once the event at hand is done, and only when it has not read the lines itself.
void TForm1::reloadLinesSoon() {
    if (linesWanted_)
        return;
    linesWanted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this, before = linesReads_] {
            linesWanted_ = false;
            if (linesReads_ == before)
                reloadLines();
        },
        Qt::QueuedConnection);
}

void TForm1::fpno1Change() {
    edits_.value("mm7")->setText(edits_.value("fpno1")->text());
}

void TForm1::hgridEnter() {
    if (titleqry_->isOpen())
        titleqry_->saveAll();
    reloadLines();
}

void TForm1::DBGridEh2DblClick() {
    PageControl1_->setCurrentWidget(TabSheet1_);
}

void TForm1::kpChange(const QDate& date) {
    if (!titleqry_->isOpen() || titleqry_->currentRow() < 0)
        return;
    titleqry_->setValue(QStringLiteral("中文日期"), ChineseDate(date));
    titleqry_->setValue(QStringLiteral("开票日期"), date);
}

void TForm1::kpEnter() {
    if (titleqry_->isOpen() && titleqry_->currentRow() >= 0 && !titleqry_->isEditing())
        titleqry_->edit();
}

void TForm1::hsdjClick() {
    hgrid_->setColumnVisible(QStringLiteral("其它4"), hsdj_->isChecked());
}

void TForm1::mmxzClick() {
    if (!titleqry_->isOpen() || titleqry_->currentRow() < 0)
        return;
    titleqry_->edit();
    titleqry_->setValue(QStringLiteral("位数"),
                        mmxz_->checkedId() == 1 ? QStringLiteral("108位") : QStringLiteral("84位"));
}

// The date picker and the party drop-downs show the current invoice's own date and parties
// (today and nothing without an invoice), so a pick starts from what the invoice holds.
void TForm1::showOwnDateAndParties(const QString& column) {
    const bool current = titleqry_->isOpen() && titleqry_->currentRow() >= 0;
    auto value = [&](const char* name) {
        return current ? titleqry_->value(QString::fromUtf8(name)) : QVariant();
    };
    if (column.isEmpty() || column == u"开票日期") {
        const QDate date = value("开票日期").toDate();
        kp_->setDateQuietly(date.isValid() ? date : QDate::currentDate());
        // Greyed, and printed by no one: a date only 开票日期 holds shows until one is picked.
        edits_.value(QStringLiteral("kpdate"))
            ->setPlaceholderText(ChineseDateHint(value("开票日期")));
    }
    if (column.isEmpty() || column == u"购货单位名称")
        DBLookupComboBox1_->showKey(value("购货单位名称"));
    if (column.isEmpty() || column == u"销货单位名称")
        DBLookupComboBox2_->showKey(value("销货单位名称"));
}

// Shows the cipher length of the invoice that became current (none when it has none).
void TForm1::showMmxz() {
    const QString value = titleqry_->isOpen() && titleqry_->currentRow() >= 0
                              ? titleqry_->value(QStringLiteral("位数")).toString()
                              : QString();
    const int id = value == u"108位" ? 1 : value == u"84位" ? 0 : -1;
    mmxz_->setExclusive(false);
    for (QAbstractButton* b : mmxz_->buttons())
        b->setChecked(mmxz_->id(b) == id);
    mmxz_->setExclusive(true);
}

void TForm1::buildLineMenu() {
    PopupMenu1_ = named(new QMenu(this), QStringLiteral("PopupMenu1"));
    const QList<QPair<const char*, QString>> items = {{"N1", QStringLiteral("增加")},
                                                      {"N2", QStringLiteral("删除")},
                                                      {"N7", QStringLiteral("修改")}};
    for (const auto& [name, caption] : items)
        PopupMenu1_->addAction(caption)->setObjectName(QString::fromLatin1(name));
    connect(hgrid_->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1_->popup(hgrid_->view()->mapToGlobal(pos)); });
}

void TForm1::connectInvoiceLogic() {
    const QSqlDatabase db = cnn_ ? cnn_->connection() : QSqlDatabase();
    register_ = new InvoiceRegister(db, titleqry_, detailqry_, this);
    editor_ = new InvoiceEditor(titleqry_, detailqry_, this);
    connect(editor_, &InvoiceEditor::totalsChanged, this,
            [this](const QString& capitals, const QString& figures) {
                edits_.value("jedx")->setText(capitals);
                edits_.value("xxje")->setText(figures);
            });
    // Keystrokes that queue up behind a long search are taken in one search for the latest text.
    auto* search = new SearchAsTyped(register_, this);
    connect(lcEdit_, &QLineEdit::textChanged, search, &SearchAsTyped::textChanged);
    connect(DBGridEh2_, &DataGrid::titleClicked, this, &TForm1::DBGridEh2TitleBtnClick);
    connect(titleqry_, &RowSet::rowsReset, this, &TForm1::showSortMarker);
    const QList<QPair<const char*, void (InvoiceRegister::*)()>> lineCommands = {
        {"N1", &InvoiceRegister::N1Click},
        {"N2", &InvoiceRegister::N2Click},
        {"N7", &InvoiceRegister::N7Click}};
    for (const auto& [name, command] : lineCommands)
        connect(PopupMenu1_->findChild<QAction*>(QString::fromLatin1(name)), &QAction::triggered,
                register_, command);
    new CollectionDate(titleqry_, &QDate::currentDate, this);
    stateActions_ = new InvoiceStateActions(
        {this, findChild<QPushButton*>(QStringLiteral("zfbtn")), TabSheet1_, TabSheet2_, DBGridEh2_,
         hgrid_, PopupMenu1_, isReadOnly()},
        db, register_, titleqry_, [this](const QString& title) { return askInvoiceNumber(title); });
}

void TForm1::DBGridEh2TitleBtnClick(const QString& column) {
    register_->DBGridEh2TitleBtnClick(column);
    showSortMarker();
}

// The list's title shows the sort in force: none after a search or a fresh list.
void TForm1::showSortMarker() {
    const QString column = register_->sortedColumn();
    const TitleSort::Marker marker = register_->sortMarker(column);
    DBGridEh2_->setSortMarker(column, marker == TitleSort::Marker::None ? std::nullopt
                                      : marker == TitleSort::Marker::Down
                                          ? std::optional(Qt::AscendingOrder)
                                          : std::optional(Qt::DescendingOrder));
}

// Asks until the number is valid, keeping what was typed; a number another invoice has is taken
// only when the user confirms. Empty when the user cancels.
QString TForm1::askInvoiceNumber(const QString& title, const QString& typed, qint64 exceptCid) {
    QString number = typed;
    for (;;) {
        bool ok = false;
        number = QInputDialog::getText(this, title, QStringLiteral("发票号码："), QLineEdit::Normal,
                                       number, &ok)
                     .trimmed();
        if (!ok)
            return {};
        try {
            InvoiceRegister::checkInvoiceNumber(number);
        } catch (const DbError& e) {
            QMessageBox::warning(this, Info, e.message());
            continue;
        }
        if (!register_->invoiceNumberExists(number, exceptCid) ||
            QMessageBox::question(
                this, Info, QStringLiteral("发票号码 %1 已存在，是否继续？").arg(number),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes)
            return number;
    }
}

// The search box shows what the list holds: a new invoice hidden by the search brings back the
// whole list, and the box is emptied with it.
void TForm1::showSearchTextOfList() {
    if (register_->listsEverything() && !lcEdit_->text().isEmpty()) {
        const QSignalBlocker quiet(lcEdit_);
        lcEdit_->clear();
    }
}

void TForm1::addbtnClick() {
    const QString number = askInvoiceNumber(QStringLiteral("增加发票"));
    if (number.isEmpty())
        return;
    register_->addInvoice(number);
    showSearchTextOfList();
}

void TForm1::copybtnClick() {
    // Said before the number is asked for, which would otherwise be typed in vain.
    try {
        register_->requireCurrentInvoice(QStringLiteral("复制"));
    } catch (const DbError& e) {
        QMessageBox::information(this, Info, e.message());
        return;
    }
    const QString number = askInvoiceNumber(QStringLiteral("复制发票"));
    if (number.isEmpty())
        return;
    register_->copyInvoice(number);
    showSearchTextOfList();
}

void TForm1::fpnobtnClick() {
    if (!titleqry_->isOpen() || titleqry_->currentRow() < 0)
        return;
    const QString number =
        askInvoiceNumber(QStringLiteral("修改发票号码"), edits_.value("fpno1")->text(),
                         titleqry_->value(QStringLiteral("cid")).toLongLong());
    if (!number.isEmpty())
        register_->changeInvoiceNumber(number);
}

void TForm1::savebtnClick() {
    if (!titleqry_->isOpen() || titleqry_->currentRow() < 0) {
        statusBar()->showMessage(QStringLiteral("没有选中的发票，没有保存。"));
        return;
    }
    try {
        register_->saveInvoice();
    } catch (const DbError& e) {
        statusBar()->showMessage(QStringLiteral("发票没有保存：%1").arg(e.message()));
        if (!SaveConflict::offer(this, e))
            throw;
        if (!titleqry_->isEditing() && !detailqry_->isEditing())
            statusBar()->showMessage(
                QStringLiteral("发票没有保存，已刷新：显示的是其他用户保存的内容。"));
        return;
    }
    statusBar()->showMessage(QStringLiteral("发票 %1 已保存。")
                                 .arg(titleqry_->value(QStringLiteral("发票号码")).toString()));
}

void TForm1::delbtnClick() {
    if (!titleqry_->isOpen() || titleqry_->currentRow() < 0)
        return;
    const QString number = titleqry_->value(QStringLiteral("发票号码")).toString();
    const QString buyer = titleqry_->value(QStringLiteral("购货单位名称")).toString();
    const QString invoice = buyer.isEmpty() ? QStringLiteral("发票 %1").arg(number)
                                            : QStringLiteral("发票 %1（%2）").arg(number, buyer);
    if (QMessageBox::question(this, Info,
                              QStringLiteral("您是否真的要删除%1及其全部明细吗?").arg(invoice),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        register_->deleteInvoice();
}

// Buttons that open the other windows modally (buyers, sellers, goods, calculator).
void TForm1::connectWindowButtons() {
    const QList<QPair<const char*, QString>> buttons = {
        {"SpeedButton1", "Tghdwform"}, {"SpeedButton2", "Txhdwform"}, {"SpeedButton4", "TjsForm"}};
    for (const auto& [button, windowName] : buttons)
        connect(findChild<QPushButton*>(QString::fromLatin1(button)), &QPushButton::clicked, this,
                [this, name = windowName] { showWindow(name); });
    connect(findChild<QPushButton*>(QStringLiteral("BitBtn1")), &QPushButton::clicked, this,
            &TForm1::BitBtn1Click);
    connect(hgrid_, &DataGrid::ellipsisClicked, this, &TForm1::hgridColumns0EditButtonClick);
    connect(DBLookupComboBox1_, &DbLookupComboBox::picked, this, &TForm1::DBLookupComboBox1Click);
    connect(DBLookupComboBox2_, &DbLookupComboBox::picked, this, &TForm1::DBLookupComboBox2Click);
}

// The drop-downs beside the party names copy the chosen party into the invoice.
void TForm1::DBLookupComboBox1Click() {
    try {
        InvoiceFillIn::party(*ghqry_, *titleqry_, PartySide::buyers());
    } catch (const DbError& e) {
        QMessageBox::critical(this, Info, e.message());
    }
}

void TForm1::DBLookupComboBox2Click() {
    try {
        InvoiceFillIn::party(*xhqry_, *titleqry_, PartySide::sellers());
    } catch (const DbError& e) {
        QMessageBox::critical(this, Info, e.message());
    }
}

// From the line grid the goods window picks into the current line; the lines of a paid
// invoice are not edited, so it only browses then, and says why.
void TForm1::hgridColumns0EditButtonClick() {
    if (register_->linesReadOnly())
        showGoods(QStringLiteral("xg"),
                  QStringLiteral("这张发票已收款，明细不能修改，所以不能选择商品。"));
    else if (isReadOnly())
        showGoods(QStringLiteral("xg"), QStringLiteral("数据文件夹只读，不能选择商品。"));
    else
        showGoods(QStringLiteral("xz"));
}

void TForm1::BitBtn1Click() {
    showGoods(QStringLiteral("xg"));
}

void TForm1::showGoods(const QString& mode, const QString& pickRefusal) {
    if (auto* goods = qobject_cast<TSpForm*>(window(QStringLiteral("TSpForm")))) {
        goods->cz()->setText(mode);
        goods->setPickRefusal(pickRefusal);
    }
    showWindow(QStringLiteral("TSpForm"));
}

void TForm1::showWindow(const QString& className) {
    if (QDialog* w = window(className))
        w->exec();
}

void TForm1::connectPrinting() {
    const QSqlDatabase db = cnn_ ? cnn_->connection() : QSqlDatabase();
    printCommands_ = new InvoicePrintCommands(
        this, dataFolder_, [this] { return currentPrintInput(); }, staging_, db);
    printCommands_->setBatchSource(
        {[this] { return InvoiceBatchPrint::cidsOf(*titleqry_); },
         [db](QDate from, QDate to) { return InvoiceBatchPrint::cidsDated(db, from, to); },
         [db](qint64 cid) { return InvoicePrintSource::fromDatabase(db, cid); }});
    PopupMenu2_ = PrintMenu::build(
        this, *printCommands_, [this] { showWindow(QStringLiteral("TForm2")); },
        [this] { showWindow(QStringLiteral("TAgeingForm")); },
        [this] { showWindow(QStringLiteral("TYearChartForm")); });
    auto* setfp = new TsetfpForm(staging_, this);
    setfp->setObjectName(QStringLiteral("setfpForm"));
    setWindow(QStringLiteral("TsetfpForm"), setfp);
    connect(printCommands_, &InvoicePrintCommands::stagingChanged, setfp, &TsetfpForm::refresh);
    connect(prnbtn_, &QPushButton::clicked, this, &TForm1::prnbtnClick);
    prnbtn_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(prnbtn_, &QWidget::customContextMenuRequested, this, &TForm1::prnbtnClick);
    auto* picture = findChild<QPushButton*>(QStringLiteral("prnsetbtn"));
    connect(picture, &QPushButton::clicked, this, &TForm1::prnsetbtnClick);
    // A path typed into the box is kept in the database, like one chosen in the dialog.
    connect(edits_.value("fpdz"), &QLineEdit::editingFinished, this, [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (fpdzqry_->isOpen() && fpdzqry_->isEditing())
                    fpdzqry_->post();
            },
            Qt::QueuedConnection);
    });
}

void TForm1::prnbtnClick() {
    PopupMenu2_->popup(QCursor::pos());
}

void TForm1::prnsetbtnClick() {
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("选择背景图片"), QString(),
        QStringLiteral("图片 (*.bmp *.jpg *.jpeg *.ico *.png);;所有文件 (*)"));
    if (file.isEmpty() || !fpdzqry_->isOpen())
        return;
    if (fpdzqry_->isEmpty())
        fpdzqry_->append();
    fpdzqry_->setValue(QStringLiteral("fpdz"), QDir::toNativeSeparators(file));
    fpdzqry_->post();
}

InvoicePrintInput TForm1::currentPrintInput() {
    if (!titleqry_->isOpen() || titleqry_->currentRow() < 0)
        throw DbError(QStringLiteral("没有选中的发票，无法打印。"));
    InvoiceVoid::refusePrinting(*titleqry_);
    // Lines first: walking them posts a line being edited, and the shown totals follow it.
    const QList<PrintLine> lines = InvoicePrintSource::readLines(*detailqry_);
    QHash<QString, QString> shown;
    for (const auto& [control, field] : titleBindings())
        shown.insert(field, edits_.value(control)->text());
    shown.insert(QStringLiteral("销货单位名称"), xhmc_->plainText());
    shown.insert(QStringLiteral("收款人"), skr_->plainText());
    return InvoicePrintSource::assemble(shown, lines, edits_.value("fpdz")->text(),
                                        dygs_->isChecked());
}
