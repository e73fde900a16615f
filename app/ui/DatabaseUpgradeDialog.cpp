/*
 * First opens the file read-only to decide whether an upgrade is needed. It then opens the file
 * writable on a worker thread, which performs the migrations, while a modal progress dialog is
 * updated from Migrations' progress callback through calls queued to the GUI thread. A local event
 * loop keeps the interface responsive until the thread queues `quit`. Any failure is carried back
 * in `error` and thrown again on the calling thread.
 */
#include "DatabaseUpgradeDialog.h"

#include "Database.h"
#include "DbError.h"
#include "Migrations.h"

#include <QDir>
#include <QEventLoop>
#include <QProgressDialog>
#include <thread>

namespace {

bool needsUpgrade(const QString& dataFolder) {
    try {
        const Database current(dataFolder, Database::Creation::ReadOnly);
        // A file that cannot be written is treated as needing no upgrade, and so is a DbError such
        // as a missing file.
        return current.needsUpgrade() && !current.isReadOnly();
    } catch (const DbError&) {
        return false;
    }
}

} // namespace

void DatabaseUpgradeDialog::upgradeIfNeeded(const QString& dataFolder, QWidget* parent) {
    if (!needsUpgrade(dataFolder))
        return;
    QProgressDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("升级数据库"));
    dialog.setLabelText(QStringLiteral("正在升级数据文件夹 %1 中的数据库文件……")
                            .arg(QDir::toNativeSeparators(dataFolder)));
    dialog.setCancelButton(nullptr); // one transaction: it finishes or leaves the file as it was
    // A zero range shows a busy indicator until the first progress report sets a real range.
    dialog.setRange(0, 0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumWidth(480);
    dialog.setWindowModality(Qt::ApplicationModal);
    Migrations::setProgress([&dialog](const QString& what, int done, int total) {
        // Called from the worker thread, so the update is queued to the dialog's thread; the
        // callback is removed after `join`, before the dialog goes out of scope.
        QMetaObject::invokeMethod(&dialog, [&dialog, what, done, total] {
            dialog.setLabelText(QStringLiteral("%1（%2/%3）……").arg(what).arg(done).arg(total));
            dialog.setRange(0, total);
            dialog.setValue(done);
        });
    });
    dialog.show();

    QEventLoop loop; // closing the window does not stop the upgrade: it runs to its end
    QString error;
    std::thread upgrade([&] {
        try {
            // Opening writable is what performs the upgrade; the object is dropped at once,
            // because the program opens the file again later.
            const Database upgraded(dataFolder);
        } catch (const DbError& e) {
            error = e.message();
        }
        // Queued, so that a quit posted before `loop.exec()` starts is still delivered once the
        // loop runs.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // Joining before `error` is read makes the worker's write to it complete first.
    upgrade.join();
    Migrations::setProgress({});
    if (!error.isEmpty())
        throw DbError(error);
}
