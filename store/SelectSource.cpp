/*
 * Walks a statement's tokens at parenthesis depth zero and collects the names that follow FROM,
 * JOIN or a comma in the FROM clause. A join, a comma list, a subquery in FROM, DISTINCT, GROUP or
 * UNION marks the statement as not plain, and only a plain statement with exactly one table has a
 * writable table. split cuts the statement text into its select list, its source and its ORDER BY
 * clause.
 */
#include "SelectSource.h"

#include "SqlLexer.h"

namespace {

using Kind = SqlLexer::Token::Kind;

bool endsFromClause(const SqlLexer::Token& t) {
    for (const char* word : {"where", "order", "group", "having", "limit", "union", "on"})
        if (t.isWord(word))
            return true;
    return false;
}

bool isName(const SqlLexer::Token& t) {
    return t.kind == Kind::Word || t.kind == Kind::Bracketed || t.kind == Kind::DoubleQuoted;
}

} // namespace

// "select a from t where x in (select b from u)" gives tables [t] and stays plain, because u sits
// inside parentheses. "select * from t join u on t.k = u.k" gives [t, u] and is not plain. After
// ON, inFrom is set again, so a later JOIN still counts. When the first top-level word is not
// select, the result is empty.
SelectSource SelectSource::of(const QString& sql) {
    SelectSource source;
    const auto tokens = SqlLexer::tokenize(sql);
    int depth = 0;
    bool seenSelect = false;
    bool inFrom = false;
    bool expectTable = false;
    bool plain = true;
    for (const SqlLexer::Token& t : tokens) {
        if (t.kind == Kind::Space)
            continue;
        if (t.isSymbol("(")) {
            // A parenthesis where a table name is expected is a subquery in FROM, so the statement
            // cannot be written back.
            if (depth == 0 && expectTable)
                plain = false;
            ++depth;
            continue;
        }
        if (t.isSymbol(")")) {
            --depth;
            continue;
        }
        if (depth > 0)
            continue;
        if (!seenSelect) {
            if (!t.isWord("select"))
                return source;
            seenSelect = true;
            continue;
        }
        if (t.isWord("distinct") || t.isWord("group") || t.isWord("union"))
            plain = false;
        if (t.isWord("from")) {
            inFrom = expectTable = true;
        } else if (inFrom && endsFromClause(t)) {
            inFrom = expectTable = false;
            if (t.isWord("on"))
                inFrom = true;
        } else if (inFrom && (t.isWord("join") || t.isSymbol(","))) {
            plain = false;
            expectTable = true;
        } else if (expectTable && isName(t)) {
            source.tables_ << t.name();
            expectTable = false;
        }
    }
    // DISTINCT, GROUP and UNION clear plain wherever they appear at the top level, not only in
    // FROM.
    source.plain_ = plain && source.tables_.size() == 1;
    return source;
}

QString SelectSource::writableTable() const {
    return plain_ ? tables_.first() : QString();
}

// "select a, b from t order by a" gives columns "a, b", source "from t" and order "order by a".
// Tokens before the top-level SELECT and the SELECT word itself are dropped, while FROM and ORDER
// stay in their parts. Depth is updated before the keyword tests, so keywords inside parentheses
// never switch parts.
SelectSource::Parts SelectSource::split(const QString& sql) {
    Parts parts;
    QString* into = nullptr;
    int depth = 0;
    for (const SqlLexer::Token& t : SqlLexer::tokenize(sql)) {
        if (t.isSymbol("("))
            ++depth;
        else if (t.isSymbol(")"))
            --depth;
        if (depth == 0 && t.isWord("select") && !into) {
            into = &parts.columns;
            continue;
        }
        if (depth == 0 && t.isWord("from") && into == &parts.columns)
            into = &parts.source;
        else if (depth == 0 && t.isWord("order") && into == &parts.source)
            into = &parts.order;
        if (into)
            *into += t.text;
    }
    parts.columns = parts.columns.trimmed();
    parts.source = parts.source.trimmed();
    parts.order = parts.order.trimmed();
    return parts;
}
