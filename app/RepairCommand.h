#pragma once

#include "Database.h"

#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>

// `fapiao repair [--yes]`: lists the faults the data can mend from itself and mends them once
// the user answers yes on standard input (--yes answers for a script). The store is opened
// read-only to look, and for writing only to mend, so a declined repair changes nothing. Returns
// the exit code: 0 when nothing needed mending or all was mended, 1 when the user declined.
namespace RepairCommand {

using OpenStore = std::function<std::unique_ptr<Database>(Database::Creation)>;

int run(const OpenStore& openStore, const QStringList& arguments, QTextStream& out,
        QTextStream& err);

} // namespace RepairCommand
