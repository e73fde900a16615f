/*
 * Tests LeftoverSaves. isLeftover judges from a file name alone whether it is a leftover save of
 * one of the program's own files, and remove deletes such leftovers from a folder once they are
 * old enough. The data rows pin down the name rule: an own file name, matched regardless of case,
 * then a dot and exactly six letters or digits. The removal test fills a folder with a mix of
 * entries and checks both the returned paths and what is left.
 */
#include "LeftoverSaves.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class LeftoverSavesTest : public QObject {
    Q_OBJECT
private slots:
    void namesOfLeftovers_data();
    void namesOfLeftovers();
    void removesOnlyOldLeftoversOfOwnFiles();
};

void LeftoverSavesTest::namesOfLeftovers_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("leftover");
    QTest::newRow("layout") << "p108.fr3.aB3xZ9" << true;
    QTest::newRow("other layouts") << "pa484.fr3.000000" << true;
    QTest::newRow("sales list") << "xsqd.fr3.Qw12er" << true;
    QTest::newRow("template") << "wsk.prt.ZZZZZZ" << true;
    QTest::newRow("upper case") << "P84.FR3.abcdef" << true;
    QTest::newRow("the layout itself") << "p108.fr3" << false;
    QTest::newRow("five characters") << "p108.fr3.abcde" << false;
    QTest::newRow("seven characters") << "p108.fr3.abcdefg" << false;
    QTest::newRow("not letters") << "p108.fr3.ab-def" << false;
    QTest::newRow("someone else's layout") << "mine.fr3.abcdef" << false;
    QTest::newRow("the database") << "kolu.mdb.abcdef" << false;
    QTest::newRow("no dot") << "p108.fr3abcdef" << false;
}

void LeftoverSavesTest::namesOfLeftovers() {
    QFETCH(QString, name);
    QFETCH(bool, leftover);
    QCOMPARE(LeftoverSaves::isLeftover(name, LeftoverSaves::ownNames()), leftover);
}

void LeftoverSavesTest::removesOnlyOldLeftoversOfOwnFiles() {
    QTemporaryDir folder;
    const QDir dir(folder.path());
    const QDateTime now = QDateTime::currentDateTime();
    // Writes a one-byte file and backdates its modification time by ageSeconds. The same now is
    // passed to remove, so each file's age is exact.
    auto make = [&](const QString& name, int ageSeconds) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<");
        file.flush();
        QVERIFY(file.setFileTime(now.addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    };
    make("p108.fr3", 3600);
    make("p108.fr3.Ab12Cd", 3600);
    make("sk.prt.x0x0x0", 120);
    // The name qualifies; only its 5-second age keeps it. The 120-second leftover, by contrast, is
    // removed.
    make("pa4108.fr3.fresh1", 5); // another instance may be saving
    make("kolu.mdb.Ab12Cd", 3600);
    // A directory and a symlink with leftover names both stay, and the copy inside sub is not
    // searched, so only plain files directly in the folder are removed.
    QVERIFY(dir.mkpath("p84.fr3.folder"));
    QVERIFY(QFile::link(dir.filePath("p108.fr3"), dir.filePath("wsk.prt.linked")));
    QVERIFY(dir.mkpath("sub"));
    QVERIFY(QFile::copy(dir.filePath("p108.fr3.Ab12Cd"), dir.filePath("sub/p108.fr3.Ab12Cd")));

    const QStringList removed = LeftoverSaves::remove(folder.path(), now);

    // remove returns full paths, not bare names.
    QCOMPARE(removed,
             QStringList({dir.filePath("p108.fr3.Ab12Cd"), dir.filePath("sk.prt.x0x0x0")}));
    const QStringList left = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    QCOMPARE(left, QStringList({"kolu.mdb.Ab12Cd", "p108.fr3", "p84.fr3.folder",
                                "pa4108.fr3.fresh1", "sub", "wsk.prt.linked"}));
    QVERIFY(QFile::exists(dir.filePath("sub/p108.fr3.Ab12Cd")));
}

QTEST_GUILESS_MAIN(LeftoverSavesTest)
#include "LeftoverSavesTest.moc"
