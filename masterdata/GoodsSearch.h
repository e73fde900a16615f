#pragma once

#include <QString>

class RowSet;

// The goods list as the user types in the search box: every goods row whose code, name,
// 规格型号 or unit contains the text, as the database's LIKE decides (wildcards typed by
// the user keep their meaning), in catalogue order.
class GoodsSearch {
public:
    static QString initialSql();
    static QString searchSql();
    // Closes `spqry`, gives it the search and its four parameters, and opens it.
    static void run(RowSet& spqry, const QString& text);
};
