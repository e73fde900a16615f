#pragma once

#include "ImportKind.h"

#include <QString>
#include <functional>

class Database;
class QProgressBar;
class QWidget;
class RowSet;

// The import button of a master-data window: asks about a change pending in the list (so
// nothing typed is lost without the user's say), lets the user choose a workbook, adds its rows
// with the main window's progress bar advancing per row, tells the outcome, and re-reads the
// list in every case.
class ImportRunner {
public:
    // Chooses the file to import; an empty text means cancelled. Tests put their own in place.
    using FileChooser = std::function<QString(QWidget* parent, const QString& dialogName)>;

    // `db` may be null (no database open): the import then fails with its message.
    ImportRunner(Database* db, RowSet* list, QProgressBar* progress);
    // Returns why the import failed (the message box keeps its fixed text), empty otherwise.
    QString run(QWidget* window, const ImportKind& kind, const QString& dialogName,
                const std::function<bool()>& settlePending);

    static FileChooser setFileChooser(FileChooser chooser);

private:
    QString importFile(QWidget* window, const ImportKind& kind, const QString& path);
    static FileChooser& chooser();

    Database* db_;
    RowSet* list_;
    QProgressBar* progress_;
};
