/*
 * Table-driven checks of ListChanges::between, which compares a list's rows before and after a
 * reading and reports the keys removed, changed and added. Each case is written in the short text
 * form that rows() parses and told() prints, so a case reads as two row lists and the expected
 * change words. The expected strings put removals first, then changes, then additions.
 */
#include "ListChanges.h"

#include <QTest>

namespace {

// "1 2 3=甲 4…": keys in list order, a row's value after "=", "…" when reading stopped there.
ListChanges::Rows rows(const QString& text) {
    ListChanges::Rows r;
    // SkipEmptyParts makes an empty text give a row set with no keys, as the "everything gone"
    // case needs.
    for (QString word : text.split(u' ', Qt::SkipEmptyParts)) {
        // A trailing ellipsis marks the set incomplete and is chopped so the key still parses;
        // e.g. "2…" gives key 2 and complete false.
        if (word.endsWith(u'…')) {
            r.complete = false;
            word.chop(1);
        }
        const QStringList parts = word.split(u'=');
        const qint64 key = parts[0].toLongLong();
        r.keys << key;
        // Only words with "=" get a value entry, so "1 2=乙" holds keys 1 and 2 but a value only
        // for 2; the "values read once only" case relies on that.
        if (parts.size() > 1)
            r.values.insert(key, {parts[1]});
    }
    return r;
}

// "-2 ~3 +4": removed, changed and added keys, in the order told.
QString told(const QList<StoreChange>& changes) {
    QStringList words;
    for (const StoreChange& c : changes) {
        // Any kind other than Added or Removed prints as "~".
        const char* sign = c.kind == StoreChange::Kind::Added     ? "+"
                           : c.kind == StoreChange::Kind::Removed ? "-"
                                                                  : "~";
        words << sign + c.key.toString();
    }
    return words.join(u' ');
}

} // namespace

class ListChangesTest : public QObject {
    Q_OBJECT
private slots:
    void between_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("changes");
        QTest::newRow("nothing changed") << "1=甲 2=乙 3"
                                         << "1=甲 2=乙 3"
                                         << "";
        QTest::newRow("a row added between") << "1 2 3"
                                             << "1 4 2 3"
                                             << "+4";
        QTest::newRow("rows added at both ends") << "1 2"
                                                 << "5 1 2 6"
                                                 << "+5 +6";
        QTest::newRow("a row gone") << "1 2 3"
                                    << "1 3"
                                    << "-2";
        QTest::newRow("a row's values") << "1=甲 2=乙"
                                        << "1=甲 2=丙"
                                        << "~2";
        // The after list holds row 2 without a value; the expected empty result means a row whose
        // values were not read is not reported as changed.
        QTest::newRow("values read once only") << "1=甲 2=乙"
                                               << "1=甲 2"
                                               << "";
        QTest::newRow("added, gone and changed") << "1=甲 2 3"
                                                 << "1=丁 3 4"
                                                 << "-2 ~1 +4";
        // Row 1 moves to the end and gets a new value: expected as one change, not as a removal
        // and an addition.
        QTest::newRow("renamed into another place") << "1=甲 2 3"
                                                    << "2 3 1=戊"
                                                    << "~1";
        // The after reading stops at row 2, so rows 3 and 4, never read again, are not reported as
        // gone.
        QTest::newRow("rows beyond those read again") << "1 2 3 4"
                                                      << "1 2…"
                                                      << "";
        // Reading stopped after three rows: the case expects 3, missing from them, to be reported
        // gone, 4, never reached, to stay unreported, and 9 to be new.
        QTest::newRow("a row added, read again in part") << "1 2 3 4"
                                                         << "9 1 2…"
                                                         << "-3 +9";
        QTest::newRow("the last row gone") << "1 2"
                                           << "1"
                                           << "-2";
        QTest::newRow("everything gone") << "1 2"
                                         << ""
                                         << "-1 -2";
    }
    void between() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, changes);
        QCOMPARE(told(ListChanges::between(QStringLiteral("购货单位"), rows(before), rows(after))),
                 changes);
    }
};

QTEST_APPLESS_MAIN(ListChangesTest)
#include "ListChangesTest.moc"
