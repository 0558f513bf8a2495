/*
 * Drives each declared analysis from the command line using its declarations alone. Each
 * parameter's key becomes a flag, ReadParameter reads its value, and pairs tied by onlyWith are
 * then checked together. ReadAnalysisLine parses and validates the whole line into an
 * AnalysisLine, and WriteAnalysisOutput writes a run's output as JSON, CSV or a workbook.
 * RunAnalysisCommand chains them in order (line, product file, engine run, output), and each step
 * returns an exit status at its first fault. AnalysisHelp builds the --help text from the same
 * declarations.
 */
#include "AnalysisCommand.h"

#include "Command.h"
#include "EngineRun.h"

#include "database/AnalysisFiles.h"
#include "database/ParameterText.h"
#include "database/ProductJson.h"

#include <QFile>

namespace {

// A parameter's flag is its key after two dashes: the key claims-per-post gives --claims-per-post.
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

// Only flags present on the line are read, each by its own declaration, and reading stops at the
// first bad value. Parameters the line does not give are never written into values.
bool ReadParameters(const std::vector<ParameterDecl> &parameters, const Arguments &line,
                    ParameterValues &values, QString &error)
{
    for (const ParameterDecl &p : parameters) {
        if (const auto text = line.value(Flag(p)); text && !ReadParameter(p, *text, values, error))
            return false;
    }
    // Second pass: a parameter tied by onlyWith to a choice of another parameter is required when
    // that choice is in force, and refused when it is not.
    for (const ParameterDecl &p : parameters) {
        if (p.onlyWith.empty())
            continue;
        const ParameterDecl *other = nullptr;
        for (const ParameterDecl &o : parameters)
            if (o.key == p.onlyWith)
                other = &o;
        // The choice in force is the one given on the line. If none is given, it is the other
        // parameter's first declared choice, and failing that an empty string. With choices a and
        // b declared and neither given, a is in force.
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

// The usage line lists the product file, one bracketed item per parameter, then --format and -o.
// It breaks before any item that would carry the line past 96 characters. A continued line is
// indented by the width of "usage: veltrio-cli COMMAND ", so its items start under the first one.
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

    // The head is two spaces and the name, padded to column 24. A name of 22 characters or more
    // fills the head, so the help starts on the next line at column 24. For example, "--format
    // json|csv|xlsx" has 22 characters and stands alone. Each newline inside the help is followed
    // by the same 24-space indent.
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
    // The analysis' description follows a blank line, exactly as declared.
    text += analysis.description();
    return text;
}

// The checks run in a fixed order, and each returns the status of its usage error: the options
// parse, exactly one product file, the parameters' values and pairs, the analysis' own check, the
// format, then -o against the format. The product file itself is not opened here.
std::optional<int> ReadAnalysisLine(const Analysis &analysis, const QStringList &args,
                                    const std::vector<OptionSpec> &extra, bool jsonIntoFile,
                                    AnalysisLine &line)
{
    const QString command =
        QString::fromUtf8(analysis.command().data(), qsizetype(analysis.command().size()));
    // The options allowed are the caller's extras, then --format, -o and one flag per declared
    // parameter. Any other option makes ParseArguments fail.
    std::vector<OptionSpec> allowed = extra;
    allowed.push_back({QStringLiteral("--format")});
    allowed.push_back({QStringLiteral("-o")});
    for (const QString &flag : ParameterFlags(analysis.parameters()))
        allowed.push_back({flag});
    QString error;
    if (!ParseArguments(args, allowed, line.arguments, error))
        return UsageError(error + QStringLiteral(" (see %1 --help)").arg(command));
    const QStringList &files = line.arguments.positional;
    if (files.size() != 1)
        return UsageError(files.isEmpty()
                              ? QStringLiteral("no product file given (see %1 --help)").arg(command)
                              : QStringLiteral("more than one product file given"));
    if (!ReadParameters(analysis.parameters(), line.arguments, line.values, error))
        return UsageError(error);
    if (std::string message; !analysis.check(line.values, message))
        return UsageError(QString::fromStdString(message));
    line.format = line.arguments.value(QStringLiteral("--format")).value_or(QStringLiteral("json"));
    if (line.format != QLatin1String("json") && line.format != QLatin1String("csv") &&
        line.format != QLatin1String("xlsx"))
        return UsageError(
            QStringLiteral("--format: expected json, csv or xlsx, got '%1'").arg(line.format));
    line.file = line.arguments.value(QStringLiteral("-o"));
    const bool workbook = line.format == QLatin1String("xlsx");
    // A workbook cannot go to the standard output, so xlsx without -o is refused. With
    // jsonIntoFile false, -o with json or csv is refused as well.
    if (workbook && !line.file)
        return UsageError(QStringLiteral("--format xlsx writes a workbook: give -o FILE"));
    if (line.file && !workbook && !jsonIntoFile)
        return UsageError(QStringLiteral("-o goes with --format xlsx"));
    return std::nullopt;
}

// Whenever the write succeeds, output.status is returned as the exit status. A failed workbook or
// file write returns 1 through Failure, with the reason on CliErr().
int WriteAnalysisOutput(const Analysis &analysis, const AnalysisLine &line,
                        const AnalysisOutput &output)
{
    QString error;
    if (line.format == QLatin1String("xlsx"))
        return WriteAnalysisWorkbook(*line.file, analysis, line.values, output, error)
                   ? output.status
                   : Failure(error);
    const std::string text =
        line.format == QLatin1String("csv") ? AnalysisCsv(output) : AnalysisJson(output);
    // Without -o the text goes to CliOut(), and Finish checks its flush and close when the command
    // ends.
    if (!line.file) {
        WriteOut(text);
        return output.status;
    }
    // Truncate drops any old content of the file. The write counts only if every byte went out and
    // the flush succeeded; otherwise the file name and Qt's error string are reported.
    QFile out(*line.file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(text.data(), qint64(text.size())) != qint64(text.size()) || !out.flush())
        return Failure(QStringLiteral("%1: %2").arg(*line.file, out.errorString()));
    return output.status;
}

// Unlike analyse, this path passes jsonIntoFile as true, so -o takes any of the three formats.
int RunAnalysisCommand(const Analysis &analysis, const QStringList &args)
{
    AnalysisLine line;
    if (const auto status = ReadAnalysisLine(analysis, args, {}, true, line))
        return *status;
    StoredProduct product;
    QString error;
    if (!ReadProductFile(line.arguments.positional.first(), product, error))
        return UsageError(error);
    std::int16_t code = 0;
    const auto result = analysis.run(product.product, line.values, {}, code);
    if (!result)
        return PrintEngineError(code);
    return WriteAnalysisOutput(analysis, line, result->output());
}
