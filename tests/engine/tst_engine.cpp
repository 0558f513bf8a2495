/*
 * Qt Test cases for the lot-failure engine. Each slot builds a ProductData, usually from
 * TwoGroupProduct or HandProduct with one edit, runs one engine step, and checks its return code
 * and the fields it wrote. The steps form a chain, and each one reads what the step before it
 * wrote. GenerateFailureSample fills a sample that starts with a zero origin and sets HorizonDays.
 * ComputePeriodCurves turns the sample and horizon into the period grid and cumulative shares.
 * ProjectSalesLots, ComputeServicePosts, ComputeGainSeries, MonthlyLoss and BuildMultiLotTable
 * work from those results. SimulateLot, RunSingleLot and RunMultiLot are checked against the same
 * steps run by hand.
 */
#include "EngineTestProducts.h"
#include "TestSupport.h"

#include "engine/AnalysisRuns.h"
#include "engine/EngineError.h"
#include "engine/FailureSample.h"
#include "engine/LotSimulation.h"
#include "engine/MultiLot.h"
#include "engine/PeriodCurves.h"
#include "engine/SampleReading.h"
#include "weibull/Weibull.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

using ProductEdit = std::function<void(ProductData &)>;
// Registers the edit type with Qt's metatype system, so a lambda can be a data column read back
// with QFETCH.
Q_DECLARE_METATYPE(ProductEdit)

namespace {

// Life level k of a life model, by the same repeated subtraction as the sampling.
double LifeLevel(const ProductData &p, int k)
{
    // Starting at 1.025 and stepping down by 0.05 places level k at reliability 1.025 - 0.05k:
    // level 1 reads 0.975, level 7 reads 0.675 and level 20 reads 0.025. Expected values then
    // round the same way as the engine's sample.
    double r = 1.025;
    for (int i = 1; i <= k; ++i)
        r -= 0.05;
    // Converts that reliability into a time using the product's life parameters, as held in
    // ProductData.
    return WeibullTimeAtReliability(r, p.Location, p.Gamma, p.Theta);
}

// A run through the curves that must succeed.
std::vector<double> RunCurves(ProductData &p)
{
    std::vector<double> sample;
    const auto sampleCode = GenerateFailureSample(p, sample);
    // A failing code only warns and does not abort, so the test carries on with whatever sample
    // was produced. Later comparisons expose the fault.
    if (sampleCode != EngineOk)
        qWarning("sample code %d", sampleCode);
    const auto curveCode = ComputePeriodCurves(p, sample);
    if (curveCode != EngineOk)
        qWarning("curve code %d", curveCode);
    // The sample is returned so that callers can compare it with the samples kept by SimulateLot
    // and RunSingleLot.
    return sample;
}

} // namespace

