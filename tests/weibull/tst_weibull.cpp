/*
 * Tests the Weibull functions under the Brazilian locale that init() pins before each test
 * function. They cover the time at a given reliability, the mean and the shapes it is defined for,
 * the density curve's points, and the fit of location, shape and scale from four limit texts. The
 * fit tests pass the global FittedParameters record, so what one call writes there is seen by the
 * next call in the same function; equalOuterLimitsKeepPreviousFit relies on this. Most expected
 * values are compared exactly, so the functions must return those very doubles, not merely near
 * ones.
 */
#include "TestSupport.h"

#include "model/AppState.h"
#include "model/NumericText.h"
#include "weibull/Weibull.h"
#include "weibull/WeibullFit.h"

#include <cmath>

namespace {

// The fit as the modelling-help window runs it from the four boxes.
FitResult FitTexts(const std::array<QString, 4> &texts, FittedParametersRecord &record)
{
    // Each box's text becomes a TypedValue in box order, as the window passes them.
    return FitFromLimits(
        {TypedValue(texts[0]), TypedValue(texts[1]), TypedValue(texts[2]), TypedValue(texts[3])},
        record);
}

} // namespace

class TestWeibull : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs init before every test function, so each one starts with the locale pinned and
    // ResetAppState called again.
    void init() { PinTestEnvironment(); }

    void timeAtReliability()
    {
        // Reliability 1 is reached at no time past the location, so the result is the location
        // itself.
        QCOMPARE(WeibullTimeAtReliability(1, 12.5, 2, 100), 12.5);
        // Expected values follow L + Theta·(−ln R)^(1/Gamma): R 0.5, Gamma 2 and Theta 100 give 10
        // + 100·√(ln 2) ≈ 93.26. R 0.9 with Gamma 1 and Theta 1000 gives 1000·ln(1/0.9) ≈ 105.36.
        VERIFY_REL(WeibullTimeAtReliability(0.5, 10, 2, 100), 10 + 100 * std::sqrt(std::log(2.0)),
                   1e-15);
        // Characteristic times of L 0, Gamma 1, Theta 1000.
        VERIFY_REL(WeibullTimeAtReliability(0.9, 0, 1, 1000), 105.36051565782628, 1e-15);
        VERIFY_REL(WeibullTimeAtReliability(0.1, 0, 1, 1000), 2302.585092994046, 1e-15);
        // Gamma 0 is not rejected; the test only expects a non-finite time.
        QVERIFY(!std::isfinite(WeibullTimeAtReliability(0.5, 0, 0, 1000))); // no guard
    }

    void mean_data()
    {
        QTest::addColumn<double>("gamma");
        QTest::addColumn<bool>("defined");
        QTest::addColumn<double>("expected"); // for L 5, Theta 100
        // With Gamma 1 the mean is L + Theta, so 5 + 100 = 105. The rows for 10.01, 0.49 and 0
        // show that 0.5 and 10 are the outermost shapes with a mean.
        QTest::newRow("gamma 1 is L + theta") << 1.0 << true << 105.0;
        QTest::newRow("gamma 0.5 closed form") << 0.5 << true << 5 + 200.45 * 1.0;
        QTest::newRow("gamma 10") << 10.0 << true
                                  << 5 + 100 / std::pow(10.0, 0.415 / std::pow(10.0, 1.2735));
        QTest::newRow("gamma 10.01") << 10.01 << false << 0.0;
        QTest::newRow("gamma 0.49") << 0.49 << false << 0.0;
        QTest::newRow("gamma 0") << 0.0 << false << 0.0;
    }
    void mean()
    {
        QFETCH(double, gamma);
        QFETCH(bool, defined);
        QFETCH(double, expected);
        const auto m = WeibullMean(5, gamma, 100);
        QCOMPARE(m.has_value(), defined);
        if (defined)
            VERIFY_APPROX(*m, expected, 0.005);
    }

    void densityCurve_data()
    {
        QTest::addColumn<double>("gamma");
        QTest::addColumn<double>("firstDensity");
        // Below 1 the density is infinite at the location, so the first point is expected to be 0
        // instead. At 1 the first point is 1/Theta, here 0.001; above 1 it is 0.
        QTest::newRow("gamma below 1: infinite start kept at 0") << 0.7 << 0.0;
        QTest::newRow("gamma 1 starts at 1/theta") << 1.0 << 1.0 / 1000;
        QTest::newRow("gamma above 1 starts at 0") << 2.5 << 0.0;
    }
    void densityCurve()
    {
        QFETCH(double, gamma);
        QFETCH(double, firstDensity);
        const DensityCurve c = WeibullDensityCurve(100, gamma, 1000, 40);
        // 40 steps give 41 points, running from the location to the time where reliability is
        // 0.001. With Gamma 1 that is 100 + 1000·ln 1000 ≈ 7007.76.
        QCOMPARE(c.x.size(), std::size_t(41));
        QCOMPARE(c.f.size(), std::size_t(41));
        QCOMPARE(c.x[0], 100.0);
        QCOMPARE(c.x[40], 100 + 1000 * std::pow(-std::log(0.001), 1 / gamma));
        VERIFY_REL(c.f[0], firstDensity, 1e-15);
        // After the first point, times strictly rise and every density is positive.
        for (int i = 1; i < 41; ++i)
            QVERIFY(c.x[i] > c.x[i - 1] && c.f[i] > 0);
    }

    void densityCurveExample()
    {
        const DensityCurve c = WeibullDensityCurve(0, 1, 1000, 40);
        VERIFY_REL(c.x[40], 6907.755278982137, 1e-15);
        // Gamma 1 with L 0 is the exponential density e^(−x/Theta)/Theta, checked here at the
        // middle point.
        VERIFY_REL(c.f[20], std::exp(-c.x[20] / 1000) / 1000, 1e-14);
    }

    void densityCurveNeverFails()
    {
        // A Gamma of 0 or a Theta of 0 must still give a full curve of finite numbers.
        const DensityCurve zeroGamma = WeibullDensityCurve(0, 0, 1000, 40);
        QCOMPARE(zeroGamma.x.size(), std::size_t(41));
        for (double v : zeroGamma.x)
            QVERIFY(std::isfinite(v));
        const DensityCurve zeroTheta = WeibullDensityCurve(0, 2, 0, 40);
        for (double v : zeroTheta.f)
            QVERIFY(std::isfinite(v));
    }

    void fit_data()
    {
        QTest::addColumn<QStringList>("limits");
        QTest::addColumn<double>("location");
        QTest::addColumn<double>("gamma");
        QTest::addColumn<double>("theta");
        QTest::addColumn<double>("mid");
        QTest::newRow("1000..10000")
            << QStringList{"1000", "3000", "5000", "10000"} << 595.77 << 1.79 << 3954.6 << 4000.0;
        QTest::newRow("interval width does not matter")
            << QStringList{"1000", "2000", "6000", "10000"} << 595.77 << 1.79 << 3954.6 << 4000.0;
        // Scaling all limits by ten scales the location and Theta by ten and leaves Gamma
        // unchanged.
        QTest::newRow("times ten") << QStringList{"10000", "30000", "50000", "100000"} << 5957.7
                                   << 1.79 << 39546.0 << 40000.0;
        QTest::newRow("10..100") << QStringList{"10", "40", "60", "100"} << 0.35050 << 2.8086
                                 << 59.069 << 50.0;
        QTest::newRow("negative location is 0")
            << QStringList{"0", "40", "60", "100"} << 0.0 << 3.6425 << 80.635 << 50.0;
        // Under the Brazilian locale "10,0" reads as 10 and "1,0E2" as 100, so this row repeats
        // 10..100.
        QTest::newRow("decimal comma")
            << QStringList{"10,0", "40", "60,0", "1,0E2"} << 0.35050 << 2.8086 << 59.069 << 50.0;
        // An empty box reads as 0, so this row repeats the one with "0".
        QTest::newRow("empty box is 0")
            << QStringList{"", "40", "60", "100"} << 0.0 << 3.6425 << 80.635 << 50.0;
    }
    void fit()
    {
        QFETCH(QStringList, limits);
        QFETCH(double, location);
        QFETCH(double, gamma);
        QFETCH(double, theta);
        QFETCH(double, mid);
        const FitResult r =
            FitTexts({limits[0], limits[1], limits[2], limits[3]}, FittedParameters);
        QCOMPARE(r.location, location);
        QCOMPARE(r.gamma, gamma);
        QCOMPARE(r.theta, theta);
        QCOMPARE(FittedParameters.Location, location);
        QCOMPARE(FittedParameters.Gamma, gamma);
        QCOMPARE(FittedParameters.Theta, theta);
        QCOMPARE(FittedParameters.IntervalMid, mid);
        // The default number text must agree too, so the displayed digits match.
        QCOMPARE(DefaultNumberText(r.gamma), DefaultNumberText(gamma));
        QCOMPARE(r.density.x.size(), std::size_t(41));
        // The fitted curve starts at the fitted location.
        QCOMPARE(r.density.x[0], location);
    }

    void fitTexts()
    {
        const FitResult r = FitTexts({"1000", "3000", "5000", "10000"}, FittedParameters);
        // The Brazilian locale shows a decimal comma.
        QCOMPARE(DefaultNumberText(r.location), QStringLiteral("595,77"));
        QCOMPARE(DefaultNumberText(r.gamma), QStringLiteral("1,79"));
        QCOMPARE(DefaultNumberText(r.theta), QStringLiteral("3954,6"));
    }

    void equalOuterLimitsKeepPreviousFit()
    {
        // No fit before: zeros stay.
        FitResult r = FitTexts({"100", "200", "300", "100"}, FittedParameters);
        // Equal outer limits, 100 and 100, make the fit fail and leave zero results.
        QCOMPARE(r.gamma, 0.0);
        QCOMPARE(r.theta, 0.0);
        QCOMPARE(r.location, 0.0);
        QCOMPARE(FittedParameters.IntervalMid, 250.0); // written before the failure

        FitTexts({"1000", "3000", "5000", "10000"}, FittedParameters);
        // A failing fit after a good one returns the earlier values, while the new boxes' limits
        // and middle are still recorded: (8 + 8) / 2 = 8.
        r = FitTexts({"7", "8", "8", "7"}, FittedParameters);
        QCOMPARE(r.gamma, 1.79);
        QCOMPARE(r.theta, 3954.6);
        QCOMPARE(r.location, 595.77);
        QCOMPARE(FittedParameters.IntervalMid, 8.0);
        QCOMPARE(FittedParameters.LowLimit, 7.0);
    }

    void smallShapeGivesNegativeScale()
    {
        FittedParametersRecord rec;
        rec.LowLimit = 0;
        rec.IntervalLow = rec.IntervalHigh = 1; // r = 0.01
        rec.HighLimit = 100;
        // The fit reads the four limits from the record and writes Gamma, Theta and Location back
        // into it.
        EstimateWeibullFromLimits(rec);
        QVERIFY(rec.Gamma < 0.39);
        QVERIFY(rec.Theta < 0); // passed on unchanged
        QCOMPARE(rec.Location, 0.0);
    }
};

// main uses a QCoreApplication; the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
VELTRIO_TEST_MAIN(TestWeibull)
#include "tst_weibull.moc"
