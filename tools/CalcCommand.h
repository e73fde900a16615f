#pragma once

#include <QStringList>
#include <QTextStream>

// `fapiao calc to-net|to-gross [--rate R] [--] VALUE...`: one converted value per line, in the
// order given. A value that fails prints its error to `err` and makes the exit status 1; the
// other values are still converted. Wrong usage exits 2.
namespace CalcCommand {

int run(const QStringList& arguments, QTextStream& out, QTextStream& err);
QString usage();

} // namespace CalcCommand