class TestEngine : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so each case starts from the same
    // environment.
    void init() { PinTestEnvironment(); }

    void sampleErrors_data()
    {
        QTest::addColumn<ProductEdit>("edit");
        QTest::addColumn<int>("code");
        // Adds one named row holding the edit to apply and the code GenerateFailureSample must
        // return.
        const auto row = [](const char *name, ProductEdit edit, int code) {
            QTest::newRow(name) << edit << code;
        };
        // 1638 and 1639 sit either side of the 16-bit limit for the twenty entries per unit: 20 *
        // 1638 = 32760 fits under 32767, while 20 * 1639 = 32780 does not.
        row(
            "lot size 1638 fits", [](ProductData &p) { p.LotSize = 1638; }, EngineOk);
        row(
            "lot size 1639 overflows", [](ProductData &p) { p.LotSize = 1639; }, EngineOverflow);
        row(
            "lot size 1700 overflows", [](ProductData &p) { p.LotSize = 1700; }, EngineOverflow);
        // Same single group as the next row, but on a lot of 50 instead of 100. Only the lot size
        // differs, yet the code becomes out of range.
        row(
            "lot size 50, one group at 100 %",
            [](ProductData &p) {
                p.LotSize = 50;
                p.GroupCount = 1;
                // Groups are indexed from 1, so resize(2) keeps the unused slot 0 and the first
                // group, dropping the second.
                p.Groups.resize(2);
                p.Groups[1].Percent = 100;
            },
            EngineIndexOutOfRange);
        row(
            "lot size 100, one group at 100 %",
            [](ProductData &p) {
                p.GroupCount = 1;
                p.Groups.resize(2);
                p.Groups[1].Percent = 100;
            },
            EngineOk);
        row(
            "negative lot size", [](ProductData &p) { p.LotSize = -5; }, EngineIndexOutOfRange);
        // The horizon can be raised to twice the warranty, and 2 * 16384 = 32768 no longer fits in
        // 16 bits. 2 * 16383 = 32766 still does.
        row(
            "warranty 16383 fits", [](ProductData &p) { p.WarrantyDays = 16383; }, EngineOk);
        row(
            "warranty 16384 overflows", [](ProductData &p) { p.WarrantyDays = 16384; },
            EngineOverflow);
        // On the lot of 100, 0.4 percent rounds to zero units. A group with no units leaves a zero
        // divisor.
        row(
            "percent 0.4 rounds to no level", [](ProductData &p) { p.Groups[2].Percent = 0.4; },
            EngineDivisionByZero);
        row(
            "negative percent", [](ProductData &p) { p.Groups[2].Percent = -1; },
            EngineIndexOutOfRange);
        // 40000 is beyond the 32767 largest signed 16-bit value.
        row(
            "percent beyond 16 bits", [](ProductData &p) { p.Groups[2].Percent = 40000; },
            EngineOverflow);
        // Once rounded, 70.5 and the other group's 30 add up to more than the 100 units of the
        // lot.
        row(
            "rounded percentages above the lot", [](ProductData &p) { p.Groups[1].Percent = 70.5; },
            EngineIndexOutOfRange);
        row(
            "life gamma 0", [](ProductData &p) { p.Gamma = 0; }, EngineDivisionByZero);
        row(
            "use gamma 0", [](ProductData &p) { p.Groups[2].Gamma = 0; }, EngineDivisionByZero);
        row(
            "use level 0", [](ProductData &p) { p.Groups[1].Location = p.Groups[1].Theta = 0; },
            EngineDivisionByZero);
        // Here both the life and the use level are zero. The engine reports 0 / 0 as an overflow,
        // not as a division by zero.
        row(
            "zero life over zero use is an overflow",
            [](ProductData &p) {
                p.Location = p.Theta = 0;
                p.Groups[1].Location = p.Groups[1].Theta = 0;
            },
            EngineOverflow);
        row(
            "life out of the double range", [](ProductData &p) { p.Theta = 1e308; },
            EngineOverflow);
        row(
            "life shape so small the level overflows", [](ProductData &p) { p.Gamma = 1e-3; },
            EngineOverflow);
        // GroupCount claims three groups while only two are entered.
        row(
            "more groups than entered", [](ProductData &p) { p.GroupCount = 3; },
            EngineIndexOutOfRange);
        row(
            "no group leaves nothing to count", [](ProductData &p) { p.GroupCount = 0; },
            EngineDivisionByZero);
        // A group without levels has no lightest use for the horizon to read.
        row(
            "only a negative percent",
            [](ProductData &p) {
                p.GroupCount = 1;
                p.Groups[1].Percent = -3;
            },
            EngineIndexOutOfRange);
        // The steps meet the errors in order: allocation, life, counts, use levels, fill, horizon.
        row(
            "lot overflow before a zero shape",
            [](ProductData &p) {
                // Each of these rows breaks two inputs. The expected code is the one raised by the
                // earlier step.
                p.LotSize = 1700;
                p.Gamma = 0;
            },
            EngineOverflow);
        row(
            "zero shape of the life before a zero percent",
            [](ProductData &p) {
                p.Gamma = 0;
                p.Groups[2].Percent = 0.2;
            },
            EngineDivisionByZero);
        row(
            "percent overflow before a zero use shape",
            [](ProductData &p) {
                p.Groups[1].Gamma = 0;
                p.Groups[2].Percent = 1e6;
            },
            EngineOverflow);
        row(
            "zero percent before the long warranty",
            [](ProductData &p) {
                p.Groups[2].Percent = 0.4;
                p.WarrantyDays = 20000;
            },
            EngineDivisionByZero);
        row(
            "small lot before the long warranty",
            [](ProductData &p) {
                p.LotSize = 50;
                p.WarrantyDays = 20000;
            },
            EngineIndexOutOfRange);
        row(
            "sum above the lot before the long warranty",
            [](ProductData &p) {
                p.Groups[1].Percent = 71;
                p.WarrantyDays = 20000;
            },
            EngineIndexOutOfRange);
    }
    // Every row of sampleErrors_data runs against a fresh TwoGroupProduct, so only that row's edit
    // differs.
    void sampleErrors()
    {
        QFETCH(ProductEdit, edit);
        QFETCH(int, code);
        ProductData p = TwoGroupProduct();
        edit(p);
        std::vector<double> sample;
        QCOMPARE(int(GenerateFailureSample(p, sample)), code);
        if (code == EngineOk) {
            // Sorting is checked from index 1 because index 0 holds the origin. The origin must be
            // exactly 0.
            QVERIFY(std::is_sorted(sample.begin() + 1, sample.end()));
            QCOMPARE(sample[0], 0.0);
            // A successful run must also leave a finite horizon for ComputePeriodCurves to read.
            QVERIFY(std::isfinite(p.HorizonDays));
        }
    }

    void oneGroupFillsTheLotExactly()
    {
        ProductData p = TwoGroupProduct();
        p.GroupCount = 1;
        p.Groups.resize(2);
        p.Groups[1].Percent = 100;
        std::vector<double> sample;
        QCOMPARE(int(GenerateFailureSample(p, sample)), int(EngineOk));
        // 100 units times 20 life levels gives 2000 entries, plus the origin.
        QCOMPARE(int(sample.size()), 2001);
        QCOMPARE(sample[0], 0.0);
        QVERIFY(std::is_sorted(sample.begin() + 1, sample.end()));
        // Shortest life at the heaviest use (level 1 at reliability 1/200).
        const double heaviest = WeibullTimeAtReliability(0.005, 0, 2, 1.5);
        const double lightest = WeibullTimeAtReliability(0.995, 0, 2, 1.5);
        // The smallest entry is the shortest life level divided by the heaviest use level.
        QCOMPARE(sample[1], 1.0f * LifeLevel(p, 1) / heaviest);
        // The horizon is the shortest life over the lightest use, capped at 3650 days and then
        // raised to at least 730.
        const double expectedHorizon = std::min(3650.0, LifeLevel(p, 1) / lightest);
        QCOMPARE(p.HorizonDays, std::max(expectedHorizon, 730.0));
    }

    // Rounded percentages that fall short of the lot size leave no zero times behind.
    void sampleHoldsOnlyWrittenEntries()
    {
        ProductData p = TwoGroupProduct();
        p.GroupCount = 3;
        p.Groups.resize(2);
        // These append the second and third groups after resize(2) has cut back to one.
        p.Groups.push_back(Group(0, 1, 0.5f, 0, 2, 2));
        p.Groups.push_back(Group(0, 1, 0.5f, 0, 2, 3));
        p.Groups[1].Percent = 33.3;
        p.Groups[2].Percent = 33.3;
        p.Groups[3].Percent = 33.4;
        std::vector<double> sample;
        QCOMPARE(int(GenerateFailureSample(p, sample)), int(EngineOk));
        QCOMPARE(int(sample.size()), 1981); // 20 * 99 entries and the origin
        // A positive first entry shows that the unit missing from the rounding left no zero time
        // in the sample.
        QVERIFY(sample[1] > 0);
        QVERIFY(std::is_sorted(sample.begin() + 1, sample.end()));
        QCOMPARE(ComputePeriodCurves(p, sample), EngineOk);
        // Nothing fails at day 0, and the whole sample is the whole lot.
        std::optional<double> time = 0.0, failures, claims;
        // Asked from a time of 0, the inference returns 0 failures: no entry lies at or before day
        // 0 apart from the origin.
        InferFromSample(InferFromTime, sample, p.MeanReductionFactor, time, failures, claims);
        QCOMPARE(*failures, 0.0);
        failures = 100.0;
        // A failure share of 100 percent maps to the last of the 1980 written entries.
        InferFromSample(InferFromFailures, sample, p.MeanReductionFactor, time, failures, claims);
        QCOMPARE(*time, sample[1980]);
    }

    // Here 0.5 percent of the lot rounds to a single unit, and a group with one unit takes its use
    // level at reliability 0.5.
    void halfPercentGroupTakesTheMedianUse()
    {
        ProductData p = TwoGroupProduct();
        p.Groups[1].Percent = 99.4;
        p.Groups[2].Percent = 0.5;
        // An acceleration factor of 1 lets the expected value be built from the use level alone.
        p.Groups[2].AccelFactor = 1;
        std::vector<double> sample;
        QCOMPARE(int(GenerateFailureSample(p, sample)), int(EngineOk));
        const double median = WeibullTimeAtReliability(0.5, 0.5, 1.8, 4);
        // The expected entry pairs life level 7 with that median use, and must appear exactly
        // somewhere in the sample.
        QVERIFY(std::find(sample.begin(), sample.end(), LifeLevel(p, 7) / median) != sample.end());
    }

    void horizon_data()
    {
        QTest::addColumn<int>("warranty");
        QTest::addColumn<double>("horizon");
        // Group v values 300 (factor 2) and 700 (factor 0.5): 600 after the first group, 350
        // after the second because the comparison takes v without the factor.
        QTest::newRow("short warranty") << 100 << 350.0;
        // 350 days is below twice the 360-day warranty, so the horizon rises to 720.
        QTest::newRow("raised to twice the warranty") << 360 << 720.0;
        // Twice 2000 is 4000, and this floor wins over the ten-year cap.
        QTest::newRow("long warranty beyond ten years") << 2000 << 4000.0;
    }
    void horizon()
    {
        QFETCH(int, warranty);
        QFETCH(double, horizon);
        ProductData p;
        p.LotSize = 100;
        // WarrantyDays is a 16-bit field, hence the explicit narrowing.
        p.WarrantyDays = static_cast<std::int16_t>(warranty);
        p.Location = 2100; // every life level is 2100
        p.Gamma = 1;
        p.Theta = 0;
        p.GroupCount = 2;
        p.Groups.push_back(Group(50, 2, 1, 7, 1, 0));
        p.Groups.push_back(Group(50, 0.5f, 1, 3, 1, 0));
        std::vector<double> sample;
        QCOMPARE(int(GenerateFailureSample(p, sample)), int(EngineOk));
        QCOMPARE(p.HorizonDays, horizon);
    }

    void horizonCappedAtTenYears()
    {
        ProductData p = HandProduct();
        p.Groups[1].Location = 0.001; // 25 318 days of shortest life
        std::vector<double> sample;
        QCOMPARE(int(GenerateFailureSample(p, sample)), int(EngineOk));
        // 3650 days is the ten-year cap, applied because the shortest life far exceeds it.
        QCOMPARE(p.HorizonDays, 3650.0);
    }

    // Only the horizon varies, and the rows show step lengths of 30, 60, 90, 120 and 660 days as
    // it grows. 720 / 30 = 24 periods exactly. At 726 days the trailing 6 days, a fifth of a step,
    // still add a 25th period.
    void periodGrid_data()
    {
        QTest::addColumn<double>("horizon");
        QTest::addColumn<int>("stepDays");
        QTest::addColumn<int>("periodCount");
        QTest::newRow("short") << 100.0 << 30 << 4;
        QTest::newRow("one year of warranty") << 720.0 << 30 << 24;
        QTest::newRow("trailing fifth counts") << 726.0 << 30 << 25;
        QTest::newRow("below 2250") << 2249.0 << 30 << 75;
        QTest::newRow("2250") << 2250.0 << 60 << 38;
        QTest::newRow("3000, a tie to even") << 3000.0 << 60 << 50;
        QTest::newRow("above 3000") << 3001.0 << 90 << 34;
        QTest::newRow("ten years") << 3650.0 << 90 << 41;
        QTest::newRow("4500") << 4500.0 << 120 << 38;
        QTest::newRow("6000") << 6000.0 << 120 << 50;
        QTest::newRow("twice the longest warranty") << 32766.0 << 660 << 50;
    }
    void periodGrid()
    {
        QFETCH(double, horizon);
        QFETCH(int, stepDays);
        QFETCH(int, periodCount);
        ProductData p = HandProduct();
        p.HorizonDays = horizon;
        // A minimal sample: in these rows the grid depends on the horizon alone.
        const std::vector<double> sample{0, 1, 2, 3};
        QCOMPARE(int(ComputePeriodCurves(p, sample)), int(EngineOk));
        QCOMPARE(int(p.StepDays), stepDays);
        QCOMPARE(int(p.PeriodCount), periodCount);
    }

    // The figures of the hand product, worked out from its twenty life levels 1000 * -ln r.
    void handProductCurves()
    {
        ProductData p = HandProduct();
        const std::vector<double> sample = RunCurves(p);
        QCOMPARE(int(sample.size()), 2001);
        QCOMPARE(p.HorizonDays, 720.0);
        QCOMPARE(int(p.StepDays), 30);
        QCOMPARE(int(p.PeriodCount), 24);
        // The hand product's only factor gives a mean of 0.5, so each claims column is half its
        // failure column.
        QCOMPARE(p.MeanReductionFactor, 0.5);
        // Level m fills positions 100(m-1)+1..100m; a period ending at day T is closed by the first
        // position whose level reaches T.
        const double expected[25] = {0,     .0505, .0505, .1005, .1005, .1505, .1505, .2005, .2005,
                                     .2505, .2505, .3005, .3005, .3005, .3505, .3505, .4005, .4005,
                                     .4005, .4505, .4505, .4505, .5005, .5005, .5005};
        for (int j = 0; j <= 24; ++j)
            QCOMPARE(p.LotCumFailures[j], expected[j]);
        // The period shares are differences of consecutive cumulative values. Period 2 adds
        // nothing because it closes at the same position as period 1.
        QCOMPARE(p.LotPeriodShares[1][1], float(.0505));
        QCOMPARE(p.LotPeriodShares[2][1], 0.0f);
        QCOMPARE(p.LotPeriodShares[3][1], float(.1005 - .0505));
        // Index 25, one past the 24 periods, holds zero.
        QCOMPARE(p.LotPeriodShares[25][1], 0.0f);
        // Within the warranty: the first time beyond 360 days is level 7 at position 601.
        QCOMPARE(AgeCount(p), 24);
        for (int i = 1; i <= 10; ++i)
            QCOMPARE(p.WarrantyCumFailures[i], expected[i]);
        // From period 11 on, the warranty curve stays at 601 / 2000 = 0.3005, since no later
        // failure counts within the warranty.
        for (int i = 11; i <= 24; ++i)
            QCOMPARE(p.WarrantyCumFailures[i], 0.3005);
        // As with the lot curve, the slot past the last age stays zero.
        QCOMPARE(p.WarrantyCumFailures[25], 0.0);
        QCOMPARE(p.IntervalProb[11][1], float(.3005 - .2505));
        // The period beginning on day 360 holds only failures at exactly 360 days: none here.
        QCOMPARE(p.IntervalProb[13][1], 0.0f);
        QCOMPARE(p.IntervalProb[25][1], 0.0f);
        // Claims are computed from the stored single-precision failure share.
        for (int i = 1; i <= 24; ++i) {
            // Column 2 must equal 0.5 times the float already stored in column 1, not 0.5 times
            // the double share.
            QCOMPARE(p.IntervalProb[i][2], float(0.5 * double(p.IntervalProb[i][1])));
            QCOMPARE(p.LotPeriodShares[i][2], float(0.5 * double(p.LotPeriodShares[i][1])));
        }
        // With no sales set, the projection array holds only its index-0 entry.
        QCOMPARE(int(p.FailuresPerPeriod.size()), 1);
    }

    // A sample that ends before the last period: the later periods hold the whole lot, so no
    // period share comes out negative.
    void curveAfterTheLastFailureHoldsTheWholeLot()
    {
        ProductData p = HandProduct();
        p.HorizonDays = 300; // 10 periods of 30 days
        const std::vector<double> sample{0, 10, 40, 70, 100};
        QCOMPARE(int(ComputePeriodCurves(p, sample)), int(EngineOk));
        QCOMPARE(int(p.PeriodCount), 10);
        // Worked with four failures, period 1 ends at day 30. Only 10 lies before it, and 40 is
        // the first time reaching it. That makes 2 of 4 = 0.5. Day 60 adds 70 for 0.75, and day 90
        // adds 100 for 1.0.
        QCOMPARE(p.LotCumFailures[1], 0.5);
        QCOMPARE(p.LotCumFailures[2], 0.75);
        QCOMPARE(p.LotCumFailures[3], 1.0);
        for (int j = 4; j <= 10; ++j)
            QCOMPARE(p.LotCumFailures[j], 1.0);
        for (int j = 1; j <= 10; ++j)
            QVERIFY(p.LotPeriodShares[j][1] >= 0);
        QCOMPARE(p.LotPeriodShares[1][1], 0.5f);
        QCOMPARE(p.LotPeriodShares[4][1], 0.0f);
        // Every time within the warranty: the curve ends at the whole lot.
        QCOMPARE(p.WarrantyCumFailures[10], 1.0);
    }

    // A claims share beyond the single-precision range is an overflow, not an infinity.
    void claimsShareBeyondSingleRange()
    {
        ProductData p = HandProduct();
        p.HorizonDays = 720;
        // A factor of 3e38 weighted by a 200 percent share lifts the claims above the float
        // maximum of about 3.4e38.
        p.Groups[1].Percent = 200;
        p.Groups[1].ReductionFactor = 3e38f;
        QCOMPARE(int(ComputePeriodCurves(p, {0, 10, 20})), int(EngineOverflow));
    }

    void firstTimeClosesSeveralPeriods()
    {
        ProductData p = HandProduct();
        p.HorizonDays = 720;
        std::vector<double> sample(2001);
        // The times run from 96 to 2095 days, so no failure falls inside the first three 30-day
        // periods.
        for (int k = 1; k <= 2000; ++k)
            sample[k] = 95 + k;
        QCOMPARE(int(ComputePeriodCurves(p, sample)), int(EngineOk));
        for (int j = 1; j <= 3; ++j)
            QCOMPARE(p.LotCumFailures[j], 1 / 2000.0);
        // At day 120, the 24 times 96 to 119 lie before it, and 120 itself is the first to reach
        // it. That makes 25.
        QCOMPARE(p.LotCumFailures[4], 25 / 2000.0);
    }

    // The counting rules on a sample with a tie: a warranty counts its failures and the first one
    // past it, a period's end the times before it and the first one reaching it; stretched by k,
    // the times read as k times themselves. Never more than the sample.
    void sampleReading_data()
    {
        QTest::addColumn<double>("day");
        QTest::addColumn<double>("k");
        QTest::addColumn<int>("atOrBefore");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("warranty");
        QTest::addColumn<int>("periodEnd");
        QTest::newRow("before the first time") << 5.0 << 1.0 << 0 << 0 << 1 << 1;
        QTest::newRow("at the first time") << 10.0 << 1.0 << 1 << 0 << 2 << 1;
        QTest::newRow("between times") << 15.0 << 1.0 << 1 << 1 << 2 << 2;
        // Worked at the tie at day 20: at or before counts 10, 20 and 20 for 3, and before counts
        // only 10. The warranty adds the next time past, 30, for 4. The period end counts 10 plus
        // the first 20 reaching the day, for 2.
        QTest::newRow("at a tie") << 20.0 << 1.0 << 3 << 1 << 4 << 2;
        QTest::newRow("at the last time") << 30.0 << 1.0 << 4 << 3 << 4 << 4;
        QTest::newRow("past the last time") << 45.0 << 1.0 << 4 << 4 << 4 << 4;
        // With k = 2 the times read 20, 40, 40 and 60, so day 40 gives the same counts as day 20
        // unstretched.
        QTest::newRow("stretched: a tie at twice the day") << 40.0 << 2.0 << 3 << 1 << 4 << 2;
        QTest::newRow("shrunk: the first time at half the day") << 5.0 << 0.5 << 1 << 0 << 2 << 1;
        QTest::newRow("shrunk: past the last") << 20.0 << 0.5 << 4 << 4 << 4 << 4;
    }
    void sampleReading()
    {
        QFETCH(double, day);
        QFETCH(double, k);
        const std::vector<double> sample{0, 10, 20, 20, 30};
        const SampleReading reading(sample);
        // The origin is not counted, so four times give a size of 4.
        QCOMPARE(reading.size(), 4);
        QTEST(reading.atOrBefore(day, k), "atOrBefore");
        QTEST(reading.before(day, k), "before");
        QTEST(reading.withinWarranty(day, k), "warranty");
        QTEST(reading.byPeriodEnd(day, k), "periodEnd");
        QFETCH(int, periodEnd);
        for (int counted = 0; counted <= 4; ++counted)
            QCOMPARE(reading.claimedByPeriodEnd(day, counted, k), std::min(counted, periodEnd));
        // The same counts as the times multiplied by k (exact for these powers of two).
        std::vector<double> stretched = sample;
        for (double &time : stretched)
            time *= k;
        const SampleReading scaled(stretched);
        // A sample multiplied by k and read without a factor must count the same as the original
        // read with k.
        QCOMPARE(scaled.withinWarranty(day), reading.withinWarranty(day, k));
        QCOMPARE(scaled.byPeriodEnd(day), reading.byPeriodEnd(day, k));
    }

    // Without failure times nothing is counted, an origin alone or not even that.
    void sampleReadingWithoutTimes()
    {
        // Both an empty sample and one holding only the origin are tried.
        for (const std::vector<double> &sample : {std::vector<double>{}, std::vector<double>{0}}) {
            const SampleReading reading(sample);
            QVERIFY(reading.empty());
            QCOMPARE(reading.atOrBefore(10), 0);
            QCOMPARE(reading.before(10), 0);
            QCOMPARE(reading.withinWarranty(10), 0);
            QCOMPARE(reading.byPeriodEnd(10), 0);
        }
    }

    // The curves' mean reduction factor is the groups' factors as held, weighted by their
    // percentages, the one reading every analysis makes.
    void meanReductionFactor()
    {
        ProductData p = TwoGroupProduct();
        RunCurves(p);
        QCOMPARE(p.MeanReductionFactor, MeanReductionFactor(p));
        // The factors are held as floats, so the expected value widens 0.8f and 0.6f to double
        // before weighting.
        QCOMPARE(p.MeanReductionFactor, (70 * double(0.8f) + 30 * double(0.6f)) / 100);
        // The same weighted sum, kept as a percentage without the division by 100.
        QCOMPARE(ReductionPercent(p), 70 * double(0.8f) + 30 * double(0.6f));
    }

    void salesLongerThanTheGridExtendWarrantyCurve()
    {
        ProductData p = HandProduct();
        SetSales(p, std::vector<double>(30, 100));
        RunCurves(p);
        // 30 months of sales outrun the 24-period grid, and the ages grow to 30.
        QCOMPARE(AgeCount(p), 30);
        // Index 0, thirty ages, and the trailing zero slot.
        QCOMPARE(int(p.WarrantyCumFailures.size()), 32);
        // Ages past the grid keep the 0.3005 plateau of the warranty curve.
        QCOMPARE(p.WarrantyCumFailures[30], 0.3005);
        // The projection is sized from the 30 sales months plus index 0.
        QCOMPARE(int(p.FailuresPerPeriod.size()), 31);
    }

    void infer_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<double>("given");
        QTest::addColumn<double>("mrf");
        QTest::addColumn<std::optional<double>>("time");
        QTest::addColumn<std::optional<double>>("failures");
        QTest::addColumn<std::optional<double>>("claims");
        // Sample: position k holds 2k days for k = 1..2000 (n = 2000).
        const std::optional<double> none;
        QTest::newRow("0 % is day 0")
            << 1 << 0.0 << 0.5 << std::optional(0.0) << std::optional(0.0) << std::optional(0.0);
        QTest::newRow("100 % is the last time") << 1 << 100.0 << 0.5 << std::optional(4000.0)
                                                << std::optional(1.0) << std::optional(0.5);
        QTest::newRow("50 % is position 1000") << 1 << 50.0 << 0.5 << std::optional(2000.0)
                                               << std::optional(0.5) << std::optional(0.25);
        // 150 percent is position 3000, extrapolated along the step of 2 days to 6000.
        QTest::newRow("beyond the lot extrapolates") << 1 << 150.0 << 0.5 << std::optional(6000.0)
                                                     << std::optional(1.5) << std::optional(0.75);
        // Position 34000 does not fit in 16 bits, so no time comes back, while the shares are
        // still returned.
        QTest::newRow("position beyond 16 bits has no time")
            << 1 << 1700.0 << 0.5 << none << std::optional(17.0) << std::optional(8.5);
        QTest::newRow("negative share has no time")
            << 1 << -10.0 << 0.5 << none << std::optional(-0.1) << std::optional(-0.05);
        // A 10 percent claim share at a factor of 0.5 is a failure share of 0.2, which is position
        // 400 at day 800.
        QTest::newRow("claims at half reduction")
            << 2 << 10.0 << 0.5 << std::optional(800.0) << std::optional(0.2) << std::optional(0.1);
        // With a zero factor, claims cannot be turned back into failures, so only the claims stay
        // set.
        QTest::newRow("claims without reduction factor")
            << 2 << 10.0 << 0.0 << none << none << std::optional(0.1);
        QTest::newRow("time at a sample time") << 0 << 2000.0 << 0.5 << std::optional(2000.0)
                                               << std::optional(0.5) << std::optional(0.25);
        // Day 2001 lies halfway between positions 1000 and 1001, so the position is interpolated
        // to 1000.5.
        QTest::newRow("time between two sample times")
            << 0 << 2001.0 << 0.5 << std::optional(2001.0) << std::optional(1000.5 / 2000)
            << std::optional(1000.5 / 4000);
        // Before the first failure, the position is interpolated from the origin at day 0: day 1
        // is position 0.5.
        QTest::newRow("time before the first failure")
            << 0 << 1.0 << 0.5 << std::optional(1.0) << std::optional(0.5 / 2000)
            << std::optional(0.25 / 2000);
        // Beyond day 4000, the step of the last two times (2 days) extends the position to 2005.
        QTest::newRow("time beyond the last failure")
            << 0 << 4010.0 << 1.0 << std::optional(4010.0) << std::optional(2005.0 / 2000)
            << std::optional(2005.0 / 2000);
        // Multiplying by a factor of 1e10 takes the claims beyond the double range, so they are
        // left empty.
        QTest::newRow("claims beyond the double range have no value")
            << 0 << 1e307 << 1e10 << std::optional(1e307) << std::optional((1e307 - 2) / 4000)
            << none;
    }
    void infer()
    {
        QFETCH(int, direction);
        QFETCH(double, given);
        QFETCH(double, mrf);
        std::vector<double> sample(2001);
        for (int k = 1; k <= 2000; ++k)
            sample[k] = 2.0 * k;
        std::optional<double> time, failures, claims;
        (direction == 0 ? time : direction == 1 ? failures : claims) = given;
        InferFromSample(static_cast<std::int16_t>(direction), sample, mrf, time, failures, claims);
        QTEST(time, "time");
        QTEST(failures, "failures");
        QTEST(claims, "claims");
    }

    void inferEqualLastTimesHasNoValue()
    {
        const std::vector<double> sample{0, 1, 2, 5, 5};
        std::optional<double> time = 7.0, failures, claims;
        // The last two times are both 5, so there is no step to extrapolate day 7 with. Both
        // results stay empty and the given time is untouched.
        InferFromSample(InferFromTime, sample, 0.5, time, failures, claims);
        QVERIFY(!failures && !claims);
        QCOMPARE(*time, 7.0);
    }

    void inferRoundTrip()
    {
        ProductData p = TwoGroupProduct();
        const std::vector<double> sample = RunCurves(p);
        for (const double percent : {0.05, 3.3, 27.0, 50.0, 99.99}) {
            std::optional<double> time, failures = percent, claims;
            InferFromSample(InferFromFailures, sample, p.MeanReductionFactor, time, failures,
                            claims);
            std::optional<double> back = time, f, c;
            InferFromSample(InferFromTime, sample, p.MeanReductionFactor, back, f, c);
            // Turning failures into a time and back must return the same share within a relative
            // 1e-12.
            VERIFY_REL(*f, percent / 100, 1e-12);
        }
    }

    void warrantyPeriods_data()
    {
        QTest::addColumn<int>("warranty");
        QTest::addColumn<int>("stepDays");
        QTest::addColumn<int>("periods");
        QTest::newRow("360 days") << 360 << 30 << 12;
        // 365 / 30 is 12.17, and any remainder adds a period. 361 days does the same, and 730 / 60
        // = 12.17 gives 13.
        QTest::newRow("365 days") << 365 << 30 << 13;
        QTest::newRow("361 days") << 361 << 30 << 13;
        QTest::newRow("730 days, 60-day periods") << 730 << 60 << 13;
        // A zero warranty has no periods.
        QTest::newRow("0 days") << 0 << 30 << 0;
        // 303 / 300 is 1.01 exactly, but the single-precision months make it fall short.
        QTest::newRow("303 days, 300-day periods") << 303 << 300 << 1;
        // 1203 / 300 = 4.01 is not cut short, unlike 303 / 300, and gives 5.
        QTest::newRow("1203 days, 300-day periods") << 1203 << 300 << 5;
    }
    void warrantyPeriods()
    {
        QFETCH(int, warranty);
        QFETCH(int, stepDays);
        QFETCH(int, periods);
        QCOMPARE(int(WarrantyPeriods(std::int16_t(warranty), std::int16_t(stepDays))), periods);
    }

    // The hand product sold 100 a month for a year: each period counts every lot sold so far.
    void handProductProjection()
    {
        ProductData p = HandProduct();
        SetSales(p, std::vector<double>(12, 100));
        RunCurves(p);
        QCOMPARE(int(ProjectSalesLots(p)), int(EngineOk));
        QCOMPARE(int(MonthsPerPeriod(p)), 1);
        QCOMPARE(int(CountSalesPeriods(p)), 12);
        // Period 1 has a failure share of 0.0505 and a claim share of 0.02525. 100 sales give 5.05
        // failures, which rounds to 5, and 2.525 claims, which rounds to 3.
        const int failures[13] = {0, 5, 5, 10, 10, 15, 15, 20, 20, 25, 25, 30, 30};
        const int claims[13] = {0, 3, 3, 5, 5, 8, 8, 10, 10, 13, 13, 15, 15};
        for (int i = 0; i <= 12; ++i) {
            QCOMPARE(p.FailuresPerPeriod[i], failures[i]);
            QCOMPARE(p.ClaimsPerPeriod[i], claims[i]);
            // Index 0 of the sales series is empty, and each month sells 100.
            QCOMPARE(p.PeriodSales[i], i == 0 ? 0.0 : 100.0);
        }
    }

    void projection_data()
    {
        QTest::addColumn<int>("stepDays");
        QTest::addColumn<int>("warranty");
        QTest::addColumn<int>("months");
        QTest::addColumn<QList<double>>("periodSales");
        QTest::addColumn<QList<int>>("failures");
        // Every age share 0.01 up to age 14, so a period's failures count the lots under warranty.
        QTest::newRow("a year, monthly periods")
            << 30 << 360 << 12 << QList<double>(12, 1000.0)
            << QList<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
        // Each lot adds 10 failures per age (1000 times 0.01) until the share stops. Here that is
        // after age 14, so the count flattens at 140.
        QTest::newRow("365 days reach age 14")
            << 30 << 365 << 16 << QList<double>(16, 1000.0)
            << QList<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 140, 140};
        QTest::newRow("360 days stop at age 13")
            << 30 << 360 << 15 << QList<double>(15, 1000.0)
            << QList<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 130, 130};
        // Two months per period put 2000 sales in each period, which gives 20 failures per age.
        // The 13th month forms a lone partial period.
        QTest::newRow("two-month periods, 13 months")
            << 60 << 360 << 13 << QList<double>{2000, 2000, 2000, 2000, 2000, 2000, 1000}
            << QList<int>{20, 40, 60, 80, 100, 120, 0};
        // The trailing partial period holds its month of sales but is not projected.
        QTest::newRow("three-month periods, 10 months")
            << 90 << 360 << 10 << QList<double>{3000, 3000, 3000, 1000, 0, 0, 0, 0, 0, 0}
            << QList<int>{30, 60, 90, 0, 0, 0, 0, 0, 0, 0};
    }
    void projection()
    {
        QFETCH(int, stepDays);
        QFETCH(int, warranty);
        QFETCH(int, months);
        QFETCH(QList<double>, periodSales);
        QFETCH(QList<int>, failures);
        ProductData p;
        p.StepDays = static_cast<std::int16_t>(stepDays);
        p.WarrantyDays = static_cast<std::int16_t>(warranty);
        SetSales(p, std::vector<double>(months, 1000));
        // Zero rows past age 14 make older lots add nothing. The size months + 2 covers every age
        // the projection reads.
        p.IntervalProb.assign(months + 2, SingleRow{});
        for (int age = 1; age <= std::min(14, months); ++age)
            p.IntervalProb[age] = SingleRow{0, 0.01f, 0.005f};
        QCOMPARE(int(ProjectSalesLots(p)), int(EngineOk));
        // The sales series is sized by months plus index 0, even when periods span several months.
        QCOMPARE(int(p.PeriodSales.size()), months + 1);
        for (int i = 0; i < periodSales.size(); ++i)
            QCOMPARE(p.PeriodSales[i + 1], periodSales[i]);
        for (int i = 0; i < failures.size(); ++i)
            QCOMPARE(p.FailuresPerPeriod[i + 1], failures[i]);
    }

    void projectionRoundsTiesToEven_data()
    {
        QTest::addColumn<double>("sales");
        QTest::addColumn<int>("failures");
        // 10 sales times 0.25 is 2.5, which rounds to 2. 14 times 0.25 is 3.5, which rounds to 4.
        QTest::newRow("2.5 gives 2") << 10.0 << 2;
        QTest::newRow("3.5 gives 4") << 14.0 << 4;
        // 2.5e9 failures exceed the 32-bit signed maximum of about 2.147e9.
        QTest::newRow("beyond 32 bits overflows") << 1e10 << -1;
    }
    void projectionRoundsTiesToEven()
    {
        QFETCH(double, sales);
        QFETCH(int, failures);
        ProductData p;
        p.StepDays = 30;
        p.WarrantyDays = 360;
        SetSales(p, {sales});
        p.IntervalProb.assign(3, SingleRow{});
        p.IntervalProb[1] = SingleRow{0, 0.25f, 0.5f};
        const auto code = ProjectSalesLots(p);
        if (failures < 0) {
            QCOMPARE(int(code), int(EngineOverflow));
            return;
        }
        QCOMPARE(int(code), int(EngineOk));
        QCOMPARE(p.FailuresPerPeriod[1], failures);
    }

    // Sales that grew after the curves were computed are still projected whole.
    void projectionSizedFromTheCurrentSeries()
    {
        ProductData p = HandProduct();
        SetSales(p, std::vector<double>(6, 100));
        RunCurves(p);
        QCOMPARE(int(p.FailuresPerPeriod.size()), 7);
        // The sales series is doubled after the curves were run, before projecting again.
        SetSales(p, std::vector<double>(12, 100));
        QCOMPARE(int(ProjectSalesLots(p)), int(EngineOk));
        QCOMPARE(int(p.FailuresPerPeriod.size()), 13);
        // Month 12 matches the full-year projection of the hand product: 30 failures and 15
        // claims.
        QCOMPARE(p.FailuresPerPeriod[12], 30);
        QCOMPARE(p.ClaimsPerPeriod[12], 15);
    }

    void salesPeriods_data()
    {
        QTest::addColumn<int>("stepDays");
        QTest::addColumn<int>("months");
        QTest::addColumn<int>("monthsPerPeriod");
        QTest::addColumn<int>("periods");
        // Seven months make two 90-day periods of three months each. The seventh month is left
        // out.
        QTest::newRow("90 days, 7 months") << 90 << 7 << 3 << 2;
        QTest::newRow("60 days, 5 months") << 60 << 5 << 2 << 2;
        QTest::newRow("30 days, 12 months") << 30 << 12 << 1 << 12;
        // Two months fill no 90-day period.
        QTest::newRow("fewer months than a period") << 90 << 2 << 3 << 0;
    }
    void salesPeriods()
    {
        QFETCH(int, stepDays);
        QFETCH(int, months);
        ProductData p;
        p.StepDays = static_cast<std::int16_t>(stepDays);
        p.SalesMonths = static_cast<std::int16_t>(months);
        QTEST(int(MonthsPerPeriod(p)), "monthsPerPeriod");
        QTEST(int(CountSalesPeriods(p)), "periods");
    }

    void servicePosts_data()
    {
        QTest::addColumn<int>("stepDays");
        QTest::addColumn<int>("claimsPerPost");
        QTest::addColumn<int>("claims");
        QTest::addColumn<int>("posts");
        QTest::newRow("no claims") << 30 << 30 << 0 << 0;
        QTest::newRow("one claim") << 30 << 30 << 1 << 1;
        QTest::newRow("30 claims") << 30 << 30 << 30 << 1;
        QTest::newRow("31 claims") << 30 << 30 << 31 << 2;
        // 302 / 300 exceeds 1 by less than 0.01 and needs no second post. 304 / 300 exceeds it by
        // more and does.
        QTest::newRow("302 of 300: below a hundredth") << 30 << 300 << 302 << 1;
        QTest::newRow("304 of 300") << 30 << 300 << 304 << 2;
        // A 90-day period spans three months, so a post covers 30 times 3 = 90 claims.
        QTest::newRow("90 in a quarter") << 90 << 30 << 90 << 1;
        QTest::newRow("91 in a quarter") << 90 << 30 << 91 << 2;
        // 20000 claims per month times two months is 40000, beyond 16 bits.
        QTest::newRow("capacity beyond 16 bits") << 60 << 20000 << 1 << -1;
        // 40000 claims at one per post would need 40000 posts, also beyond 16 bits.
        QTest::newRow("posts beyond 16 bits") << 30 << 1 << 40000 << -1;
    }
    void servicePosts()
    {
        QFETCH(int, stepDays);
        QFETCH(int, claimsPerPost);
        QFETCH(int, claims);
        QFETCH(int, posts);
        ProductData p;
        p.StepDays = static_cast<std::int16_t>(stepDays);
        p.SalesMonths = 4;
        // Index 0 is unused, and the four monthly periods all carry the same claim count.
        p.ClaimsPerPeriod = {0, claims, claims, claims, claims};
        const auto code = ComputeServicePosts(p, static_cast<std::int16_t>(claimsPerPost));
        if (posts < 0) {
            QCOMPARE(int(code), int(EngineOverflow));
            return;
        }
        QCOMPARE(int(code), int(EngineOk));
        QCOMPARE(int(p.PostsPerPeriod.size()), 5);
        QCOMPARE(int(p.PostsPerPeriod[1]), posts);
        QCOMPARE(int(p.PostsPerPeriod[0]), int(EngineOk));
        if (stepDays == 90) // one complete period of three months; the fourth month counts nowhere
            QCOMPARE(int(p.PostsPerPeriod[2]), int(EngineOk));
    }

    void gainSeries()
    {
        ProductData p;
        p.StepDays = 90;
        p.SalesMonths = 7;
        p.PeriodSales = {0, 3000, 1500, 900, 0, 0, 0, 0};
        // One unit is worth 10000 money units, so 125000 stands for 12.5 per sale.
        p.GainPerUnit = Money::fromUnits(125000); // 12.5
        std::int32_t scale = 0;
        QCOMPARE(int(ComputeGainSeries(p, scale)), int(EngineOk));
        // Gain per period is period sales times 12.5 over the three months per period: 3000 gives
        // 12500 and 1500 gives 6250. The seventh month is dropped.
        QCOMPARE(p.GainCurve, (std::vector<double>{0, 12500, 6250}));
        // 10000 is the power of ten at or below the largest gain, 12500.
        QCOMPARE(scale, 10000);
    }

    // Fewer sales months than one period: no gain series, and the scale stays 1.
    void gainSeriesWithoutCompletePeriod()
    {
        ProductData p;
        p.StepDays = 90;
        p.SalesMonths = 2;
        p.PeriodSales = {0, 3000, 0};
        p.GainPerUnit = Money::fromUnits(125000);
        // The stale curve is cut back to its index-0 entry.
        p.GainCurve = {0, 7, 7};
        std::int32_t scale = 0;
        QCOMPARE(int(ComputeGainSeries(p, scale)), int(EngineOk));
        QCOMPARE(int(p.GainCurve.size()), 1);
        QCOMPARE(scale, 1);
    }

    void moneyScale_data()
    {
        QTest::addColumn<double>("largest");
        QTest::addColumn<int>("scale");
        // The rows give 1 below 100, and otherwise a power of ten at or below the magnitude of the
        // largest gain. Negative gains count by their size.
        QTest::newRow("99") << 99.0 << 1;
        QTest::newRow("100") << 100.0 << 100;
        QTest::newRow("12500") << 12500.0 << 10000;
        QTest::newRow("5141.67") << 5141.67 << 1000;
        QTest::newRow("negative") << -250.0 << 100;
        QTest::newRow("1e9") << 1.5e9 << 1000000000;
        QTest::newRow("beyond 32 bits") << 2e10 << -1;
    }
    void moneyScale()
    {
        QFETCH(double, largest);
        QFETCH(int, scale);
        ProductData p;
        p.StepDays = 30;
        p.SalesMonths = 1;
        // With one month per period and a gain of 1 per sale, the largest gain equals the sales
        // figure.
        p.PeriodSales = {0, largest};
        p.GainPerUnit = Money::fromUnits(10000); // 1
        std::int32_t moneyScale = 0;
        const auto code = ComputeGainSeries(p, moneyScale);
        if (scale < 0) {
            QCOMPARE(int(code), int(EngineOverflow));
            // moneyScale started at 0; staying 0 shows that it is written only on success.
            QCOMPARE(moneyScale, 0); // the caller's scale is left alone
            return;
        }
        QCOMPARE(int(code), int(EngineOk));
        QCOMPARE(moneyScale, scale);
    }

    void monthlyLoss()
    {
        ProductData p;
        p.StepDays = 60;
        p.SalesMonths = 4;
        p.ClaimsPerPeriod = {0, 7, 3, 0, 0};
        p.LossPerClaim = Money::fromUnits(25001); // 2.5001
        double loss = 0;
        QCOMPARE(int(MonthlyLoss(p, 1, loss)), int(EngineOk));
        // 60-day periods span two months. Period 1 has 7 claims at 2.5001 each, which is 17.5007
        // per period, or half that per month.
        QCOMPARE(loss, 17.5007 / 2);
        // Four months make only two 60-day periods, so period 3 is out of range.
        QCOMPARE(int(MonthlyLoss(p, 3, loss)), int(EngineIndexOutOfRange));
        // 2^61 units times 7 claims leaves the money range.
        p.LossPerClaim = Money::fromUnits(std::int64_t(1) << 61);
        QCOMPARE(int(MonthlyLoss(p, 1, loss)), int(EngineOverflow));
    }

    void table()
    {
        ProductData p;
        p.StepDays = 60;
        p.SalesMonths = 5;
        p.PeriodSales = {0, 1000, 600, 400, 0, 0};
        p.FailuresPerPeriod = {0, 3, 8, 0, 0, 0};
        p.ClaimsPerPeriod = {0, 1, 5, 0, 0, 0};
        std::vector<MultiLotRow> rows;
        QCOMPARE(int(BuildMultiLotTable(p, rows)), int(EngineOk));
        QCOMPARE(int(rows.size()), 3);
        // Columns, as the numbers show: day 60; 1000 sales over two months, 500 each; running
        // sales 500; failures 3 / 2 = 1.5 and running 1.5; claims 1 / 2 = 0.5 and running 0.5.
        QCOMPARE(rows[1], (MultiLotRow{0, 60, 500, 500, 1.5, 1.5, 0.5, 0.5}));
        // Period 2 reads day 120, 600 / 2 = 300 sales a month (running 800), 8 / 2 = 4 failures
        // (running 5.5), and 5 / 2 = 2.5 claims (running 3).
        QCOMPARE(rows[2], (MultiLotRow{0, 120, 300, 800, 4, 5.5, 2.5, 3}));
        // The running sums restart on every call.
        QCOMPARE(int(BuildMultiLotTable(p, rows)), int(EngineOk));
        // A second call gives 800 again, not 1600.
        QCOMPARE(rows[2][3], 800.0);
        // A running sum beyond the double range is an overflow, not an infinity.
        p.PeriodSales = {0, 1e308, 1e308, 0, 0, 0};
        p.StepDays = 30;
        QCOMPARE(int(BuildMultiLotTable(p, rows)), int(EngineOverflow));
    }

    // The run keeps its results only when it succeeds: a failure leaves the last good ones.
    void lotRunKeepsTheLastGoodResults()
    {
        ProductData expected = TwoGroupProduct();
        const std::vector<double> expectedSample = RunCurves(expected);

        ProductData p = TwoGroupProduct();
        // The preset sample differs from the expected one, so a match afterwards shows the run
        // replaced it.
        std::vector<double> sample{0.0, 5.0};
        QCOMPARE(int(SimulateLot(p, sample)), int(EngineOk));
        QVERIFY(sample == expectedSample);
        QCOMPARE(p.HorizonDays, expected.HorizonDays);
        QCOMPARE(p.PeriodCount, expected.PeriodCount);
        QVERIFY(p.LotCumFailures == expected.LotCumFailures);
        QVERIFY(p.IntervalProb == expected.IntervalProb);

        p.LotSize = 1700; // 20 * 1700 leaves the 16-bit range
        // The failed run must leave the sample and every curve from the good run unchanged.
        QCOMPARE(int(SimulateLot(p, sample)), int(EngineOverflow));
        QVERIFY(sample == expectedSample);
        QCOMPARE(p.HorizonDays, expected.HorizonDays);
        QCOMPARE(p.StepDays, expected.StepDays);
        QVERIFY(p.LotCumFailures == expected.LotCumFailures);
        QVERIFY(p.WarrantyCumFailures == expected.WarrantyCumFailures);
        QCOMPARE(p.LotSize, std::int16_t(1700)); // the inputs stay as edited
    }

    void multiLotRunIsItsSteps_data();
    void multiLotRunIsItsSteps();
    void failedRunsLeaveTheResultAlone();

    void wholeRunOfARealisticProduct()
    {
        ProductData p = TwoGroupProduct();
        SetSales(p, {500, 800, 1200, 1500, 1500, 1400, 1300, 1200, 1600, 2000, 2200, 2500, 900});
        const std::vector<double> sample = RunCurves(p);
        QCOMPARE(int(sample.size()), 2001);
        QCOMPARE(p.MeanReductionFactor, (70 * double(0.8f) + 30 * double(0.6f)) / 100);
        // The lot curve must never fall from one period to the next.
        for (int j = 1; j <= p.PeriodCount; ++j)
            QVERIFY(p.LotCumFailures[j] >= p.LotCumFailures[j - 1]);
        // Within the ages shared by both curves, warranty failures never exceed the lot's.
        for (int i = 1; i <= std::min<int>(p.PeriodCount, AgeCount(p)); ++i)
            QVERIFY(p.WarrantyCumFailures[i] <= p.LotCumFailures[i]);
        QCOMPARE(int(ProjectSalesLots(p)), int(EngineOk));
        QCOMPARE(int(ComputeServicePosts(p, 30)), int(EngineOk));
        std::vector<MultiLotRow> rows;
        QCOMPARE(int(BuildMultiLotTable(p, rows)), int(EngineOk));
        // One row per complete sales period plus row 0.
        QCOMPARE(int(rows.size()), CountSalesPeriods(p) + 1);
        for (int i = 2; i < int(rows.size()); ++i)
            QVERIFY(rows[i][5] >= rows[i - 1][5]);
    }
};

