// A clerk types into an invoice while the shop's server restarts: the save that meets the
// broken link says so and keeps the typing; the next save writes it to the server.

#include "ChineseInterface.h"
#include "Database.h"
#include "FapiaoApplication.h"
#include "PrivateServer.h"
#include "ScenarioDriver.h"
#include "SqlCommand.h"
#include "StoreLocation.h"
#include "TForm1.h"
#include "TestStore.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

// Qt Test case holding the one scenario; the moc output included at the end gives it the
// meta-object that qExec uses to find the private slot.
class ServerRestartScenario : public QObject {
    Q_OBJECT
private slots:
    void saveAfterTheServerRestarted();
};

void ServerRestartScenario::saveAfterTheServerRestarted() {
    // Without the server programs the scenario is skipped rather than failed, so a run on the
    // local file alone still passes.
    if (!TestStore::onServer())
        QSKIP("needs the PostgreSQL server programs (a FAPIAO_TEST_PG run)");
    // The server lives for the whole slot, so restart() below acts on the same instance whose host
    // and port go into server.ini.
    PrivateServer server;
    QVERIFY(server.isRunning());
    ScenarioDriver d;
    QVERIFY(QDir().mkpath(d.folder()));
    // Written before startAndLogIn, so the log-in step runs with this private server's host and
    // port already in the driver's folder.
    QFile settings(QDir(d.folder()).filePath(QStringLiteral("server.ini")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(QStringLiteral("[server]\nhost=%1\nport=%2\ndatabase=postgres\nuser=fapiao\n")
                       .arg(server.host())
                       .arg(server.port())
                       .toUtf8());
    settings.close();

    const QString number = QStringLiteral("20260001");
    const QString taxNumber = QStringLiteral("91440101MA59ABCD1X");
    STEP("log in on the shop's server", d.startAndLogIn());
    STEP("add an invoice", d.addInvoice(number));
    // The step below types the seller's taxpayer number into the control found under this object
    // name.
    auto* field = d.control<QLineEdit>(QStringLiteral("xhsbh"));
    d.click(field);
    d.type(taxNumber);
    STEP("the seller's taxpayer number is typed", field->text() == taxNumber);
    // Restarting after the typing and before the save means the first save meets the broken link
    // while the typed value exists only in the form.
    STEP("the server restarts", server.restart());

    // The answer is registered before the click because the message box is modal; Ok dismisses it
    // so the click can return.
    d.whenModal(ScenarioDriver::answer(QMessageBox::Ok));
    d.clickButton(QStringLiteral("savebtn"));
    // Only the last modal text is matched, so any earlier message boxes do not affect the step.
    STEP("the save says that the link to the server broke",
         d.modalsDone() && !d.modalTexts().isEmpty() &&
             d.modalTexts().last().contains(QStringLiteral("连接断开")));
    STEP("the typing is still there", field->text() == taxNumber);

    // The same button is pressed again with no further answer registered; success is read from the
    // status bar message naming the invoice number.
    d.clickButton(QStringLiteral("savebtn"));
    STEP("the next save is done",
         d.modalsDone() && d.main()->statusBar()->currentMessage() ==
                               QStringLiteral("发票 %1 已保存。").arg(number));
    // A separate read-only connection reads the row back, so the last step does not rest on what
    // the form still shows.
    Database check(StoreLocation::fromUrl(server.url()), Database::Creation::ReadOnly);
    QSqlQuery stored = SqlCommand::run(
        check.connection(), QStringLiteral("SELECT 销货纳税人识别号 FROM title WHERE 发票号码 = ?"),
        {number});
    STEP("the server holds what was typed",
         stored.next() && stored.value(0).toString() == taxNumber);
}

int main(int argc, char** argv) {
    // The program's own application object: errors unwinding to it are shown as in the program.
    FapiaoApplication app(argc, argv);
    ChineseInterface::install(app);
    ServerRestartScenario scenario;
    return QTest::qExec(&scenario, argc, argv);
}

#include "ServerRestartScenario.moc"
