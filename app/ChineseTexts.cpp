#include "ChineseTexts.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Words Qt's Chinese translation lacks: the file dialog's type of a folder.
class MissingWords : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        static const QHash<QByteArray, QString> words = {{"Folder", QStringLiteral("文件夹")},
                                                         {"File Folder", QStringLiteral("文件夹")},
                                                         {"Drive", QStringLiteral("驱动器")}};
        return words.value(QByteArray(source));
    }
};

} // namespace

namespace ChineseTexts {

// Qt reads the machine's locale from the environment once, at its first use, and keeps it. The
// environment is put back at once: programs started later, and the C library, see the
// machine's own.
void useChineseSystemLocale() {
    const char* const variable = "LC_ALL";
    const bool wasSet = qEnvironmentVariableIsSet(variable);
    const QByteArray machine = qgetenv(variable);
    qputenv(variable, "zh_CN.UTF-8");
    (void)QLocale::system();
    if (wasSet)
        qputenv(variable, machine);
    else
        qunsetenv(variable);
}

bool install(QCoreApplication& app) {
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // A desktop's own file dialog speaks the machine's language, English on a C locale; Qt's
    // speaks Chinese with the translation below.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    auto* translator = new QTranslator(&app);
    const bool loaded = translator->load(QStringLiteral("qtbase_zh_CN"),
                                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (!loaded) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    QCoreApplication::installTranslator(new MissingWords(&app));
    return true;
}

} // namespace ChineseTexts
