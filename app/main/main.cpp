#include "BackupActions.h"
#include "ChineseInterface.h"
#include "CommandLine.h"
#include "DataBackup.h"
#include "DataFolder.h"
#include "DbError.h"
#include "FapiaoApplication.h"
#include "MessageBoxes.h"
#include "ProgramWindows.h"
#include "TForm1.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTextStream>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

QStringList argumentsOf(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

// Without a session's runtime folder Qt picks a private one and warns about it on every run;
// picking the same folder ourselves keeps the command line's output clean.
void ensureRuntimeFolder() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QString folder = QDir::tempPath() + QStringLiteral("/runtime-%1").arg(getuid());
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", folder.toLocal8Bit());
}

// A command that writes text only starts without the graphics layer: loading its fonts would
// take longer than a search on a large list.
std::unique_ptr<QCoreApplication> commandApplication(int& argc, char** argv,
                                                     const QStringList& args) {
    if (CommandLine::writesTextOnly(args))
        return std::make_unique<QCoreApplication>(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // commands draw PDFs, never windows
    return std::make_unique<QGuiApplication>(argc, argv);
}

int runCommand(int argc, char** argv, const QStringList& args) {
    const std::unique_ptr<QCoreApplication> app = commandApplication(argc, argv, args);
    QCoreApplication::setApplicationVersion(QStringLiteral(FAPIAO_VERSION));
    ChineseInterface::install(*app);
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

int main(int argc, char** argv) {
    ChineseInterface::useChineseSystemLocale();
    ensureRuntimeFolder();
    const QStringList args = argumentsOf(argc, argv);
    if (CommandLine::wantsCommand(args))
        return runCommand(argc, argv, args);

    FapiaoApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fapiao"));
    QCoreApplication::setApplicationVersion(QStringLiteral(FAPIAO_VERSION));
    ChineseInterface::install(app);
    const QString folder = DataFolder::resolve(QCoreApplication::applicationDirPath(),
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
