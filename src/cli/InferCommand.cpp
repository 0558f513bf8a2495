/*
 * Converts between a time and the share of one simulated lot that has failed or claimed by then.
 * RunInfer checks that exactly one of the three options was given with a decimal value, and runs
 * the product file through RunProductFile to get the failure sample. It then puts the given value
 * in its option's slot and lets InferFromSample work out the other two slots from that sample.
 * Only the slots that end up holding a value are printed, as one JSON object.
 */
#include "Command.h"
#include "EngineRun.h"

#include "database/JsonWriter.h"
#include "engine/PeriodCurves.h"

const char *const InferHelp =
    "usage: veltrio-cli infer PRODUCT.json (--time T | --failures P | --claims Q)\n"
    "\n"
    "Simulates the failure times of one lot of the product and converts between a time and\n"
    "the share of the lot that has failed or claimed by then: from a time T in days, or from a\n"
    "percentage P of failures or Q of claims (a decimal point or comma).\n"
    "\n"
    "Prints {\"time\": ..., \"failures\": ..., \"claims\": ...}, the time in days and both shares\n"
    "as fractions of the lot; a value that cannot be computed is left out. On a product that\n"
    "cannot be computed it prints only error_code and message, with exit status 1.\n";

int RunInfer(const QStringList &args)
{
    Arguments line;
    QString error;
    const QStringList names{"--time", "--failures", "--claims"};
    if (!ParseCommandLine(args, names, line, error))
        return UsageError(error + QStringLiteral(" (see infer --help)"));
    // Giving two of the options, or none, is refused before the product file is read.
    if (line.options.size() != 1)
        return UsageError(
            QStringLiteral("infer takes exactly one of --time, --failures, --claims"));
    const auto &[name, text] = line.options.front();
    const auto given = ArgumentDecimal(text);
    if (!given)
        return UsageError(
            QStringLiteral("%1: expected a decimal number, got '%2'").arg(name, text));

    SingleLotResult run;
    if (const auto status = RunProductFile(line.positional.first(), run))
        return *status;

    // The slots follow the order of names (0 time, 1 failures, 2 claims), so an option's index in
    // names is also its slot: --claims lands in values[2].
    std::optional<double> values[3];
    const auto direction = static_cast<std::int16_t>(names.indexOf(name));
    values[direction] = *given;
    InferFromSample(direction, run.Sample, run.Product.MeanReductionFactor, values[0], values[1],
                    values[2]);
    JsonObject out;
    // Unset slots are skipped, so a value that InferFromSample leaves empty is absent from the
    // output rather than written as null.
    for (const auto &[key, value] : {std::pair{"time", values[0]}, std::pair{"failures", values[1]},
                                     std::pair{"claims", values[2]}})
        if (value)
            out.add(key, *value);
    PrintLine(out.text());
    return 0;
}
