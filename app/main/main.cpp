#include "ChineseTexts.h"
#include "TextCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>

namespace {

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

// A command that writes text only runs here, without the graphics libraries: loading them
// took longer than a search on a large list.
int runTextCommand(int argc, char** argv, const TextCommands::Arguments& arguments) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(FAPIAO_VERSION));
    ChineseTexts::install(app);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int code = TextCommands::run(arguments, QCoreApplication::applicationDirPath(), out, err);
    out.flush();
    err.flush();
    return code;
}

// The windows and every other command are in the program's module: beside the program in a
// build, in its library folder when installed.
int runProgramModule(int argc, char** argv) {
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    const QDir folder = QFileInfo(program).absoluteDir();
    const QString name = QStringLiteral(FAPIAO_MODULE);
    QString tried;
    for (const QString& path :
         {folder.filePath(name), folder.filePath(QStringLiteral(FAPIAO_MODULE_DIR "/") + name)}) {
        void* module = dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_LOCAL);
        if (!module) {
            tried += QStringLiteral("\n") + QString::fromLocal8Bit(dlerror());
            continue;
        }
        using Main = int (*)(int, char**);
        const auto programMain = reinterpret_cast<Main>(dlsym(module, "fapiaoProgramMain"));
        if (programMain)
            return programMain(argc, argv);
        tried += QStringLiteral("\n") + QString::fromLocal8Bit(dlerror());
    }
    std::fprintf(
        stderr, "%s\n",
        qPrintable(
            QStringLiteral("程序不完整，找不到它的窗口部分 %1，请重新安装。%2").arg(name, tried)));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    ChineseTexts::useChineseSystemLocale();
    ensureRuntimeFolder();
    const TextCommands::Arguments arguments =
        TextCommands::parse(TextCommands::arguments(argc, argv));
    if (TextCommands::handles(arguments))
        return runTextCommand(argc, argv, arguments);
    return runProgramModule(argc, argv);
}
