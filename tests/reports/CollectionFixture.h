#pragma once

#include "Database.h"
#include "SqlCommand.h"
#include "TestStore.h"

#include <QDate>
#include <memory>

// A store with a small invoice table: two buyers with several invoices, one collected, one
// without a number (its hcom is null), one outside January 2026.
//
//   cid  发票号码  购货单位  小写金额  开票日期    收款
//   1    00123    甲公司    100      2026-01-01  no
//   2    45       乙公司    200.5    2026-01-15  yes
//   3    9        甲公司    300      2026-01-31  no
//   4    (null)   丙公司    50       2026-02-01  no
//   5    1000     丁公司    10       2025-12-31  yes
struct CollectionFixture {
    TestStore store;
    std::unique_ptr<Database> db;

    CollectionFixture() : db(store.open()) {
        add(1, "00123", "甲公司", "100", QDate(2026, 1, 1), false);
        add(2, "45", "乙公司", "200.5", QDate(2026, 1, 15), true);
        add(3, "9", "甲公司", "300", QDate(2026, 1, 31), false);
        add(4, nullptr, "丙公司", "50", QDate(2026, 2, 1), false);
        add(5, "1000", "丁公司", "10", QDate(2025, 12, 31), true);
    }

    void add(int cid, const char* number, const char* buyer, const char* amount, QDate date,
             bool paid) {
        SqlCommand::execute(
            db->connection(),
            QStringLiteral("insert into title (cid, 发票号码, 购货单位名称, 小写金额, 开票日期, "
                           "是否收款) values (:cid, :no, :buyer, :amount, :date, :paid)"),
            {{"cid", cid},
             {"no", number ? QVariant(QString::fromUtf8(number)) : QVariant()},
             {"buyer", QString::fromUtf8(buyer)},
             {"amount", QString::fromLatin1(amount)},
             {"date", date},
             {"paid", paid}});
    }

    QString folder() const { return store.folder(); }
};
