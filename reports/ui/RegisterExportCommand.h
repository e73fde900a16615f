#pragma once

#include "RegisterExport.h"

#include <QObject>
#include <QSqlDatabase>
#include <functional>

class QWidget;
class RowSet;

// "导出..." beside the register's search box: asks for a file (an Excel workbook with the
// invoices and their goods lines, or a CSV file of the invoices or of the goods lines) and
// writes the list as it is shown, its search and sort included.
class RegisterExportCommand : public QObject {
    Q_OBJECT
public:
    // The file chosen and what it holds; an empty path: cancelled.
    struct Choice {
        QString path;
        RegisterExport::Options options;
    };
    using FileChooser = std::function<Choice(QWidget* owner)>;

    RegisterExportCommand(QWidget* owner, const QSqlDatabase& db, const RowSet& titleqry);

    // Tests choose the file instead of the dialog.
    void setFileChooser(FileChooser chooser) { choose_ = std::move(chooser); }

    // Asks for the file and writes it; says what was written, or why not, in a message box.
    void run();

private:
    static Choice askForFile(QWidget* owner);

    QWidget* owner_;
    QSqlDatabase db_;
    const RowSet& titleqry_;
    FileChooser choose_;
};
