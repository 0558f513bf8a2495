#include "TestSupport.h"

#include "model/AppState.h"
#include "model/NumericText.h"

#include <QLocale>

void PinTestEnvironment()
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brazil);
    SetRegionalLocale(brazil);
    ResetAppState();
}

bool ApproxEqual(double actual, double expected, double tolerance, const char *what)
{
    const double difference = std::fabs(actual - expected);
    if (difference <= tolerance)
        return true;
    qWarning("%s: expected %.17g, actual %.17g, difference %.3g (tolerance %.3g)", what, expected,
             actual, difference, tolerance);
    return false;
}
