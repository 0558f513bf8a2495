// veltrio --report: the report of a product file written without any window.

#include "Report.h"

#include "database/ParameterText.h"
#include "database/ProductJson.h"
#include "engine/ComparisonAnalysis.h"
#include "engine/EngineError.h"
#include "model/MessageTexts.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <map>

namespace {

// One line on stderr prefixed "veltrio:", and 1, which callers return as the exit code.
int Fail(const QString &message)
{
    std::fprintf(stderr, "veltrio: %s\n", message.toUtf8().constData());
    return 1;
}

// The comparison's parameters the report takes from its command line: the amounts, the claims a
// post handles and the lengths, read as the batch interface reads them.
const std::string *const ReportParameters[] = {&ComparisonKey::Gain, &ComparisonKey::Loss,
                                               &ComparisonKey::ClaimsPerPost, &ComparisonKey::Days};

// Prefixes the key with two dashes, so the flag names follow the comparison's own keys.
QString Flag(const std::string &key)
{
    return QStringLiteral("--") + QString::fromStdString(key);
}

} // namespace

// argv[0] is skipped. Both "--report FILE" and "--report=FILE" count; the value is not checked
// here.
bool IsReportCommand(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--report" || arg.startsWith("--report="))
            return true;
    }
    return false;
}

// The arguments must hold only the options, without the program's name: any word that is neither a
// known flag nor a flag's value ends the command.
int RunReportCommand(const QStringList &arguments)
{
    QStringList names{QStringLiteral("--report"), QStringLiteral("-o")};
    for (const std::string *key : ReportParameters)
        names << Flag(*key);
    std::map<QString, QString> options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString name = arguments[i];
        QString value;
        bool inline_ = false;
        // "--days=7,30" splits into "--days" and "7,30"; a "=" at position 0 is not taken as a
        // split.
        if (const qsizetype equals = name.indexOf(QLatin1Char('=')); equals > 0) {
            value = name.mid(equals + 1);
            name = name.left(equals);
            inline_ = true;
        }
        if (!names.contains(name))
            return Fail(QStringLiteral("argumento inesperado \"%1\" (uso: veltrio --report "
                                       "PRODUTO.json -o ARQUIVO.pdf [--gain G --loss L] "
                                       "[--claims-per-post C] [--days D,D,...])")
                            .arg(arguments[i]));
        // A flag given twice fails instead of the later value winning.
        if (options.count(name))
            return Fail(QStringLiteral("%1 foi dado duas vezes").arg(name));
        if (!inline_) {
            // A value may not start with "--", so "-o --gain 5" fails on -o. A single-dash value
            // such as "-5" is accepted.
            if (i + 1 >= arguments.size() || arguments[i + 1].startsWith(QLatin1String("--")))
                return Fail(QStringLiteral("%1 precisa de um valor").arg(name));
            value = arguments[++i];
        }
        // "--gain=" gives an empty value and fails here.
        if (value.isEmpty())
            return Fail(QStringLiteral("%1 precisa de um valor").arg(name));
        options[name] = value;
    }
    if (!options.count(QStringLiteral("-o")))
        return Fail(QStringLiteral("falta o arquivo do relatório (-o ARQUIVO.pdf)"));

    StoredProduct file;
    QString error;
    // A missing --report yields an empty name here, which fails the isFile() check below with the
    // "não existe" message.
    const QString productFile = options[QStringLiteral("--report")];
    if (!QFileInfo(productFile).isFile())
        return Fail(QStringLiteral("o arquivo de produto \"%1\" não existe").arg(productFile));
    // The reader names the field at fault in the product file's own (English) terms.
    if (!ReadProductFile(productFile, file, error))
        return Fail(QStringLiteral("\"%1\" não pôde ser lido como arquivo de produto (detalhe: "
                                   "%2)")
                        .arg(productFile, error.mid(productFile.size() + 2)));

    ReportContext context;
    context.product = file.product;
    context.unit = file.unit;
    context.created = QDateTime::currentDateTime();
    // The comparison analysis supplies each parameter's definition, so values are parsed and
    // checked as that analysis does. A value it refuses ends the command with its Portuguese
    // message.
    const ComparisonAnalysis comparison;
    ParameterValues values;
    for (const std::string *key : ReportParameters) {
        const QString option = Flag(*key);
        if (options.count(option) && !ReadParameter(*comparison.parameter(*key), options[option],
                                                    values, error, MessageLanguage::Portuguese))
            return Fail(error);
    }
    // Only the amounts given on the command line replace those of the product file.
    if (const auto gain = values.money(ComparisonKey::Gain))
        context.product.GainPerUnit = *gain;
    if (const auto loss = values.money(ComparisonKey::Loss))
        context.product.LossPerClaim = *loss;
    if (const auto c = values.number(ComparisonKey::ClaimsPerPost))
        context.claimsPerPost = static_cast<std::int16_t>(*c);
    // Without --days the list is empty, and the report has no comparison.
    context.comparisonLengths =
        values.days(ComparisonKey::Days).value_or(std::vector<std::int16_t>{});
    // --claims-per-post serves every analysis that counts service posts.
    context.comparisonOptions.claimsPerPost = context.claimsPerPost;
    // The comparison options copy the final amounts, so they match the product's values whether
    // these came from the file or from a flag.
    context.comparisonOptions.gainPerUnit = context.product.GainPerUnit;
    context.comparisonOptions.lossPerClaim = context.product.LossPerClaim;

    const auto sections = StandardReportSections();
    // Each section takes its options before the runs, as in the export from the window.
    for (const auto &section : sections)
        section->takeOptions(context);
    // A nonzero engine code is shown in the message, and no file is written.
    if (const auto code = ComputeReportAnalyses(context, sections))
        return Fail(QStringLiteral("o produto não pôde ser calculado (código de erro %1): %2")
                        .arg(code)
                        .arg(Texts::CalculationFailed));
    // No progress callback and no chart watch when there is no window.
    if (!WriteReport(options[QStringLiteral("-o")], context, sections, error))
        return Fail(error);
    return 0;
}
