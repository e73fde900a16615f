#pragma once

#include <QDate>
#include <QObject>
#include <functional>

class RowSet;

// Keeps 收款日期 of the current header in step with its 是否收款: ticking it records today (the
// user may change the date afterwards), clearing the tick clears the date. A paid invoice from
// before dates were kept keeps its empty date until the tick changes.
class CollectionDate : public QObject {
    Q_OBJECT
public:
    explicit CollectionDate(RowSet* titleqry, std::function<QDate()> today = &QDate::currentDate,
                            QObject* parent = nullptr);

    // The date 收款日期 takes when 是否收款 becomes `paid`.
    static QVariant dateFor(bool paid, const QDate& today);

private:
    void onColumnChanged(const QString& column);

    RowSet* titleqry_;
    std::function<QDate()> today_;
};