// The multi-lot run gives what its steps give one after the other, and only what was asked for.
void TestEngine::multiLotRunIsItsSteps_data()
{
    // Rows toggle the service-post and money steps. One row leaves the loss amount at zero.
    QTest::addColumn<bool>("posts");
    QTest::addColumn<bool>("money");
    QTest::addColumn<qint64>("lossUnits");
    QTest::newRow("everything") << true << true << qint64(1200000);
    QTest::newRow("projection and table only") << false << false << qint64(1200000);
    QTest::newRow("no loss amount: no money") << true << true << qint64(0);
}

void TestEngine::multiLotRunIsItsSteps()
{
    QFETCH(bool, posts);
    QFETCH(bool, money);
    QFETCH(qint64, lossUnits);
    ProductData input = TwoGroupProduct();
    SetSales(input, {500, 800, 1200, 1500, 1500, 1400, 1300, 1200, 1600, 2000, 2200, 2500, 900});
    input.GainPerUnit = Money::fromUnits(450000);
    input.LossPerClaim = Money::fromUnits(lossUnits);
    SingleLotResult single;
    QCOMPARE(int(RunSingleLot(input, single)), int(EngineOk));
    ProductData steps = input;
    // The single-lot run must yield the same sample as the curves run step by step.
    QVERIFY(RunCurves(steps) == single.Sample);
    // The warranty failure share is the warranty curve at its last age. The claim share scales it
    // by the mean reduction factor.
    QCOMPARE(single.WarrantyFailureShare, steps.WarrantyCumFailures[AgeCount(steps)]);
    QCOMPARE(single.WarrantyClaimShare, single.WarrantyFailureShare * steps.MeanReductionFactor);

    MultiLotOptions options;
    options.ServicePosts = posts;
    options.ClaimsPerPost = 7;
    options.GainAndLoss = money;
    MultiLotResult multi;
    // The multi-lot run starts from the product kept by the single-lot run, while the hand-run
    // steps continue on the copy.
    QCOMPARE(int(RunMultiLot(single.Product, options, multi)), int(EngineOk));
    QCOMPARE(int(ProjectSalesLots(steps)), int(EngineOk));
    std::vector<MultiLotRow> table;
    QCOMPARE(int(BuildMultiLotTable(steps, table)), int(EngineOk));
    QVERIFY(multi.Table == table);
    QVERIFY(multi.Product.ClaimsPerPeriod == steps.ClaimsPerPeriod);
    QCOMPARE(int(multi.Periods), CountSalesPeriods(steps));
    // Sales periods count the sales series without its index-0 entry.
    QCOMPARE(int(multi.SalesPeriods), int(steps.PeriodSales.size()) - 1);
    QCOMPARE(multi.HasPosts, posts);
    if (posts) {
        QCOMPARE(int(ComputeServicePosts(steps, 7)), int(EngineOk));
        QVERIFY(multi.Product.PostsPerPeriod == steps.PostsPerPeriod);
        // The peak is the largest entry of the posts series.
        QCOMPARE(multi.PeakPosts,
                 int(*std::max_element(steps.PostsPerPeriod.begin(), steps.PostsPerPeriod.end())));
    }
    // Money results appear only when they were asked for and a loss amount is set.
    QCOMPARE(multi.HasMoney, money && lossUnits != 0);
    if (multi.HasMoney) {
        std::int32_t scale = 0;
        QCOMPARE(int(ComputeGainSeries(steps, scale)), int(EngineOk));
        QCOMPARE(multi.MoneyScale, scale);
        double gain = 0, loss = 0;
        for (int i = 1; i <= multi.Periods; ++i) {
            double monthly = 0;
            QCOMPARE(int(MonthlyLoss(steps, i, monthly)), int(EngineOk));
            QCOMPARE(multi.MonthlyLoss[i], monthly);
            // Totals add each period's monthly gain and loss times the months per period.
            gain += steps.GainCurve[i] * MonthsPerPeriod(steps);
            loss += monthly * MonthsPerPeriod(steps);
        }
        QCOMPARE(multi.TotalGain, gain);
        QCOMPARE(multi.TotalLoss, loss);
    }
}

