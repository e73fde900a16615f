#pragma once

#include <QByteArray>
#include <QString>

// What lies at the database file's path, judged before anything opens or writes it.
class DatabaseFile {
public:
    enum class Kind {
        Missing,
        Empty,
        SQLite,
        AccessJet,
        AccessAce,
        Folder,
        NotRegular,
        NoReadPermission,
        Unreadable,
        Foreign
    };

    // Never opens anything but a regular file, so a pipe or device cannot hang the caller.
    static Kind classify(const QString& path);
    static Kind classifyHeader(const QByteArray& firstBytes);
    // The user's message for a path we must not use; empty for Missing, Empty and SQLite.
    static QString problem(Kind kind, const QString& path);
    // Why the folder that should hold the database cannot be used: missing, not a folder, or
    // not readable; empty when it can be read.
    static QString folderProblem(const QString& folder);
    // Whether this user may change the file (and the engine's journal files beside it); a
    // missing file counts as writable when it can be created.
    static bool isWritable(const QString& path);
    // Makes the missing file empty and readable by its owner only; the engine's journal files
    // take the same mode from it.
    static void createPrivate(const QString& path);
};
