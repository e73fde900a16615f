/*
 * Writes export files through a QSaveFile, so the target is replaced only when commit succeeds,
 * and refuses some targets before anything is written: folders, existing non-regular files, a
 * protected data folder's own files, and database files with their journals. The constructor runs
 * the refusal check, opens the save file and wraps it in a CheckedWriter. Callers write through
 * device() and then call commit(). A short write, an empty result or a failed commit cancels the
 * save file and throws DbError. Protected folders come from a process-wide list that
 * protectDataFolder fills and the one-argument refusal reads.
 */
#include "SafeOutputFile.h"

#include "ConnectionDescription.h"
#include "DatabaseFile.h"
#include "DbError.h"
#include "StoreLocation.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>

namespace {

// One list shared by every SafeOutputFile in the process. It holds canonical paths without
// duplicates, added by protectDataFolder and never removed here.
QStringList& protectedFolders() {
    static QStringList folders;
    return folders;
}

// The data folder's own files: the database, the journals the engine keeps beside it, the
// server settings, the invoice layouts and the report templates.
bool isDataFileName(const QString& name) {
    const QString db = ConnectionDescription::DatabaseFileName;
    for (const QString& own : {db, db + QStringLiteral("-wal"), db + QStringLiteral("-shm"),
                               db + QStringLiteral("-journal"), StoreLocation::settingsFileName()})
        if (name.compare(own, Qt::CaseInsensitive) == 0)
            return true;
    // Layout and template files match by extension alone, in any folder name position and in any
    // case, so "A.FR3" counts as well as "a.fr3".
    return name.endsWith(QStringLiteral(".fr3"), Qt::CaseInsensitive) ||
           name.endsWith(QStringLiteral(".prt"), Qt::CaseInsensitive);
}

// The target as the file system resolves it, links followed, so another name for a protected
// file is recognised too.
QString resolved(const QString& target) {
    // An existing target is canonicalised whole, which follows links. A new file keeps its own
    // name inside its canonicalised folder. When the folder does not exist either, its canonical
    // path is empty and the plain absolute path is used.
    const QFileInfo info(target);
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

bool isDatabaseFile(const QString& path) {
    return DatabaseFile::classify(path) == DatabaseFile::Kind::SQLite;
}

// A journal beside a database belongs to it whatever the folder.
bool isJournalOfDatabase(const QString& path) {
    // For "/d/x.db-wal" the suffix is chopped off to give "/d/x.db", and that file's contents are
    // classified. The suffix test here is case-sensitive, unlike isDataFileName.
    for (const QString& suffix :
         {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        if (path.endsWith(suffix) && isDatabaseFile(path.chopped(suffix.size())))
            return true;
    return false;
}

// Turns the save file's error code into the reason that fail puts in its message. Each listed case
// appends Qt's error string; any other code gives that string alone.
QString reasonOf(const QSaveFile& file) {
    switch (file.error()) {
    case QFileDevice::OpenError:
        return QStringLiteral("无法在目标文件夹中建立文件（%1）").arg(file.errorString());
    case QFileDevice::WriteError:
    case QFileDevice::ResizeError:
        return QStringLiteral("写入失败，磁盘可能已满（%1）").arg(file.errorString());
    case QFileDevice::PermissionsError:
        return QStringLiteral("没有写入权限（%1）").arg(file.errorString());
    case QFileDevice::RenameError:
        return QStringLiteral("无法替换原有文件（%1）").arg(file.errorString());
    default:
        return file.errorString();
    }
}

} // namespace

// Writers that stream through a QDataStream stop writing after the first short write without
// telling anyone (a full disk cuts a write short before it fails one), so the shortfall is
// noticed here.
class CheckedWriter : public QIODevice {
public:
    // Holds only a reference to the save file, which must outlive it. SafeOutputFile declares
    // file_ before writer_, so the writer is destroyed first. The writer opens itself so that a
    // stream can write to it at once.
    explicit CheckedWriter(QSaveFile& file) : file_(file) { open(QIODevice::WriteOnly); }
    // As a sequential device it has no position, so nothing seeks on it.
    bool isSequential() const override { return true; }
    bool cutShort() const { return cutShort_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override {
        const qint64 written = file_.write(data, length);
        // Once set, the flag stays set, so a later full write cannot hide an earlier short one.
        cutShort_ = cutShort_ || written != length;
        return written;
    }

private:
    QSaveFile& file_;
    bool cutShort_ = false;
};

// The refusal is checked before opening, so a refused target never gets a temporary file beside
// it.
SafeOutputFile::SafeOutputFile(const QString& target) : target_(target), file_(target) {
    const QString refused = refusal(target);
    if (!refused.isEmpty())
        throw DbError(refused);
    // fail throws, so writer_ is created only for a save file that opened.
    if (!file_.open(QIODevice::WriteOnly))
        fail(reasonOf(file_));
    writer_ = std::make_unique<CheckedWriter>(file_);
}

// An uncommitted QSaveFile removes its temporary file by itself.
SafeOutputFile::~SafeOutputFile() = default;

QIODevice& SafeOutputFile::device() {
    return *writer_;
}

void SafeOutputFile::commit() {
    // A short write is reported here only while the save file itself records no error. Otherwise
    // the commit below fails and reasonOf gives the more specific cause.
    if (writer_->cutShort() && file_.error() == QFileDevice::NoError)
        fail(QStringLiteral("写入不完整，磁盘可能已满"));
    // A zero-size result is refused rather than replacing the target with an empty file.
    if (file_.error() == QFileDevice::NoError && file_.size() == 0)
        fail(QStringLiteral("没有可写入的内容"));
    if (!file_.commit())
        fail(reasonOf(file_));
}

void SafeOutputFile::fail(const QString& reason) {
    // Cancelling before the throw means the destroyed save file discards its temporary file and
    // the target stays as it was.
    file_.cancelWriting();
    throw DbError(QStringLiteral("无法写入文件“%1”：%2。没有留下不完整的文件。")
                      .arg(QDir::toNativeSeparators(target_), reason));
}

// A folder that does not exist has an empty canonical path and is not added. Registering the same
// folder twice keeps one entry.
void SafeOutputFile::protectDataFolder(const QString& folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (!canonical.isEmpty() && !protectedFolders().contains(canonical))
        protectedFolders() << canonical;
}

QString SafeOutputFile::refusal(const QString& target) {
    return refusal(target, protectedFolders());
}

// Checks run in order: empty name, folder, existing non-regular file, a data file name in a listed
// folder, then database contents or journals. A status error is ignored, so a target that
// std::filesystem cannot inspect falls through to the later checks.
QString SafeOutputFile::refusal(const QString& target, const QStringList& dataFolders) {
    const QString shown = QDir::toNativeSeparators(target);
    if (target.isEmpty())
        return QStringLiteral("没有给出要写入的文件名。");
    const QFileInfo info(target);
    if (info.isDir())
        return QStringLiteral("“%1”是一个文件夹，不能作为输出文件。").arg(shown);
    std::error_code ec;
    const auto status = std::filesystem::status(target.toStdString(), ec);
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return QStringLiteral("“%1”不是普通文件（设备、管道等），不能作为输出文件。").arg(shown);
    const QString path = resolved(target);
    // Both sides are canonical: the listed folder is canonicalised on each call, so a folder
    // listed through a link still matches.
    const QString folder = QFileInfo(path).absolutePath();
    for (const QString& data : dataFolders)
        if (QFileInfo(data).canonicalFilePath() == folder &&
            isDataFileName(QFileInfo(path).fileName()))
            return QStringLiteral("“%1”是数据文件夹中本程序自己的文件（数据库、服务器设置、版式"
                                  "或报表模板），"
                                  "不能用输出的文件覆盖它。文件没有被改动。")
                .arg(shown);
    if (isDatabaseFile(path) || isJournalOfDatabase(path))
        return QStringLiteral("“%1”是数据库文件，不能用输出的文件覆盖它。文件没有被改动。")
            .arg(shown);
    return {};
}

// If writing or committing throws, the local object is destroyed during unwinding and leaves no
// temporary file. A short write is not checked here; CheckedWriter records it and commit reports
// it.
void SafeOutputFile::write(const QString& target, const QByteArray& bytes) {
    SafeOutputFile file(target);
    file.device().write(bytes);
    file.commit();
}
