#pragma once

#include <QString>

class TForm1;

// What the program does before its message loop, shared by the program entry and the window
// tests so both start alike.
namespace ProgramWindows {

// Makes the data folder and whatever `init` makes in it that is missing, and removes leftovers of
// interrupted saves. A folder that cannot be made or written is left for the main window to
// report when it cannot open the database.
void prepareDataFolder(const QString& folder);
// The other windows, in the order the program creates them. The staging window belongs to the
// main window's print commands; the sample lists are made by the print menu.
void create(TForm1& main);

} // namespace ProgramWindows
