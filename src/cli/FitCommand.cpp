#include "Command.h"

#include "database/JsonWriter.h"
#include "model/NumericText.h"
#include "weibull/WeibullFit.h"

const char *const FitHelp =
    "usage: veltrio-cli fit LOW IN_LOW IN_HIGH HIGH\n"
    "\n"
    "Fits a three-parameter Weibull model to four limit times, read as the modelling-help\n"
    "window reads them (a decimal comma or point; an empty text or one that does not begin\n"
    "with a number reads as 0):\n"
    "  LOW      the time that only 1 case in 100 falls below\n"
    "  IN_LOW   the lower end of the central interval that holds half of all times\n"
    "  IN_HIGH  the upper end of that interval\n"
    "  HIGH     the time that only 1 case in 100 exceeds\n"
    "\n"
    "Prints {\"location\": ..., \"gamma\": ..., \"theta\": ..., \"interval_mid\": ...}, the three\n"
    "parameters rounded to five significant digits.\n";

int RunFit(const QStringList &args)
{
    if (args.size() != 4)
        return UsageError(
            QStringLiteral("fit takes four limit times, got %1 (see fit --help)").arg(args.size()));
    FittedParametersRecord record;
    const FitResult fit = FitFromLimits(
        {TypedValue(args[0]), TypedValue(args[1]), TypedValue(args[2]), TypedValue(args[3])},
        record);
    PrintLine(JsonObject()
                  .add("location", fit.location)
                  .add("gamma", fit.gamma)
                  .add("theta", fit.theta)
                  .add("interval_mid", record.IntervalMid)
                  .text());
    return 0;
}
