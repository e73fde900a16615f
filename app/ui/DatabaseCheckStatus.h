#pragma once

#include <QLabel>

class BackgroundCheck;
class Database;

// The status-bar field that tells how the database file was found. Opening checks only the
// structure; when the last run ended without closing the file, the full check runs in the
// background and its result shows here. A fault is also told in a message box; faults the data
// can mend from itself (totals that differ from their lines) are offered for repair.
class DatabaseCheckStatus : public QLabel {
    Q_OBJECT
public:
    DatabaseCheckStatus(Database* database, QWidget* parent = nullptr);
    ~DatabaseCheckStatus() override;

    // Checks the structure now and starts the full check when there is reason for it.
    void start();
    bool isChecking() const { return check_ != nullptr; }

private:
    void checked(const QStringList& faults, const QStringList& dataFaults);
    void offerRepair(const QStringList& dataFaults);
    void report(const QString& status, const QStringList& faults);

    Database* database_;
    BackgroundCheck* check_ = nullptr;
};
