#include "ChineseInterface.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// A text the user reads, without its keyboard mnemonic ("是(&Y)" -> "是").
QString shown(QString text) {
    return text.remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
}

bool hasLatinLetters(const QString& text) {
    return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

} // namespace

class ChineseInterfaceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(ChineseInterface::install(*qApp)); }
    void standardButtonsAreChinese();
    void datesAreChinese();
    void songFamilyIsTheSongStyleFont();
};

void ChineseInterfaceTest::standardButtonsAreChinese() {
    QMessageBox box(QMessageBox::Question, QStringLiteral("信息"), QStringLiteral("问题"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    for (QAbstractButton* b : box.buttons())
        QVERIFY2(!hasLatinLetters(shown(b->text())), qPrintable(b->text()));
    QCOMPARE(shown(box.button(QMessageBox::Yes)->text()), QStringLiteral("是"));
}

void ChineseInterfaceTest::datesAreChinese() {
    QCalendarWidget calendar;
    calendar.setSelectedDate(QDate(2008, 9, 5));
    QCOMPARE(calendar.locale().monthName(9), QStringLiteral("九月"));
    QCOMPARE(calendar.locale().dayName(5, QLocale::ShortFormat), QStringLiteral("周五"));
    QVERIFY(!hasLatinLetters(QLocale().toString(QDate(2008, 9, 5), QLocale::LongFormat)));
}

// Windows ask for 宋体; what they get is the installed Song-style font, not a sans one.
void ChineseInterfaceTest::songFamilyIsTheSongStyleFont() {
    QWidget w;
    QFont songti(QStringLiteral("宋体"));
    songti.setPixelSize(15);
    w.setFont(songti);
    QVERIFY2(QFontInfo(w.font()).family().startsWith(QStringLiteral("AR PL UMing")),
             qPrintable(QFontInfo(w.font()).family()));
}

QTEST_MAIN(ChineseInterfaceTest)
#include "ChineseInterfaceTest.moc"
