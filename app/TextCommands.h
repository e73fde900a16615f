#pragma once

#include "Database.h"

#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>

// The reading of the command line, and the commands that only read and write text (list,
// --version, --help): the program runs these without loading its windows and pages or the
// graphics libraries they need, so such a command starts as fast as the machine allows. The
// other commands are CommandLine's.
namespace TextCommands {

struct Arguments {
    QString dataDir;
    QString serverUrl;
    QString command;
    QStringList rest;
    QString error;
};

// main()'s arguments without the program name.
QStringList arguments(int argc, char** argv);
// `fapiao [--data-dir DIR] [--server URL] <command> ...`, without the program name.
Arguments parse(const QStringList& arguments);
// True when the command is one of these (and the command line could be read).
bool handles(const Arguments& arguments);
// Runs a command handled here. Returns the process exit code.
int run(const Arguments& arguments, const QString& programFolder, QTextStream& out,
        QTextStream& err);
QString usage();

// The store a command works on: --server, else the data folder's choice.
std::unique_ptr<Database> openStore(const Arguments& arguments, const QString& folder,
                                    Database::Creation creation);
// Runs a command on the data folder: finds it, keeps every file the command writes off the
// folder's own files, reports a long upgrade as it goes, and a DbError as the failure.
int inDataFolder(const Arguments& arguments, const QString& programFolder, QTextStream& err,
                 const std::function<int(const QString& folder)>& command);

} // namespace TextCommands
