// The windows and the commands that draw, with the graphics libraries they need: a module the
// program loads only for them (see main.cpp).
#include "BackupActions.h"
#include "ChineseInterface.h"
#include "CommandLine.h"
#include "DataBackup.h"
#include "DataLocation.h"
#include "DbError.h"
#include "FapiaoApplication.h"
#include "MessageBoxes.h"
#include "ProgramWindows.h"
#include "TForm1.h"
#include "TextCommands.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTextStream>

namespace {

// The commands here draw PDFs, never windows.
int runCommand(int argc, char** argv, const QStringList& args) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(FAPIAO_VERSION));
    ChineseInterface::install(app);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int code = CommandLine::run(args, QCoreApplication::applicationDirPath(), out, err);
    out.flush();
    err.flush();
    return code;
}

// In ~/.config/fapiao/fapiao.conf, apart from the data folder.
const char* const OfferBackupKey = "backup/offerAtClose";

// Runs once the main window and its connection are gone, then starts the program again.
void restoreAndRestart(const QString& folder, const QString& file) {
    try {
        const QString kept = DataBackup::restore(folder, file);
        MessageBoxes::inform(
            nullptr, QStringLiteral("已恢复备份“%1”。").arg(QDir::toNativeSeparators(file)) +
                         (kept.isEmpty() ? QString()
                                         : QStringLiteral("\n恢复前的数据保存在：%1")
                                               .arg(QDir::toNativeSeparators(kept))));
    } catch (const DbError& e) {
        MessageBoxes::warn(nullptr, e.message());
    }
    QProcess::startDetached(QCoreApplication::applicationFilePath(),
                            QCoreApplication::arguments().mid(1));
}

} // namespace

// Called by the program (main.cpp) for everything but the text commands, once the locale and
// the runtime folder are set.
extern "C" Q_DECL_EXPORT int fapiaoProgramMain(int argc, char** argv) {
    const QStringList args = TextCommands::arguments(argc, argv);
    if (CommandLine::wantsCommand(args))
        return runCommand(argc, argv, args);

    FapiaoApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fapiao"));
    QCoreApplication::setApplicationVersion(QStringLiteral(FAPIAO_VERSION));
    ChineseInterface::install(app);
    const QString folder = DataLocation::resolve(QCoreApplication::applicationDirPath(),
                                                 CommandLine::dataDirOption(args));
    ProgramWindows::prepareDataFolder(folder);
    QString restoreFile;
    int code = 0;
    {
        TForm1 main(folder, nullptr, CommandLine::serverOption(args));
        ProgramWindows::create(main);
        BackupActions* backups = main.backupActions();
        backups->setOfferAtClose(
            QSettings("fapiao", "fapiao").value(OfferBackupKey, true).toBool());
        QObject::connect(backups, &BackupActions::offerAtCloseChanged, [](bool on) {
            QSettings("fapiao", "fapiao").setValue(OfferBackupKey, on);
        });
        main.resize(main.screen()->availableGeometry().size()); // for desktops that cannot maximise
        main.showMaximized();
        code = app.exec();
        restoreFile = backups->restoreRequested();
    }
    if (!restoreFile.isEmpty())
        restoreAndRestart(folder, restoreFile);
    return code;
}
