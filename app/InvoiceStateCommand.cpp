/*
 * Runs the void, unvoid and credit commands. Each one parses its own --name value pairs, resolves
 * the invoice number to a cid, calls InvoiceVoid or RedLetterInvoice to make the change, and
 * writes a one-line result to out. Wrong arguments return 2 through usage, and a question answered
 * no returns 1. DbError thrown by the lookups and checks passes through to the caller.
 * askOnTerminal builds the Confirm that asks the questions when --yes is absent.
 */
#include "InvoiceStateCommand.h"

#include "DateText.h"
#include "DbError.h"
#include "InvoicePrintSource.h"
#include "InvoiceRegister.h"
#include "InvoiceVoid.h"
#include "RedLetterInvoice.h"

#include <QHash>
#include <QTextStream>
#include <cstdio>
#include <optional>

namespace InvoiceStateCommand {

namespace {

using Values = QHash<QString, QString>;

// "--name value" pairs of the `required` and `optional` names, and the flag --yes; nullopt for
// anything else or a required name missing.
std::optional<Values> parse(const QStringList& args, const QStringList& required,
                            const QStringList& optional = {}) {
    Values values;
    for (int i = 0; i < args.size(); ++i) {
        // The name is the argument without its first two characters. "--yes" stores the key yes
        // with an empty value. For example, {"--invoice","123"} stores invoice=123, and ++i steps
        // over the value. A name given twice keeps its last value.
        const QString name = args[i].mid(2);
        if (args[i] == u"--yes")
            values.insert(name, {});
        else if (args[i].startsWith(u"--") && (required + optional).contains(name) &&
                 i + 1 < args.size())
            values.insert(name, args[++i]);
        else
            return std::nullopt;
    }
    // An empty value counts as missing, so --reason "" is refused just like an absent --reason.
    for (const QString& name : required)
        if (values.value(name).isEmpty())
            return std::nullopt;
    return values;
}

int usage(QTextStream& err, const char* text) {
    err << QStringLiteral("用法: fapiao ") << QString::fromUtf8(text) << '\n';
    return 2;
}

bool confirmed(const Values& values, const Confirm& confirm, const QString& question,
               QTextStream& out) {
    // With --yes, confirm is never called.
    if (values.contains(QStringLiteral("yes")) || confirm(question))
        return true;
    out << QStringLiteral("没有改动。\n");
    return false;
}

qint64 invoiceOf(QSqlDatabase db, const Values& values) {
    // cidOfInvoiceNumber throws DbError when no invoice, or more than one, has this number.
    return InvoicePrintSource::cidOfInvoiceNumber(db, values.value(QStringLiteral("invoice")));
}

} // namespace

int voidInvoice(QSqlDatabase db, const QStringList& arguments, QTextStream& out, QTextStream& err) {
    const auto values = parse(arguments, {"invoice", "reason"}, {"date"});
    if (!values)
        return usage(err, "void --invoice 号码 --reason 原因 [--date 日期]");
    // The date defaults to today. A --date that DateText::parse cannot read throws instead of
    // falling back to today.
    QDate date = QDate::currentDate();
    if (values->contains(QStringLiteral("date"))) {
        const auto parsed = DateText::parse(values->value(QStringLiteral("date")));
        if (!parsed)
            throw DbError(QStringLiteral("“%1”不是有效的日期（可写作 2026-03-05、2026/3/5 或 "
                                         "2026年3月5日）")
                              .arg(values->value(QStringLiteral("date"))));
        date = *parsed;
    }
    InvoiceVoid(db).voidInvoice(invoiceOf(db, *values), date,
                                values->value(QStringLiteral("reason")));
    out << QStringLiteral("发票 %1 已作废。\n").arg(values->value(QStringLiteral("invoice")));
    return 0;
}

int unvoid(QSqlDatabase db, const QStringList& arguments, const Confirm& confirm, QTextStream& out,
           QTextStream& err) {
    const auto values = parse(arguments, {"invoice"});
    if (!values)
        return usage(err, "unvoid --invoice 号码 [--yes]");
    const QString number = values->value(QStringLiteral("invoice"));
    const qint64 cid = invoiceOf(db, *values);
    // Checked before asking, so the user is never asked to unvoid an invoice that is not voided.
    if (!InvoiceVoid(db).isVoided(cid))
        throw DbError(QStringLiteral("发票 %1 没有作废，不需要取消作废。").arg(number));
    if (!confirmed(*values, confirm, InvoiceVoid::unvoidQuestion(number), out))
        return 1;
    InvoiceVoid(db).unvoid(cid);
    out << QStringLiteral("发票 %1 已取消作废。\n").arg(number);
    return 0;
}

int credit(QSqlDatabase db, const QStringList& arguments, const Confirm& confirm, QTextStream& out,
           QTextStream& err) {
    const auto values = parse(arguments, {"invoice", "number"});
    if (!values)
        return usage(err, "credit --invoice 号码 --number 新号码 [--yes]");
    const QString number = values->value(QStringLiteral("number"));
    // The new number goes through checkInvoiceNumber before the original invoice is looked up or
    // any question is asked.
    InvoiceRegister::checkInvoiceNumber(number);
    const qint64 original = invoiceOf(db, *values);
    RedLetterInvoice credits(db);
    const QString concern = credits.concern(original);
    // Up to two questions are asked in turn: first the concern RedLetterInvoice reports for the
    // original, if it reports one, then whether to go on with a number that already exists.
    // Declining either one returns 1 before create is called, and --yes passes both.
    if (!concern.isEmpty() && !confirmed(*values, confirm, concern, out))
        return 1;
    if (InvoiceRegister::numberExists(db, number) &&
        !confirmed(*values, confirm, QStringLiteral("发票号码 %1 已存在，是否继续？").arg(number),
                   out))
        return 1;
    credits.create(original, number, QDate::currentDate());
    out << QStringLiteral("已开红字发票 %1（对应发票 %2）。\n")
               .arg(number, values->value(QStringLiteral("invoice")));
    return 0;
}

Confirm askOnTerminal(QTextStream& err) {
    // The lambda holds err by reference, so the stream must outlive every call of the returned
    // Confirm. Only y (in either case) or 是 counts as yes. An empty line or the end of input trims
    // to an empty answer, which counts as no.
    return [&err](const QString& question) {
        err << question << QStringLiteral(" [y/N] ");
        err.flush();
        QTextStream in(stdin);
        const QString answer = in.readLine().trimmed();
        return answer.compare(u"y", Qt::CaseInsensitive) == 0 || answer == u"是";
    };
}

} // namespace InvoiceStateCommand
