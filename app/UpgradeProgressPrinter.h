#pragma once

#include <QElapsedTimer>

class QTextStream;

// While it lives, a long upgrade of the database file (the list's indexes on a large file)
// prints how far it is, a line per part, once it has taken `quietMilliseconds`; the quick
// upgrade of a new or small file prints nothing.
class UpgradeProgressPrinter {
public:
    explicit UpgradeProgressPrinter(QTextStream& err, int quietMilliseconds = 1000);
    ~UpgradeProgressPrinter();
    UpgradeProgressPrinter(const UpgradeProgressPrinter&) = delete;
    UpgradeProgressPrinter& operator=(const UpgradeProgressPrinter&) = delete;

private:
    void report(const QString& what, int done, int total);

    QTextStream& err_;
    int quietMilliseconds_;
    QElapsedTimer since_; // the first part of the step began
    bool printing_ = false;
};
