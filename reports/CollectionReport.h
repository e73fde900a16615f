#pragma once

#include "ObjectCaption.h"
#include "ReportData.h"
#include "ReportRunner.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Which invoices of a date range (and of one buyer) were collected: the summary lists every
// matching invoice, the unpaid report only those not yet collected. A run copies the matching
// invoices into the report's work table (qry1 or qry3), reads them back ordered by `hcom` and
// hands them to the template as the data set "细表" with the two date texts as `fd` and `td`.
class CollectionReport {
public:
    enum class Kind { Summary, Unpaid };

    // What the user gave: the two date texts exactly as typed and the chosen buyer (empty: all).
    struct Filter {
        QString fromText;
        QString toText;
        QString buyer;
    };

    struct Definition {
        QString droppedTable;
        QString dropStatement;
        QString emptyStatement;
        QString firstFillLine;
        QString whereLine;
        QString reportSql;
        QString templateName;
        QString title;
    };

    static inline const QString DataSetName = QStringLiteral("细表");

    static const Definition& definition(Kind kind);

    // The distinct buyer names of the invoices, in pinyin order.
    static QStringList buyers(const QSqlDatabase& db);

    // Drops the obsolete table when present, empties and refills the work table and returns the
    // report rows (cid, hcom, tje) in order. Throws DbError for a date text that is not a date
    // (the work table is left empty) and for any database failure.
    static ReportDataSet collect(const QSqlDatabase& db, Kind kind, const Filter& filter);
    // Those columns' Chinese names, as the designer shows them.
    static ObjectCaption::ColumnNames columnNames();

    // Sets the variables, reads the template from `folder` and binds the rows, as a preview or
    // a PDF needs them. Throws DbError when the template cannot be read.
    static void prepare(ReportRunner& runner, Kind kind, const Filter& filter,
                        const QString& folder, ReportDataSet rows);

    static inline const QString NoRecords = QStringLiteral("没有记录");
};
