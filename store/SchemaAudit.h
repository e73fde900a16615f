#pragma once

#include <QSqlDatabase>
#include <QStringList>

// The file's own tables, columns, indexes, triggers and views compared with what the schema
// steps make for its version. A backup or a file from elsewhere may carry code of its own (a
// trigger runs inside our next write, a view or an extra table stands in for ours): anything
// added, changed or missing is named, so that restore refuses it and check reports it.
namespace SchemaAudit {

// One line per difference, each naming the object; empty when the schema is exactly ours.
// Tables of the invoice data that are missing, and their missing columns, are left to the
// structure check, which names them already.
QStringList differences(const QSqlDatabase& db);

} // namespace SchemaAudit
