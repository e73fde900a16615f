#include "InvoiceRegister.h"

#include "DbError.h"
#include "InvoiceSearch.h"
#include "InvoiceWriter.h"
#include "RowSet.h"
#include "SqlCommand.h"

#include <QRegularExpression>

namespace {
const QString Cid = QStringLiteral("cid");
}

InvoiceRegister::InvoiceRegister(QSqlDatabase db, RowSet* titleqry, RowSet* detailqry,
                                 QObject* parent)
    : QObject(parent), db_(db), titleqry_(titleqry), detailqry_(detailqry) {
    if (!detailqry_->master())
        detailqry_->setMaster(titleqry_, Cid, Cid, Cid);
}

void InvoiceRegister::open() {
    titleqry_->close();
    titleqry_->setSql(InvoiceSearch::initialSql());
    clearSort();
    titleqry_->open();
    openLines();
}

void InvoiceRegister::reloadLines() {
    detailqry_->reload();
}

// Once open, the lines follow every move and every new reading of the list by themselves.
void InvoiceRegister::openLines() {
    detailqry_->open();
}

bool InvoiceRegister::linesReadOnly() const {
    return titleqry_->currentRow() >= 0 && titleqry_->value(QStringLiteral("是否收款")).toBool();
}

void InvoiceRegister::hgridEnter() {
    titleqry_->saveAll();
    reloadLines();
}

void InvoiceRegister::lcEditChange(const QString& text) {
    // Closing the list would drop what was typed into the current invoice: write it first.
    saveAll();
    clearSort(); // the matches come newest first
    InvoiceSearch::run(*titleqry_, db_, text);
    openLines();
}

bool InvoiceRegister::DBGridEh2TitleBtnClick(const QString& column) {
    if (!titleqry_->hasColumn(column))
        return false;
    const std::optional<Qt::SortOrder> order = sort_.click(column);
    if (!order)
        return false;
    TitleSort::sort(*titleqry_, column, *order);
    openLines();
    return true;
}

TitleSort::Marker InvoiceRegister::sortMarker(const QString& column) const {
    return sort_.marker(column);
}

qint64 InvoiceRegister::addInvoice(const QString& number, const QDate& date) {
    checkInvoiceNumber(number);
    saveAll();
    const qint64 cid = InvoiceWriter(db_).addHeader(number, date);
    showInvoice(cid);
    return cid;
}

qint64 InvoiceRegister::copyInvoice(const QString& number, const QDate& date) {
    requireCurrentInvoice(QStringLiteral("复制"));
    checkInvoiceNumber(number);
    saveAll();
    const qint64 cid = InvoiceWriter(db_).copy(currentCid(), number, date);
    showInvoice(cid);
    return cid;
}

void InvoiceRegister::saveInvoice() {
    saveAll();
}

void InvoiceRegister::deleteInvoice() {
    requireCurrentInvoice(QStringLiteral("删除"));
    const int row = titleqry_->currentRow();
    // A pending edit of the invoice being deleted is dropped, not written.
    detailqry_->cancel();
    titleqry_->cancel();
    const bool removed = InvoiceWriter(db_).remove(currentCid());
    titleqry_->reload();
    if (!titleqry_->isEmpty())
        titleqry_->moveTo(row); // clamped to the rows there are
    openLines();
    // Another workstation deleted it first: the list now shows that, and the user hears of it
    // rather than taking it for their own delete.
    if (!removed)
        throw DbError(QStringLiteral("这张发票已被其他用户删除，列表已重新读取。"));
}

void InvoiceRegister::changeInvoiceNumber(const QString& number) {
    requireCurrentInvoice(QStringLiteral("修改发票号码"));
    checkInvoiceNumber(number);
    titleqry_->setValue(QStringLiteral("发票号码"), number);
    saveAll();
}

bool InvoiceRegister::invoiceNumberExists(const QString& number, qint64 exceptCid) const {
    return numberExists(db_, number, exceptCid);
}

bool InvoiceRegister::numberExists(QSqlDatabase db, const QString& number, qint64 exceptCid) {
    QSqlQuery q = SqlCommand::run(
        db, QStringLiteral("select count(*) from title where 发票号码 = ? and cid <> ?"),
        {number, exceptCid});
    return q.next() && q.value(0).toLongLong() > 0;
}

bool InvoiceRegister::listsEverything() const {
    return titleqry_->sql() == InvoiceSearch::initialSql();
}

// The new line becomes current by its key: another workstation may have added a line after it
// before the lines are read again, and typing must not go into that one.
void InvoiceRegister::N1Click() {
    requireCurrentInvoice(QStringLiteral("增加明细"));
    detailqry_->append();
    detailqry_->setValue(QStringLiteral("货物应税名称"), QStringLiteral(""));
    detailqry_->saveAll();
    const QVariant added = detailqry_->value(QStringLiteral("id"));
    reloadLines();
    const int row = detailqry_->locate(QStringLiteral("id"), added);
    if (row >= 0)
        detailqry_->moveTo(row);
    else
        detailqry_->last();
}

void InvoiceRegister::N2Click() {
    if (detailqry_->currentRow() >= 0)
        detailqry_->deleteCurrent();
}

void InvoiceRegister::N7Click() {
    if (detailqry_->currentRow() >= 0)
        detailqry_->edit();
}

void InvoiceRegister::checkInvoiceNumber(const QString& number) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (number.isEmpty())
        throw DbError(QStringLiteral("请输入发票号码。"));
    if (!digits.match(number).hasMatch())
        throw DbError(
            QStringLiteral("发票号码“%1”无效：发票号码只能由数字 0-9 组成。").arg(number));
}

qint64 InvoiceRegister::currentCid() const {
    return titleqry_->value(Cid).toLongLong();
}

qint64 InvoiceRegister::requireCurrentInvoice(const QString& action) {
    // A header typed into an empty list has no cid until it is written.
    if (titleqry_->state() == RowSet::State::Insert)
        titleqry_->saveAll();
    if (!titleqry_->isOpen() || titleqry_->currentRow() < 0 || titleqry_->value(Cid).isNull())
        throw DbError(
            QStringLiteral("没有选中的发票，不能%1。请先在发票列表中选择一张发票。").arg(action));
    return currentCid();
}

void InvoiceRegister::saveAll() {
    // Lines first: writing the header re-reads it, and the lines follow their header.
    if (detailqry_->isOpen())
        detailqry_->saveAll();
    if (titleqry_->isOpen())
        titleqry_->saveAll();
}

void InvoiceRegister::showInvoice(qint64 cid) {
    if (!titleqry_->isOpen()) {
        open();
    } else {
        titleqry_->reload(); // keeps the sort in force
    }
    if (!moveToCid(cid)) {
        open();
        moveToCid(cid);
    }
    openLines();
}

void InvoiceRegister::clearSort() {
    sort_.clear();
    titleqry_->clearSort();
}

bool InvoiceRegister::moveToCid(qint64 cid) {
    const int row = titleqry_->locate(Cid, cid);
    if (row < 0)
        return false;
    titleqry_->moveTo(row);
    return true;
}
