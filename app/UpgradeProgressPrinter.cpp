/*
 * Hooks into the Migrations progress callback for as long as the object lives. Within each step,
 * it prints only once that step has run for quietMilliseconds.
 */
#include "UpgradeProgressPrinter.h"

#include "Migrations.h"

#include <QTextStream>

UpgradeProgressPrinter::UpgradeProgressPrinter(QTextStream& err, int quietMilliseconds)
    : err_(err), quietMilliseconds_(quietMilliseconds) {
    // The callback captures this, which is why the destructor resets it.
    Migrations::setProgress(
        [this](const QString& what, int done, int total) { report(what, done, total); });
}

UpgradeProgressPrinter::~UpgradeProgressPrinter() {
    Migrations::setProgress({});
}

void UpgradeProgressPrinter::report(const QString& what, int done, int total) {
    // done == 0 starts a step: the timer restarts and printing turns off. Once on, printing stays
    // on until the next step begins. With 1000 ms and calls at 0, 600 and 1200 ms, only the third
    // call prints.
    if (done == 0) {
        since_.start();
        printing_ = false;
    }
    printing_ = printing_ || since_.elapsed() >= quietMilliseconds_;
    if (!printing_)
        return;
    if (done < total)
        err_ << QStringLiteral("%1（%2/%3）……\n").arg(what).arg(done + 1).arg(total);
    else
        err_ << QStringLiteral("%1：完成。\n").arg(what);
    err_.flush();
}
