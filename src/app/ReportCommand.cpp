// veltrio --report: the report of a product file written without any window.

#include "Report.h"

#include "database/ProductJson.h"
#include "engine/EngineError.h"
#include "model/MessageTexts.h"
#include "model/NumericText.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

namespace {

int Fail(const QString &message)
{
    std::fprintf(stderr, "veltrio: %s\n", message.toUtf8().constData());
    return 1;
}

std::optional<Money> MoneyValue(const QString &text)
{
    const auto value = ArgumentDecimal(text);
    return value ? Money::fromValue(*value) : std::nullopt;
}

} // namespace

bool IsReportCommand(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--report" || arg.startsWith("--report="))
            return true;
    }
    return false;
}

int RunReportCommand(const QStringList &arguments)
{
    static const QStringList names{"--report",          "-o",    "--gain", "--loss",
                                   "--claims-per-post", "--days"};
    std::map<QString, QString> options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString name = arguments[i];
        QString value;
        bool inline_ = false;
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
        if (options.count(name))
            return Fail(QStringLiteral("%1 foi dado duas vezes").arg(name));
        if (!inline_) {
            if (i + 1 >= arguments.size() || arguments[i + 1].startsWith(QLatin1String("--")))
                return Fail(QStringLiteral("%1 precisa de um valor").arg(name));
            value = arguments[++i];
        }
        if (value.isEmpty())
            return Fail(QStringLiteral("%1 precisa de um valor").arg(name));
        options[name] = value;
    }
    if (!options.count(QStringLiteral("-o")))
        return Fail(QStringLiteral("falta o arquivo do relatório (-o ARQUIVO.pdf)"));

    StoredProduct file;
    QString error;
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
    for (const auto &[option, amount] :
         {std::pair{QStringLiteral("--gain"), &context.product.GainPerUnit},
          std::pair{QStringLiteral("--loss"), &context.product.LossPerClaim}}) {
        if (!options.count(option))
            continue;
        const auto money = MoneyValue(options[option]);
        if (!money)
            return Fail(QStringLiteral("%1: esperado um número decimal, recebido \"%2\"")
                            .arg(option, options[option]));
        *amount = *money;
    }
    if (options.count(QStringLiteral("--claims-per-post"))) {
        bool ok = false;
        const int c = options[QStringLiteral("--claims-per-post")].trimmed().toInt(&ok);
        if (!ok || c < 1 || c > std::numeric_limits<std::int16_t>::max())
            return Fail(QStringLiteral("--claims-per-post: esperado um número inteiro de 1 a "
                                       "32767, recebido \"%1\"")
                            .arg(options[QStringLiteral("--claims-per-post")]));
        context.claimsPerPost = static_cast<std::int16_t>(c);
    }
    if (options.count(QStringLiteral("--days"))) {
        for (const QString &part : options[QStringLiteral("--days")].split(QLatin1Char(','))) {
            bool ok = false;
            const int days = part.trimmed().toInt(&ok);
            if (!ok || days < 0 || days > std::numeric_limits<std::int16_t>::max())
                return Fail(QStringLiteral("--days: esperados números inteiros de dias de 0 a "
                                           "32767, recebido \"%1\"")
                                .arg(part));
            context.comparisonLengths.push_back(static_cast<std::int16_t>(days));
        }
    }
    // --claims-per-post serves every analysis that counts service posts.
    context.comparisonOptions.claimsPerPost = context.claimsPerPost;
    context.comparisonOptions.gainPerUnit = context.product.GainPerUnit;
    context.comparisonOptions.lossPerClaim = context.product.LossPerClaim;

    const auto sections = StandardReportSections();
    for (const auto &section : sections)
        section->takeOptions(context);
    if (const auto code = ComputeReportAnalyses(context, sections))
        return Fail(QStringLiteral("o produto não pôde ser calculado (código de erro %1): %2")
                        .arg(code)
                        .arg(Texts::CalculationFailed));
    if (!WriteReport(options[QStringLiteral("-o")], context, sections, error))
        return Fail(error);
    return 0;
}
