#include "AnalysisCommand.h"

#include "Command.h"
#include "EngineRun.h"

#include "database/AnalysisFiles.h"
#include "database/ParameterText.h"
#include "database/ProductJson.h"

#include <QFile>

namespace {

QString Flag(const ParameterDecl &p)
{
    return QStringLiteral("--") + QString::fromStdString(p.key);
}

} // namespace

std::vector<QString> ParameterFlags(const std::vector<ParameterDecl> &parameters)
{
    std::vector<QString> flags;
    for (const ParameterDecl &p : parameters)
        flags.push_back(Flag(p));
    return flags;
}

bool ReadParameters(const std::vector<ParameterDecl> &parameters, const Arguments &line,
                    ParameterValues &values, QString &error)
{
    for (const ParameterDecl &p : parameters) {
        if (const auto text = line.value(Flag(p)); text && !ReadParameter(p, *text, values, error))
            return false;
    }
    for (const ParameterDecl &p : parameters) {
        if (p.onlyWith.empty())
            continue;
        const ParameterDecl *other = nullptr;
        for (const ParameterDecl &o : parameters)
            if (o.key == p.onlyWith)
                other = &o;
        const std::string chosen =
            values.choice(p.onlyWith)
                .value_or(other && !other->choices.empty() ? other->choices.front().key
                                                           : std::string());
        const QString pair =
            QStringLiteral("%1 %2").arg(Flag(*other), QString::fromStdString(p.onlyWithChoice));
        if (chosen == p.onlyWithChoice && !values.given(p.key)) {
            error = QStringLiteral("%1 needs %2").arg(pair, Flag(p));
            return false;
        }
        if (chosen != p.onlyWithChoice && values.given(p.key)) {
            error = QStringLiteral("%1 goes with %2").arg(Flag(p), pair);
            return false;
        }
    }
    return true;
}

std::string AnalysisHelp(const Analysis &analysis)
{
    const std::string command(analysis.command());
    const std::string lead = "usage: veltrio-cli " + command + " ";
    std::vector<std::string> items{"PRODUCT.json"};
    for (const ParameterDecl &p : analysis.parameters())
        items.push_back("[--" + p.key + " " + p.valueName + "]");
    items.push_back("[--format json|csv|xlsx]");
    items.push_back("[-o FILE]");
    std::string text = lead;
    std::size_t width = lead.size();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0 && width + 1 + items[i].size() > 96) {
            text += "\n" + std::string(lead.size(), ' ');
            width = lead.size();
        } else if (i > 0) {
            text += ' ';
            ++width;
        }
        text += items[i];
        width += items[i].size();
    }
    text += "\n\n";

    const auto option = [&text](const std::string &name, const std::string &help) {
        std::string head = "  " + name;
        if (head.size() < 24)
            head += std::string(24 - head.size(), ' ');
        else
            head += "\n" + std::string(24, ' ');
        std::string body;
        for (const char c : help)
            body += c == '\n' ? std::string("\n") + std::string(24, ' ') : std::string(1, c);
        text += head + body + '\n';
    };
    for (const ParameterDecl &p : analysis.parameters())
        option("--" + p.key + " " + p.valueName, p.help);
    option("--format json|csv|xlsx",
           "json (the default); csv for a spreadsheet: fields separated by semicolons, a\n"
           "decimal comma, a header row, each figure with the digits it holds and no\n"
           "exponent; xlsx an Excel workbook (with -o): the product and the parameters on\n"
           "a first sheet, a sheet a table");
    option("-o FILE", "write the output into FILE instead of the standard output");
    text += '\n';
    text += analysis.description();
    return text;
}

int RunAnalysisCommand(const Analysis &analysis, const QStringList &args)
{
    const QString command =
        QString::fromUtf8(analysis.command().data(), qsizetype(analysis.command().size()));
    QStringList allowed;
    for (const QString &flag : ParameterFlags(analysis.parameters()))
        allowed << flag;
    allowed << QStringLiteral("--format") << QStringLiteral("-o");
    Arguments line;
    QString error;
    if (!ParseCommandLine(args, allowed, line, error))
        return UsageError(error + QStringLiteral(" (see %1 --help)").arg(command));
    ParameterValues values;
    if (!ReadParameters(analysis.parameters(), line, values, error))
        return UsageError(error);
    if (std::string message; !analysis.check(values, message))
        return UsageError(QString::fromStdString(message));
    const QString format = line.value(QStringLiteral("--format")).value_or(QStringLiteral("json"));
    if (format != QLatin1String("json") && format != QLatin1String("csv") &&
        format != QLatin1String("xlsx"))
        return UsageError(
            QStringLiteral("--format: expected json, csv or xlsx, got '%1'").arg(format));
    const auto file = line.value(QStringLiteral("-o"));
    if (format == QLatin1String("xlsx") && !file)
        return UsageError(QStringLiteral("--format xlsx writes a workbook: give -o FILE"));

    StoredProduct product;
    if (!ReadProductFile(line.positional.first(), product, error))
        return UsageError(error);
    std::int16_t code = 0;
    const auto result = analysis.run(product.product, values, {}, code);
    if (!result)
        return PrintEngineError(code);
    const AnalysisOutput output = result->output();

    if (format == QLatin1String("xlsx")) {
        if (!WriteAnalysisWorkbook(*file, analysis, values, output, error))
            return Failure(error);
        return output.status;
    }
    const std::string text =
        format == QLatin1String("csv") ? AnalysisCsv(output) : AnalysisJson(output);
    if (file) {
        QFile out(*file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(text.data(), qint64(text.size())) != qint64(text.size()) || !out.flush())
            return Failure(QStringLiteral("%1: %2").arg(*file, out.errorString()));
        return output.status;
    }
    WriteOut(text);
    return output.status;
}
