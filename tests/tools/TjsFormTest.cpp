/*
 * Drives the price-tax dialog through its named child widgets. It converts in each direction with
 * an offered and a typed rate, and checks that switching radio buttons clears the other
 * direction's edits. It also checks the information message, the exception and the kept result for
 * empty and blank input. MessageRecorder captures what the form shows so it can be compared.
 */
#include "TjsForm.h"
#include "../WindowControls.h"
#include "DbError.h"
#include "MessageRecorder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

class TjsFormTest : public QObject {
    Q_OBJECT
private slots:
    void convertsInTheChosenDirection();
    void otherDirectionEmptiesTheOneLeft();
    void emptyAndBadInputKeepTheResult();
};

void TjsFormTest::convertsInTheChosenDirection() {
    TjsForm form;
    MessageRecorder messages;
    QVERIFY(child<QRadioButton>(&form, "rb1")->isChecked());
    QCOMPARE(child<QComboBox>(&form, "rate")->currentText(), QStringLiteral("17%"));
    child<QLineEdit>(&form, "rb1e1")->setText("117");
    QTest::mouseClick(child<QPushButton>(&form, "BitBtn1"), Qt::LeftButton);
    QCOMPARE(child<QLineEdit>(&form, "rb1e2")->text(), QStringLiteral("100"));

    // A real click toggles rb2, which also clears the rb1 edits through the toggled connection.
    QTest::mouseClick(child<QRadioButton>(&form, "rb2"), Qt::LeftButton);
    child<QLineEdit>(&form, "rb2e1")->setText("100");
    // A rate typed without "%" is accepted: 100 * 1.09 = 109.
    child<QComboBox>(&form, "rate")->setCurrentText("9");
    form.BitBtn1Click();
    QCOMPARE(child<QLineEdit>(&form, "rb2e2")->text(), QStringLiteral("109"));
    QCOMPARE(messages.texts(), QStringList());
}

void TjsFormTest::otherDirectionEmptiesTheOneLeft() {
    TjsForm form;
    for (const char* name : {"rb1e1", "rb1e2", "rb2e1", "rb2e2"})
        child<QLineEdit>(&form, name)->setText("5");
    // Checking rb2 clears only the rb1 pair; the rb2 edits keep their text.
    child<QRadioButton>(&form, "rb2")->setChecked(true);
    QCOMPARE(child<QLineEdit>(&form, "rb1e1")->text(), QString());
    QCOMPARE(child<QLineEdit>(&form, "rb1e2")->text(), QString());
    QCOMPARE(child<QLineEdit>(&form, "rb2e1")->text(), QStringLiteral("5"));
    child<QLineEdit>(&form, "rb1e1")->setText("7");
    child<QRadioButton>(&form, "rb1")->setChecked(true);
    QCOMPARE(child<QLineEdit>(&form, "rb2e1")->text(), QString());
    QCOMPARE(child<QLineEdit>(&form, "rb1e1")->text(), QStringLiteral("7"));
}

void TjsFormTest::emptyAndBadInputKeepTheResult() {
    TjsForm form;
    MessageRecorder messages;
    child<QLineEdit>(&form, "rb1e2")->setText("earlier");
    form.BitBtn1Click();
    QCOMPARE(messages.texts(), QStringList{"请输入含税价"});
    QCOMPARE(messages.messages()[0].caption, QStringLiteral("信息"));
    // Two blanks are not an empty text, so they pass the empty check and reach parseInput, whose
    // DbError leaves BitBtn1Click uncaught.
    child<QLineEdit>(&form, "rb1e1")->setText("  ");
    try {
        form.BitBtn1Click();
        QFAIL("no error");
    } catch (const DbError& e) {
        QCOMPARE(e.message(), QStringLiteral("'  ' is not a valid floating point value"));
    }
    // The output is written only after a successful conversion, so the earlier text survives the
    // failure.
    QCOMPARE(child<QLineEdit>(&form, "rb1e2")->text(), QStringLiteral("earlier"));
    child<QRadioButton>(&form, "rb2")->setChecked(true);
    // rb2e1 was never filled, so the to-gross message is shown.
    form.BitBtn1Click();
    QCOMPARE(messages.texts().last(), QStringLiteral("请输入不含税价"));
}

QTEST_MAIN(TjsFormTest)
#include "TjsFormTest.moc"
