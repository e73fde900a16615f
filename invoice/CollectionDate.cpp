/*
 * Follows the header row set's column changes. When 是否收款 changes, it writes 收款日期 from dateFor:
 * today from the injected clock when paid, a null value when not.
 */
#include "CollectionDate.h"

#include "RowSet.h"

namespace {
const QString Paid = QStringLiteral("是否收款");
const QString Collected = QStringLiteral("收款日期");
} // namespace

CollectionDate::CollectionDate(RowSet* titleqry, std::function<QDate()> today, QObject* parent)
    : QObject(parent), titleqry_(titleqry), today_(std::move(today)) {
    connect(titleqry_, &RowSet::columnChanged, this, &CollectionDate::onColumnChanged);
}

QVariant CollectionDate::dateFor(bool paid, const QDate& today) {
    return paid ? QVariant(today) : QVariant();
}

void CollectionDate::onColumnChanged(const QString& column) {
    // Other columns return here at once, as does a row set that has no 收款日期 column.
    if (column != Paid || !titleqry_->hasColumn(Collected))
        return;
    const bool paid = titleqry_->value(Paid).toBool();
    // Ticked again while a date stands (typed by the user): keep it.
    if (paid && !titleqry_->value(Collected).isNull())
        return;
    titleqry_->setValue(Collected, dateFor(paid, today_()));
}