// A run that fails at any step leaves the result it was given untouched.
void TestEngine::failedRunsLeaveTheResultAlone()
{
    ProductData p = TwoGroupProduct();
    SetSales(p, {500, 800, 1200, 1500, 1500, 1400, 1300, 1200, 1600, 2000, 2200, 2500, 900});
    SingleLotResult single;
    QCOMPARE(int(RunSingleLot(p, single)), int(EngineOk));
    p.LotSize = 1700;
    // The run writes into a copy, so a failure can be compared against the good result.
    SingleLotResult kept = single;
    QCOMPARE(int(RunSingleLot(p, kept)), int(EngineOverflow));
    QVERIFY(kept.Sample == single.Sample);
    QCOMPARE(kept.Product.LotSize, single.Product.LotSize);

    MultiLotResult multi;
    // Default options are used here.
    QCOMPARE(int(RunMultiLot(single.Product, {}, multi)), int(EngineOk));
    ProductData huge = single.Product;
    // As in monthlyLoss, 2^61 units of loss per claim make the run overflow.
    huge.LossPerClaim = Money::fromUnits(std::int64_t(1) << 61);
    huge.GainPerUnit = Money::fromUnits(10000);
    MultiLotResult after = multi;
    QCOMPARE(int(RunMultiLot(huge, {}, after)), int(EngineOverflow));
    // After the overflow, the table and the money flag are those of the earlier good run.
    QVERIFY(after.Table == multi.Table);
    QCOMPARE(after.HasMoney, multi.HasMoney);
}

VELTRIO_TEST_MAIN(TestEngine)
#include "tst_engine.moc"
