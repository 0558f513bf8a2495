/*
 * Runs the fit command. RunFit takes exactly four limit times and passes each through TypedValue
 * to FitFromLimits, which returns the location, gamma and theta and fills a record with the limits
 * and the interval middle. The command then makes its own call on whether a model came out and
 * prints one JSON line. The exit status is 0 whether or not a model was fitted.
 */
#include "Command.h"

#include <QRegularExpression>

#include <algorithm>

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
    "Prints {\"location\": ..., \"gamma\": ..., \"theta\": ..., \"interval_mid\": ...,\n"
    "\"fitted\": ...}, the three parameters rounded to five significant digits. \"fitted\" is "
    "false\n"
    "when the limits give no model: a limit that is not a number, four equal limits, or a\n"
    "Theta or Gamma not above 0 (the parameters then are those the window would show).\n";

namespace {

// A limit the window reads as a number: blanks apart, a sign, then a digit (or a point and one).
bool BeginsWithNumber(const QString &text)
{
    QString compact = text;
    // Blanks are dropped first, so " -,5" becomes "-,5" and still counts as a number. "abc" and an
    // empty text never do.
    compact.remove(QRegularExpression(QStringLiteral("[ \\t\\n]")));
    return compact.contains(QRegularExpression(QStringLiteral("^[+-]?([0-9]|[.,][0-9])")));
}

} // namespace

int RunFit(const QStringList &args)
{
    // A wrong count is a usage error and stops the command before any fitting.
    if (args.size() != 4)
        return UsageError(
            QStringLiteral("fit takes four limit times, got %1 (see fit --help)").arg(args.size()));
    FittedParametersRecord record;
    const FitResult fit = FitFromLimits(
        {TypedValue(args[0]), TypedValue(args[1]), TypedValue(args[2]), TypedValue(args[3])},
        record);
    // An empty limit reads as 0 in the fit, but it still makes "fitted" false here.
    const bool numbers = std::all_of(args.begin(), args.end(), BeginsWithNumber);
    // Positive gamma and theta alone are not enough: the record's high and low limits must also
    // differ.
    const bool fitted =
        numbers && fit.gamma > 0 && fit.theta > 0 && record.HighLimit != record.LowLimit;
    PrintLine(JsonObject()
                  .add("location", fit.location)
                  .add("gamma", fit.gamma)
                  .add("theta", fit.theta)
                  .add("interval_mid", record.IntervalMid)
                  .add("fitted", fitted ? "true" : "false")
                  .text());
    return 0;
}
