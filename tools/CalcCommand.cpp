/*
 * Implements the calc command line. parse turns the argument list into a Request of direction,
 * factor and values, or reports wrong usage. run then converts each value in order through
 * PriceTaxConversion, writing results to out and failures to err. A usage error gives status 2
 * before any value is converted; a failing value gives status 1 without stopping the rest.
 */
#include "CalcCommand.h"

#include "DbError.h"
#include "PriceTaxConversion.h"
#include "TaxRates.h"

#include <optional>

namespace CalcCommand {

namespace {

using Direction = PriceTaxConversion::Direction;

struct Request {
    Direction direction = Direction::ToNet;
    // With no --rate, the factor for the default 17 percent applies.
    long double factor = PriceTaxConversion::factorForRate(TaxRates::DefaultPercent);
    QStringList values;
};

std::optional<Request> parse(const QStringList& args, QString& error) {
    Request r;
    // The direction must come first; anything else is wrong usage, with no message beyond the
    // usage text.
    if (args.isEmpty() || (args[0] != u"to-net" && args[0] != u"to-gross"))
        return std::nullopt;
    r.direction = args[0] == u"to-net" ? Direction::ToNet : Direction::ToGross;
    bool optionsEnded = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!optionsEnded && a == u"--") {
            optionsEnded = true;
        } else if (!optionsEnded && a == u"--rate" && i + 1 < args.size()) {
            try {
                r.factor = PriceTaxConversion::factorForRate(TaxRates::parse(args[++i]));
            } catch (const DbError& e) {
                error = e.message();
                return std::nullopt;
            }
        } else if (!optionsEnded && a.startsWith(u"--")) {
            return std::nullopt;
        } else {
            r.values << a;
        }
    }
    // At least one value is required.
    if (r.values.isEmpty())
        return std::nullopt;
    return r;
}

} // namespace

QString usage() {
    return QStringLiteral("用法: fapiao calc to-net|to-gross [--rate 税率] [--] 数值...\n"
                          "  to-net 含税价换算为不含税价，to-gross 不含税价换算为含税价；"
                          "税率为百分数，默认 17\n");
}

int run(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QString error;
    const std::optional<Request> request = parse(arguments, error);
    if (!request) {
        // Only a refused rate sets error; its line precedes the usage text.
        if (!error.isEmpty())
            err << error << '\n';
        err << usage();
        return 2;
    }
    int status = 0;
    for (const QString& value : request->values) {
        // An empty argument gets the same message the dialog shows for an empty input box and
        // never reaches parseInput.
        if (value.isEmpty()) {
            err << (request->direction == Direction::ToNet ? QStringLiteral("请输入含税价")
                                                           : QStringLiteral("请输入不含税价"))
                << '\n';
            status = 1;
            continue;
        }
        try {
            out << PriceTaxConversion::convertText(value, request->direction, request->factor)
                << '\n';
        } catch (const DbError& e) {
            err << e.message() << '\n';
            status = 1;
        }
    }
    return status;
}

} // namespace CalcCommand
