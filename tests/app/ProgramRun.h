#pragma once

// The program run as a user runs it, for tests of what it answers and what it leaves behind.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <sys/types.h>

constexpr uid_t Nobody = 65534;

enum class Runner { Plain, Unprivileged, SmallFileLimit };

struct Outcome {
    int exitCode = -1;
    QString text; // standard output and error
};

// Runs the fapiao executable; Unprivileged runs it as nobody (when the test runs as root),
// SmallFileLimit with 64 KB left for any file it writes.
Outcome runProgram(const QStringList& arguments, Runner runner, const QByteArray& input = {});

// Content and mode of every file under a folder, by relative name. The engine's shared-memory
// index is left out: readers may touch it without changing data.
QMap<QString, QByteArray> snapshot(const QString& folder);

void chownTree(const QString& folder);
void setMode(const QString& path, mode_t mode);
mode_t modeOf(const QString& path);
void makeFifo(const QString& path);
