#pragma once

#include <QString>

class QTableView;

// Where the clerk is in a grid's table: the current cell, how far down the screen its row is
// shown, and an open cell editor with what is typed in it so far. Taken before the rows under
// the table are replaced (another desk's change read in) and put back after, so the change
// moves nothing the clerk is working on.
class GridPlace {
public:
    static GridPlace of(const QTableView& view);

    // Puts the place back with the current row now at `row`. The editor opens again only when
    // `sameRow`: typing meant for a row that is gone must not land on another.
    void restore(QTableView& view, int row, bool sameRow) const;

private:
    void reopenEditor(QTableView& view) const;

    int row_ = -1;
    int column_ = 0;
    int offset_ = 0; // the current row's distance from the top of the screen, in rows
    int horizontal_ = 0;
    bool editing_ = false;
    bool focused_ = false;
    QString text_;
    int cursor_ = 0;
};
