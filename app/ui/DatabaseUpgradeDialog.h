#pragma once

#include <QString>

class QWidget;

// Upgrading an older database file can take minutes on a large file (the invoice list's
// indexes). The upgrade then runs on a thread of its own while a window shows how far it is;
// the program opens the file afterwards as usual.
class DatabaseUpgradeDialog {
public:
    // Does nothing when the file in `dataFolder` is missing, current or cannot be written (the
    // open that follows says why). Throws DbError when the upgrade fails.
    static void upgradeIfNeeded(const QString& dataFolder, QWidget* parent = nullptr);
};
