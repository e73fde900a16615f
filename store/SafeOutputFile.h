#pragma once

#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <memory>

class CheckedWriter;

// A file the program exports (PDF, picture, workbook, backup): written into a temporary file
// beside the target and renamed over it only after every write and the close succeeded, so a
// full disk or a crash never leaves a cut-short file or destroys the file that was there.
//
// The files of an open data folder (the database with its journal files, the server settings,
// the layouts and report templates) and any database file are refused before anything is written:
// an export must never replace the data it was made from.
class SafeOutputFile {
public:
    // Throws DbError naming the file when the target is refused or cannot be written.
    explicit SafeOutputFile(const QString& target);
    ~SafeOutputFile();
    SafeOutputFile(const SafeOutputFile&) = delete;
    SafeOutputFile& operator=(const SafeOutputFile&) = delete;

    // Where the writer puts the content; every short or failed write is remembered.
    QIODevice& device();
    QString target() const { return target_; }
    // Puts the complete file in place. Throws DbError with the reason when a write failed or
    // nothing was written; the target then stays as it was and no temporary file is left.
    void commit();

    // Folders whose own files exports must not replace; the database registers its folder.
    static void protectDataFolder(const QString& folder);
    // Why `target` must not be written, in the user's words; empty when it may be.
    static QString refusal(const QString& target);
    static QString refusal(const QString& target, const QStringList& dataFolders);
    // The whole of `bytes` as the file `target`.
    static void write(const QString& target, const QByteArray& bytes);

private:
    [[noreturn]] void fail(const QString& reason);

    QString target_;
    QSaveFile file_;
    std::unique_ptr<CheckedWriter> writer_;
};
