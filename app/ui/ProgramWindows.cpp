/*
 * Prepares a data folder before it is opened, then creates the program's secondary dialogs with
 * the main window as their parent and registers each one on it under a name. Several dialogs get
 * the main window's database or queries at creation, so this must run after those exist; without
 * an open database they receive a default QSqlDatabase.
 */
#include "ProgramWindows.h"

#include "DataBackup.h"
#include "DataFolder.h"
#include "Database.h"
#include "DbError.h"
#include "LeftoverSaves.h"
#include "TAgeingForm.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TSpForm.h"
#include "TYearChartForm.h"
#include "TepassForm.h"
#include "Tghdwform.h"
#include "Thintform.h"
#include "TjsForm.h"
#include "TloginForm.h"
#include "TtsForm.h"
#include "Txhdwform.h"

namespace ProgramWindows {

// Runs in order; a DbError from any step skips the steps after it.
void prepareDataFolder(const QString& folder) {
    try {
        DataFolder::prepare(folder);
        LeftoverSaves::remove(folder);
        DataBackup::removeLeftovers(folder);
    } catch (const DbError&) {
        // The main window says which folder it cannot open.
    }
}

void create(TForm1& main) {
    Database* db = main.cnn();
    // A default QSqlDatabase is used when no database is open.
    const QSqlDatabase connection = db ? db->connection() : QSqlDatabase();
    // Each dialog has the main window as its parent, which owns and deletes it.
    const QList<QPair<QString, QDialog*>> windows = {
        {"TloginForm", new TloginForm(main.userqry(), &main)},
        {"TForm2", new TForm2(connection, main.dataFolder(), &main)},
        {"TAgeingForm", new TAgeingForm(connection, main.dataFolder(), &main)},
        {"TYearChartForm", new TYearChartForm(connection, &main)},
        {"Tghdwform", new Tghdwform(main.ghqry(), db, main.pgb(), &main)},
        {"Txhdwform", new Txhdwform(main.xhqry(), db, main.pgb(), &main)},
        {"Thintform", new Thintform(&main)},
        {"TSpForm",
         new TSpForm(main.spqry(), main.detailqry(), main.titleqry(), db, main.pgb(), &main)},
        {"TjsForm", new TjsForm(&main)},
        {"TtsForm", new TtsForm(main.userqry(), &main)},
        {"TepassForm", new TepassForm(main.userqry(), &main)}};
    // The name is the key under which the main window stores the dialog.
    for (const auto& [name, window] : windows)
        main.setWindow(name, window);
}

} // namespace ProgramWindows
