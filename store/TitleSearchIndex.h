#pragma once

#include <QSqlDatabase>
#include <QStringList>

// The invoice list's search index in the file: a full-text index that triggers keep in step
// with title. Emptied or damaged, it finds nothing while title holds the invoices; it can be
// made again from title at any time. A server keeps its trigram index itself.
namespace TitleSearchIndex {

// What is wrong with the index, in the user's words; empty when it is sound, on a server, or
// in a file older than the index. The engine's own comparison of index and invoices runs only
// on a connection that may write (it changes nothing); a read-only one compares the counts.
QStringList faults(const QSqlDatabase& db);
// Makes the index again from title.
void rebuild(const QSqlDatabase& db);

} // namespace TitleSearchIndex
