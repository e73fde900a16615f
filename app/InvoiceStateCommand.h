#pragma once

#include <QSqlDatabase>
#include <QStringList>
#include <QTextStream>
#include <functional>

// The commands of the main window's 作废/红字 menu on the command line, through the same code:
//   void --invoice NUMBER --reason TEXT [--date DATE]
//   unvoid --invoice NUMBER [--yes]
//   credit --invoice NUMBER --number NEW [--yes]
// A question the window asks first is put to `confirm` unless --yes answers it. Exit code 0,
// 1 when refused or not confirmed, 2 for wrong arguments.
namespace InvoiceStateCommand {

using Confirm = std::function<bool(const QString& question)>;

int voidInvoice(QSqlDatabase db, const QStringList& arguments, QTextStream& out, QTextStream& err);
int unvoid(QSqlDatabase db, const QStringList& arguments, const Confirm& confirm, QTextStream& out,
           QTextStream& err);
int credit(QSqlDatabase db, const QStringList& arguments, const Confirm& confirm, QTextStream& out,
           QTextStream& err);
// Asks on the terminal: the question on `err`, an answer y or 是 on standard input.
Confirm askOnTerminal(QTextStream& err);

} // namespace InvoiceStateCommand
