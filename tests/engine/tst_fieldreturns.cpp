#include "EngineTestProducts.h"
#include "TestSupport.h"

#include "engine/EngineError.h"
#include "engine/FailureSample.h"
#include "engine/FieldReturns.h"
#include "engine/MultiLot.h"
#include "engine/PeriodCurves.h"
#include "model/ReturnRows.h"

#include <algorithm>
#include <cmath>
#include <random>

Q_DECLARE_METATYPE(ReturnRecord)

namespace {

ReturnRecord Return(int saleYear, int saleMonth, int claimYear, int claimMonth, int count)
{
    const int sale = saleYear * 12 + saleMonth - 1;
    const int claim = claimYear * 12 + claimMonth - 1;
    return {YearText(sale), MonthText(sale), YearText(claim), MonthText(claim), count};
}

std::vector<double> Sample(ProductData &p)
{
    std::vector<double> sample;
    if (GenerateFailureSample(p, sample) != EngineOk)
        qWarning("sample failed");
    return sample;
}

// Every cell of the lots up to the last sales month, observed as the model with k foresees.
std::vector<ObservedCell> CellsFromModel(const ProductData &p, const std::vector<double> &sample,
                                         double k)
{
    const std::vector<double> shares = MonthlyClaimShares(p, sample, k);
    std::vector<ObservedCell> cells;
    for (int i = 1; i <= p.SalesMonths; ++i) {
        for (int age = 1; age <= std::min<int>(WarrantyMonths(p), p.SalesMonths - i + 1); ++age)
            cells.push_back({i, age, p.SalesVolume[i] * shares[age]});
    }
    return cells;
}

// The two-group product sold 500 a month for 24 months, its claims drawn with Poisson noise from
// its sample stretched by k.
ProductData DrawnProduct(double k, std::int16_t warranty = 365, unsigned seed = 20260101)
{
    ProductData p = TwoGroupProduct(warranty);
    SetSales(p, 2000, 1, std::vector<double>(24, 500));
    const std::vector<double> sample = Sample(p);
    std::mt19937 random(seed);
    for (const ObservedCell &cell : CellsFromModel(p, sample, k)) {
        std::poisson_distribution<int> draw(std::max(cell.Observed, 1e-12));
        const int count = draw(random);
        if (count > 0)
            p.Returns.push_back(
                Return(2000, cell.SalesRow, 2000, cell.SalesRow + cell.Age - 1, count));
    }
    return p;
}

// Every k from low to high at which the stretched sample's reading may change: where a failure
// time crosses the end of a month or the warranty. Worked out from the definition.
std::vector<double> ReadingChanges(const ProductData &p, const std::vector<double> &sample,
                                   double low, double high)
{
    std::vector<double> changes{low, high};
    for (std::size_t i = 1; i < sample.size(); ++i) {
        for (int a = 0; a <= WarrantyMonths(p); ++a) {
            const double k = (a == 0 ? double(p.WarrantyDays) : 30.0 * a) / sample[i];
            if (k > low && k < high)
                changes.push_back(k);
        }
    }
    std::sort(changes.begin(), changes.end());
    return changes;
}

} // namespace

class TestFieldReturns : public QObject
{
    Q_OBJECT

private slots:
    void init() { PinTestEnvironment(); }

    void calendarMonths_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<int>("calendar");
        QTest::newRow("two digits") << "2026"
                                    << "03" << 2026 * 12 + 2;
        QTest::newRow("one digit, blanks") << " 2026 "
                                           << "3" << 2026 * 12 + 2;
        QTest::newRow("December") << "1999"
                                  << "12" << 1999 * 12 + 11;
        QTest::newRow("month 13") << "2026"
                                  << "13" << -1;
        QTest::newRow("month 0") << "2026"
                                 << "0" << -1;
        QTest::newRow("a name") << "2026"
                                << "Jan" << -1;
        QTest::newRow("no year") << ""
                                 << "01" << -1;
    }
    void calendarMonths()
    {
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(int, calendar);
        QCOMPARE(CalendarMonth(year.toStdString(), month.toStdString()).value_or(-1), calendar);
    }

    void returnFaults_data()
    {
        QTest::addColumn<ReturnRecord>("row");
        QTest::addColumn<QString>("fault");
        QTest::newRow("fine") << Return(2026, 1, 2026, 3, 4) << "";
        QTest::newRow("claimed in the sale month") << Return(2026, 2, 2026, 2, 0) << "";
        QTest::newRow("sold outside the series")
            << Return(2025, 12, 2026, 3, 4)
            << "sale_month: 12/2025 is not a month of the sales "
               "series";
        QTest::newRow("claimed before sold")
            << Return(2026, 3, 2026, 2, 4)
            << "claim_month: 02/2026 is before the sale month 03/2026";
        QTest::newRow("negative") << Return(2026, 1, 2026, 3, -1)
                                  << "count: expected a whole number not below 0";
        QTest::newRow("twice the same cell")
            << Return(2026, 1, 2026, 1, 2)
            << "claim_month: an earlier row has the same sale and claim months";
        ReturnRecord bad = Return(2026, 1, 2026, 3, 4);
        bad.ClaimMonth = "Mar";
        QTest::newRow("claim month a name")
            << bad
            << "claim_month: expected a year and a month from 1 to 12, got \"2026\", \"Mar\"";
    }
    void returnFaults()
    {
        QFETCH(ReturnRecord, row);
        QFETCH(QString, fault);
        ProductData p = HandProduct();
        SetSales(p, 2026, 1, {100, 100, 100});
        p.Returns = {Return(2026, 1, 2026, 1, 1), row};
        const auto found = FindReturnFault(p);
        QCOMPARE(found ? QString::fromStdString(found->field + ": " + found->what) : QString(),
                 fault);
        if (found)
            QCOMPARE(int(found->row), 1);
        std::vector<double> sample = Sample(p);
        ReturnsAnalysis analysis;
        QCOMPARE(int(AnalyseReturns(p, sample, {}, analysis)),
                 fault.isEmpty() ? int(EngineOk) : int(EngineIndexOutOfRange));
    }

    // The hand product sold 100, 200 and 300 in three months. Its failure curve on 30-day periods
    // is 0.0505, 0.0505, 0.1005 (the first sample position reaching each period's end), so a lot
    // claims half of 0.0505 at age 1, nothing at age 2 and half of 0.05 at age 3.
    void handWorkedCells()
    {
        ProductData p = HandProduct();
        SetSales(p, 2026, 1, {100, 200, 300});
        p.Returns = {Return(2026, 1, 2026, 1, 3), Return(2026, 1, 2026, 3, 2),
                     Return(2026, 3, 2026, 3, 8)};
        const std::vector<double> sample = Sample(p);
        const std::vector<double> shares = MonthlyClaimShares(p, sample, 1);
        QCOMPARE(int(shares.size()), 13);
        QCOMPARE(shares[1], 0.5 * 0.0505);
        QCOMPARE(shares[2], 0.0);
        VERIFY_APPROX(shares[3], 0.5 * 0.05, 1e-15);

        ReturnsAnalysis a;
        QCOMPARE(int(AnalyseReturns(p, sample, {}, a)), int(EngineOk));
        QCOMPARE(a.FirstMonth, 2026 * 12);
        QCOMPARE(a.DataUntil, 2026 * 12 + 2);
        QCOMPARE(a.WarrantyMonths, 12);
        // Cells by lot, then claim month: (lot, age, observed, expected).
        const double cells[6][4] = {{1, 1, 3, 2.525}, {1, 2, 0, 0}, {1, 3, 2, 2.5},
                                    {2, 1, 0, 5.05},  {2, 2, 0, 0}, {3, 1, 8, 7.575}};
        QCOMPARE(int(a.Cells.size()), 6);
        for (int c = 0; c < 6; ++c) {
            QCOMPARE(a.Cells[c].SalesRow, int(cells[c][0]));
            QCOMPARE(a.Cells[c].Age, int(cells[c][1]));
            QCOMPARE(a.Cells[c].Observed, cells[c][2]);
            VERIFY_APPROX(a.Cells[c].Expected, cells[c][3], 1e-12);
            QVERIFY(!a.Cells[c].OutsideWarranty);
        }
        const double bySale[3][3] = {{100, 5, 5.025}, {200, 0, 5.05}, {300, 8, 7.575}};
        const double byClaim[3][2] = {{3, 2.525}, {0, 5.05}, {10, 10.075}};
        QCOMPARE(int(a.BySaleMonth.size()), 3);
        QCOMPARE(int(a.ByClaimMonth.size()), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(a.BySaleMonth[i].SalesRow, i + 1);
            QCOMPARE(a.BySaleMonth[i].Sold, bySale[i][0]);
            QCOMPARE(a.BySaleMonth[i].Observed, bySale[i][1]);
            VERIFY_APPROX(a.BySaleMonth[i].Expected, bySale[i][2], 1e-12);
            QCOMPARE(a.ByClaimMonth[i].Month, 2026 * 12 + i);
            QCOMPARE(a.ByClaimMonth[i].Observed, byClaim[i][0]);
            VERIFY_APPROX(a.ByClaimMonth[i].Expected, byClaim[i][1], 1e-12);
        }
        // The second lot: none came where 5.05 were expected, chi-squared 5.05, p 0.0246.
        VERIFY_APPROX(a.BySaleMonth[1].Test.Chi2, 5.05, 1e-12);
        VERIFY_APPROX(a.BySaleMonth[1].Test.PValue, 0.024626, 1e-6);
        QCOMPARE(a.BySaleMonth[1].Test.Flag, ReturnFlag::Caution);
        QCOMPARE(a.BySaleMonth[0].Test.Flag, ReturnFlag::Within);
        VERIFY_APPROX(a.BySaleMonth[1].Interval.High, 3.688879, 1e-6);
        QCOMPARE(a.Total.Observed, 13.0);
        VERIFY_APPROX(a.Total.Expected, 17.65, 1e-12);
        // Beside the interval of the observed count, the band of the expected one, rounded
        // outwards: the most x with P(X <= x) <= 2.5 % and the least with P(X <= x) >= 97.5 %
        // for a Poisson count X of mean 5.05 are 0 (0.6 %) and 10 (98.5 %).
        QCOMPARE(a.BySaleMonth[1].ExpectedBand.Low, 0.0);
        QCOMPARE(a.BySaleMonth[1].ExpectedBand.High, 10.0);
        // The running totals of the claim months, with the band of each expected total
        // (around 2.525: 0 to 6; 7.575: 2 to 13; 17.65: 9 to 26).
        const double cumulative[3][4] = {{3, 2.525, 0, 6}, {3, 7.575, 2, 13}, {13, 17.65, 9, 26}};
        QCOMPARE(int(a.Cumulative.size()), 3);
        double calibrated = 0;
        for (int i = 0; i < 3; ++i) {
            const CumulativeMonth &m = a.Cumulative[i];
            calibrated += a.ByClaimMonth[i].ExpectedCalibrated;
            QCOMPARE(m.Month, 2026 * 12 + i);
            QCOMPARE(m.Observed, cumulative[i][0]);
            VERIFY_APPROX(m.Expected, cumulative[i][1], 1e-12);
            QCOMPARE(m.ExpectedBand.Low, cumulative[i][2]);
            QCOMPARE(m.ExpectedBand.High, cumulative[i][3]);
            QCOMPARE(m.ExpectedCalibrated, calibrated);
        }
        // The forecast runs from April to the twelfth month of the last lot.
        QCOMPARE(int(a.Given.Months.size()), 11);
        QCOMPARE(a.Given.Months.front().Month, 2026 * 12 + 3);
        QCOMPARE(a.Given.Months.back().Month, 2026 * 12 + 13);
        // April: ages 4, 3 and 2 of the three lots.
        VERIFY_APPROX(a.Given.Months[0].Central, 100 * shares[4] + 200 * shares[3] + 0, 1e-12);
    }

    // With a 30-day step, the expected claims of a calendar month summed over the lots are the
    // multi-lot projection's claims of that period before its rounding (to the single precision
    // in which the projection keeps its shares).
    void sameAsTheProjection_data()
    {
        QTest::addColumn<int>("warranty");
        QTest::newRow("365 days") << 365;
        QTest::newRow("360 days") << 360;
        QTest::newRow("200 days") << 200;
    }
    void sameAsTheProjection()
    {
        QFETCH(int, warranty);
        ProductData p = TwoGroupProduct(static_cast<std::int16_t>(warranty));
        std::vector<double> volumes;
        for (int i = 0; i < 24; ++i)
            volumes.push_back(800 + 37 * ((i * 7) % 11));
        SetSales(p, 2000, 11, volumes);
        const std::vector<double> sample = Sample(p);
        QCOMPARE(int(ComputePeriodCurves(p, sample)), int(EngineOk));
        QCOMPARE(int(p.StepDays), 30);
        QCOMPARE(int(ProjectSalesLots(p)), int(EngineOk));

        ReturnsOptions options;
        options.DataUntil = 2000 * 12 + 10 + 23;
        ReturnsAnalysis a;
        QCOMPARE(int(AnalyseReturns(p, sample, options, a)), int(EngineOk));
        QCOMPARE(int(a.ByClaimMonth.size()), 24);
        const int nW = WarrantyPeriods(p.WarrantyDays, 30);
        for (int i = 1; i <= 24; ++i) {
            double claims = 0;
            for (int j = std::max(1, i - nW); j <= i; ++j)
                claims += p.PeriodSales[j] * p.IntervalProb[i - j + 1][2];
            VERIFY_REL(a.ByClaimMonth[i - 1].Expected, claims, 1e-6);
            QVERIFY(std::fabs(a.ByClaimMonth[i - 1].Expected - p.ClaimsPerPeriod[i]) <= 0.5 + 1e-4);
        }
    }

    // Published exact 95 % intervals of a Poisson mean for an observed count.
    void poissonIntervals_data()
    {
        QTest::addColumn<double>("observed");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::newRow("0") << 0.0 << 0.0 << 3.6889;
        QTest::newRow("1") << 1.0 << 0.0253 << 5.5716;
        QTest::newRow("2") << 2.0 << 0.2422 << 7.2247;
        QTest::newRow("5") << 5.0 << 1.6235 << 11.6683;
        QTest::newRow("10") << 10.0 << 4.7954 << 18.3904;
        QTest::newRow("20") << 20.0 << 12.2165 << 30.8884;
    }
    void poissonIntervals()
    {
        QFETCH(double, observed);
        QFETCH(double, low);
        QFETCH(double, high);
        const CountInterval interval = PoissonInterval(observed);
        VERIFY_APPROX(interval.Low, low, 5e-5);
        VERIFY_APPROX(interval.High, high, 5e-5);
    }

    void flags_data()
    {
        QTest::addColumn<double>("observed");
        QTest::addColumn<double>("expected");
        QTest::addColumn<double>("caution");
        QTest::addColumn<int>("flag");
        const int within = int(ReturnFlag::Within);
        const int caution = int(ReturnFlag::Caution);
        const int critical = int(ReturnFlag::Critical);
        // Chi-squared of one degree: 2.706 at 10 %, 6.635 at 1 %.
        QTest::newRow("as expected") << 100.0 << 100.0 << 0.10 << within;
        QTest::newRow("16 more: 2.56") << 116.0 << 100.0 << 0.10 << within;
        QTest::newRow("17 more: 2.89") << 117.0 << 100.0 << 0.10 << caution;
        QTest::newRow("17 fewer: 2.89") << 83.0 << 100.0 << 0.10 << caution;
        QTest::newRow("25 more: 6.25") << 125.0 << 100.0 << 0.10 << caution;
        QTest::newRow("26 more: 6.76") << 126.0 << 100.0 << 0.10 << critical;
        QTest::newRow("caution at 5 %: 2.89") << 117.0 << 100.0 << 0.05 << within;
        QTest::newRow("caution at 5 %: 4.41") << 121.0 << 100.0 << 0.05 << caution;
        QTest::newRow("none expected, none came") << 0.0 << 0.0 << 0.10 << within;
        QTest::newRow("none expected, one came") << 1.0 << 0.0 << 0.10 << critical;
    }
    void flags()
    {
        QFETCH(double, observed);
        QFETCH(double, expected);
        QFETCH(double, caution);
        QFETCH(int, flag);
        QCOMPARE(int(TestCount(observed, expected, caution, 0.01).Flag), flag);
        // The critical level is settable too: at 0.1 % the 6.76 is only caution.
        if (observed == 126)
            QCOMPARE(TestCount(observed, expected, caution, 0.001).Flag, ReturnFlag::Caution);
    }

    // Claims exactly as the stretched sample gives them, without noise: the fit is the range of k
    // over which the stretched sample reads the same, the true k within it, and k its middle.
    // (Claims that read the same over a range cannot tell its k apart: how near the middle comes
    // to the true k is bounded by the range, here well under 1 %.)
    void calibrationRecoversK_data()
    {
        QTest::addColumn<double>("k");
        QTest::newRow("field fails sooner") << 0.8;
        QTest::newRow("as the model") << 1.0;
        QTest::newRow("field fails later") << 1.3;
    }
    void calibrationRecoversK()
    {
        QFETCH(double, k);
        ProductData p = TwoGroupProduct();
        SetSales(p, 2000, 1, std::vector<double>(24, 1000));
        const std::vector<double> sample = Sample(p);
        const ReturnsCalibration fit = FitCalibration(p, sample, CellsFromModel(p, sample, k));
        QVERIFY(fit.Fitted);
        QVERIFY(fit.KEqualLow <= k && k <= fit.KEqualHigh);
        QVERIFY(fit.KEqualHigh - fit.KEqualLow < 5e-3 * k);
        QCOMPARE(fit.K, (fit.KEqualLow + fit.KEqualHigh) / 2);
        VERIFY_APPROX(fit.DevianceAfter, 0.0, 1e-9);
        // Just past either end of the range the shares, and so the deviance, change.
        QVERIFY(ReturnsDeviance(p, sample, CellsFromModel(p, sample, k),
                                fit.KEqualLow * (1 - 1e-9)) > 1e-9);
        QVERIFY(ReturnsDeviance(p, sample, CellsFromModel(p, sample, k),
                                fit.KEqualHigh * (1 + 1e-9)) > 1e-9);
        QVERIFY(fit.KLow <= fit.KEqualLow && fit.KEqualHigh <= fit.KHigh);
        QCOMPARE(fit.Dof, fit.Cells - 1);
        if (k != 1)
            QVERIFY(fit.DevianceBefore > 100);
    }

    // Claims drawn with Poisson noise from the model with k = 0.8 through the whole analysis.
    void calibrationWithNoise()
    {
        ProductData p = DrawnProduct(0.8);
        const std::vector<double> sample = Sample(p);
        ReturnsAnalysis a;
        QCOMPARE(int(AnalyseReturns(p, sample, {}, a)), int(EngineOk));
        const ReturnsCalibration &fit = a.Calibration;
        QVERIFY(fit.Fitted);
        QVERIFY(!fit.Flat);
        QVERIFY2(fit.KLow < 0.8 && 0.8 < fit.KHigh,
                 qPrintable(QString("%1 .. %2").arg(fit.KLow).arg(fit.KHigh)));
        QVERIFY(fit.KLow < fit.K && fit.K < fit.KHigh);
        QVERIFY(!fit.LowAtLimit && !fit.HighAtLimit);
        QVERIFY(fit.DevianceAfter < fit.DevianceBefore);
        // The interval holds every k whose deviance lies within the rise allowed above the
        // least: just inside its ends it does, just outside and anywhere beyond it does not, and
        // nowhere is the deviance below the least. The rise is never below the chi-squared
        // quantile of one degree, and the same claims give the same rise.
        QVERIFY(fit.Rise >= 3.841458 && fit.Rise < 20);
        ReturnsAnalysis again;
        QCOMPARE(int(AnalyseReturns(p, sample, {}, again)), int(EngineOk));
        QCOMPARE(again.Calibration.Rise, fit.Rise);
        std::vector<ObservedCell> cells;
        for (const ReturnCell &c : a.Cells) {
            if (!c.OutsideWarranty)
                cells.push_back({c.SalesRow, c.Age, c.Observed});
        }
        const auto rise = [&](double k) {
            return ReturnsDeviance(p, sample, cells, k) - fit.DevianceAfter;
        };
        QVERIFY(rise(fit.KLow * (1 + 1e-9)) <= fit.Rise);
        QVERIFY(rise(fit.KHigh * (1 - 1e-9)) <= fit.Rise);
        QVERIFY(rise(fit.KLow * (1 - 1e-9)) > fit.Rise);
        QVERIFY(rise(fit.KHigh * (1 + 1e-9)) > fit.Rise);
        for (int i = 0; i <= 400; ++i) {
            const double k =
                CalibrationLeast * std::pow(CalibrationMost / CalibrationLeast, i / 400.0);
            QVERIFY(rise(k) >= -1e-9);
            if (k < fit.KLow || k > fit.KHigh)
                QVERIFY(rise(k) > fit.Rise);
        }
        QVERIFY(fit.PAfter > 0.01);
        QVERIFY(fit.PBefore < fit.PAfter);

        // The forecast of the last lots' remaining months: the calibrated band holds its line,
        // and the posts follow the service-post rule at 30 claims a post.
        QVERIFY(!a.Calibrated.Months.empty());
        QCOMPARE(a.Calibrated.Months.size(), a.Given.Months.size());
        for (const ForecastMonth &m : a.Calibrated.Months) {
            QVERIFY(m.Low <= m.Central && m.Central <= m.High);
            QCOMPARE(m.PostsCentral, int(std::floor(std::nearbyint(m.Central) / 30 + 0.99)));
            QCOMPARE(m.PostsHigh, int(std::floor(m.High / 30 + 0.99)));
        }
        QVERIFY(a.Calibrated.Total.Low <= a.Calibrated.Total.Central);
        QVERIFY(a.Calibrated.Total.Central <= a.Calibrated.Total.High);
        // Field times 20 % shorter: more claims still to come than the model as given says.
        QVERIFY(a.Calibrated.Total.Central > a.Given.Total.Central);
    }

    // "Aplicar ao produto" stretches the life model by k: the analysis of the stretched product
    // gives k = 1 and, as the model as given, the figures the calibrated model gave before.
    void appliedCalibrationReadsTheSame_data()
    {
        QTest::addColumn<int>("warranty");
        QTest::newRow("360 days") << 360;
        QTest::newRow("365 days") << 365;
    }
    void appliedCalibrationReadsTheSame()
    {
        QFETCH(int, warranty);
        ProductData p = DrawnProduct(0.8, std::int16_t(warranty));
        ReturnsAnalysis before;
        QCOMPARE(int(AnalyseReturns(p, Sample(p), {}, before)), int(EngineOk));
        const ReturnsCalibration &fit = before.Calibration;
        QVERIFY(fit.Fitted && fit.K < 0.9);
        QCOMPARE(int(ApplyCalibration(p, fit.K)), int(EngineOk));
        ReturnsAnalysis after;
        QCOMPARE(int(AnalyseReturns(p, Sample(p), {}, after)), int(EngineOk));

        VERIFY_APPROX(after.Calibration.K, 1.0, 1e-12);
        QVERIFY(after.Calibration.KLow < 1 && 1 < after.Calibration.KHigh);
        VERIFY_REL(after.Calibration.KLow, fit.KLow / fit.K, 1e-12);
        VERIFY_REL(after.Calibration.KHigh, fit.KHigh / fit.K, 1e-12);
        VERIFY_REL(after.Calibration.DevianceBefore, fit.DevianceAfter, 1e-12);
        VERIFY_REL(after.Calibration.DevianceAfter, fit.DevianceAfter, 1e-12);
        QCOMPARE(after.Cells.size(), before.Cells.size());
        for (std::size_t i = 0; i < after.Cells.size(); ++i)
            VERIFY_REL(after.Cells[i].Expected, before.Cells[i].ExpectedCalibrated, 1e-12);
        VERIFY_REL(after.Total.Expected, before.Total.ExpectedCalibrated, 1e-12);
        QCOMPARE(after.Given.Months.size(), before.Calibrated.Months.size());
        for (std::size_t i = 0; i < after.Given.Months.size(); ++i) {
            VERIFY_REL(after.Given.Months[i].Central, before.Calibrated.Months[i].Central, 1e-12);
            QCOMPARE(after.Calibrated.Months[i].Low, before.Calibrated.Months[i].Low);
            QCOMPARE(after.Calibrated.Months[i].High, before.Calibrated.Months[i].High);
        }
        VERIFY_REL(after.Given.Total.Central, before.Calibrated.Total.Central, 1e-12);
    }

    // The calibrated band holds, for each month and the total, the least and the most the
    // expected claims reach anywhere in the interval of k (each range of k over which the
    // stretched sample reads the same is visited), widened by the Poisson noise; here a month
    // reaches its most inside the interval, away from its ends and from k.
    void bandHoldsTheExtremes()
    {
        ProductData p = DrawnProduct(0.8);
        const std::vector<double> sample = Sample(p);
        ReturnsAnalysis a;
        QCOMPARE(int(AnalyseReturns(p, sample, {}, a)), int(EngineOk));
        const ReturnsCalibration &fit = a.Calibration;
        const std::vector<double> changes = ReadingChanges(p, sample, fit.KLow, fit.KHigh);
        const int months = int(a.Calibrated.Months.size());
        QVERIFY(months > 0);
        std::vector<double> least(months, 1e300), most(months, -1e300);
        std::vector<double> mostAt(months, 0);
        double leastTotal = 1e300, mostTotal = -1e300;
        for (std::size_t c = 0; c + 1 < changes.size(); ++c) {
            const double k = (changes[c] + changes[c + 1]) / 2;
            const std::vector<double> shares = MonthlyClaimShares(p, sample, k);
            double total = 0;
            for (int m = 0; m < months; ++m) {
                double expected = 0;
                for (int i = 1; i <= p.SalesMonths; ++i) {
                    const int age = a.Calibrated.Months[m].Month - (2000 * 12 + i - 1) + 1;
                    if (age >= 1 && age < int(shares.size()))
                        expected += p.SalesVolume[i] * shares[age];
                }
                total += expected;
                least[m] = std::min(least[m], expected);
                if (expected > most[m]) {
                    most[m] = expected;
                    mostAt[m] = k;
                }
            }
            leastTotal = std::min(leastTotal, total);
            mostTotal = std::max(mostTotal, total);
        }
        bool inside = false;
        for (int m = 0; m < months; ++m) {
            const ForecastMonth &f = a.Calibrated.Months[m];
            QCOMPARE(f.Low, PoissonBand(least[m]).Low);
            QCOMPARE(f.High, PoissonBand(most[m]).High);
            inside = inside || (mostAt[m] > fit.KEqualHigh && mostAt[m] < fit.KHigh * 0.999 &&
                                PoissonBand(most[m]).High > PoissonBand(f.Central).High);
        }
        QVERIFY(inside);
        QCOMPARE(a.Calibrated.Total.Low, PoissonBand(leastTotal).Low);
        QCOMPARE(a.Calibrated.Total.High, PoissonBand(mostTotal).High);
    }

    // The hand product's sample holds twenty failure times, each a hundred times: its reading
    // stays the same over wide ranges of k, and claims that fit one such range best leave k
    // free within it. The range is reported, k is its middle.
    void flatLikelihood()
    {
        ProductData p = HandProduct();
        SetSales(p, 2026, 1, {1000});
        p.Returns = {Return(2026, 1, 2026, 1, 30), Return(2026, 1, 2026, 2, 0),
                     Return(2026, 1, 2026, 3, 20), Return(2026, 1, 2026, 4, 0)};
        const std::vector<double> sample = Sample(p);
        ReturnsAnalysis a;
        QCOMPARE(int(AnalyseReturns(p, sample, {}, a)), int(EngineOk));
        const ReturnsCalibration &fit = a.Calibration;
        QVERIFY(fit.Fitted);
        QVERIFY(fit.Flat);
        QCOMPARE(fit.K, (fit.KEqualLow + fit.KEqualHigh) / 2);
        QVERIFY(fit.KEqualHigh - fit.KEqualLow > 0.1 * fit.K);
        // The range ends where a failure time crosses the end of a month or the warranty.
        const std::vector<double> changes =
            ReadingChanges(p, sample, CalibrationLeast, CalibrationMost);
        for (double end : {fit.KEqualLow, fit.KEqualHigh})
            QVERIFY(end == CalibrationLeast || end == CalibrationMost ||
                    std::any_of(changes.begin(), changes.end(),
                                [end](double c) { return std::fabs(c - end) <= 1e-12 * end; }));
        std::vector<ObservedCell> cells;
        for (const ReturnCell &c : a.Cells)
            cells.push_back({c.SalesRow, c.Age, c.Observed});
        const auto deviance = [&](double k) { return ReturnsDeviance(p, sample, cells, k); };
        VERIFY_REL(deviance(fit.KEqualLow * (1 + 1e-9)), fit.DevianceAfter, 1e-12);
        VERIFY_REL(deviance(fit.KEqualHigh * (1 - 1e-9)), fit.DevianceAfter, 1e-12);
        QVERIFY(deviance(fit.KEqualLow * (1 - 1e-9)) > fit.DevianceAfter);
        QVERIFY(deviance(fit.KEqualHigh * (1 + 1e-9)) > fit.DevianceAfter);
    }

    void noReturnsGiveAClearResult()
    {
        ProductData p = HandProduct();
        SetSales(p, 2026, 1, {100, 200, 300});
        const std::vector<double> sample = Sample(p);
        ReturnsAnalysis a;
        QCOMPARE(int(AnalyseReturns(p, sample, {}, a)), int(EngineOk));
        QCOMPARE(a.DataUntil, a.FirstMonth - 1);
        QVERIFY(a.Cells.empty());
        QVERIFY(a.BySaleMonth.empty());
        QVERIFY(!a.Calibration.Fitted);
        QCOMPARE(a.Calibration.K, 1.0);
        // Every lot's whole warranty is still to come.
        QCOMPARE(int(a.Given.Months.size()), 14);
        VERIFY_APPROX(a.Given.Total.Central, 600 * 0.5 * 0.3005, 1e-9);
        QCOMPARE(a.Calibrated.Total.Central, a.Given.Total.Central);
    }

    void claimsOutsideTheWarranty()
    {
        ProductData p = HandProduct();
        p.WarrantyDays = 60; // two months
        SetSales(p, 2026, 1, {100, 200});
        p.Returns = {Return(2026, 1, 2026, 3, 4), Return(2026, 1, 2026, 4, 1),
                     Return(2026, 2, 2026, 4, 2)};
        const std::vector<double> sample = Sample(p);
        ReturnsAnalysis a;
        QCOMPARE(int(AnalyseReturns(p, sample, {}, a)), int(EngineOk));
        QCOMPARE(a.Outside, 7.0);
        QCOMPARE(a.Total.Observed, 0.0);
        QCOMPARE(a.Total.Outside, 7.0);
        QCOMPARE(a.BySaleMonth[0].Outside, 5.0);
        QCOMPARE(a.ByClaimMonth[3].Outside, 3.0);
        QVERIFY(!a.Calibration.Fitted);
        QCOMPARE(int(std::count_if(a.Cells.begin(), a.Cells.end(),
                                   [](const ReturnCell &c) { return c.OutsideWarranty; })),
                 3);
        // Both lots are past their warranty: nothing is left to forecast.
        QVERIFY(a.Given.Months.empty());
        QCOMPARE(a.Given.Total.Central, 0.0);
    }

    // Volumes near the double range give an answer or the overflow code, never an exception.
    void figuresBeyondAnyProduct()
    {
        ProductData p = HandProduct();
        SetSales(p, 2026, 1, {1e300, 100});
        p.Returns = {Return(2026, 1, 2026, 1, 2000000000), Return(2026, 2, 2026, 2, 3)};
        const std::vector<double> sample = Sample(p);
        ReturnsAnalysis a;
        const int code = AnalyseReturns(p, sample, {}, a);
        QVERIFY2(code == EngineOk || code == EngineOverflow, qPrintable(QString::number(code)));
    }

    // Claims still to come and their service posts are kept as the multi-lot projection keeps
    // them (32 and 16 bits): sales that leave that range overflow, and the analysis is left
    // as it was.
    void forecastBeyondTheProjectionsRange_data()
    {
        QTest::addColumn<double>("sold");
        QTest::addColumn<int>("code");
        QTest::newRow("a thousand a month") << 1e3 << int(EngineOk);
        QTest::newRow("posts past 16 bits") << 1e8 << int(EngineOverflow);
        QTest::newRow("claims past 32 bits") << 1e12 << int(EngineOverflow);
    }
    void forecastBeyondTheProjectionsRange()
    {
        QFETCH(double, sold);
        QFETCH(int, code);
        ProductData p = HandProduct();
        SetSales(p, 2026, 1, {sold, sold, sold});
        p.Returns = {Return(2026, 1, 2026, 1, 3)};
        ReturnsAnalysis a;
        a.DataUntil = -7;
        QCOMPARE(int(AnalyseReturns(p, Sample(p), {}, a)), code);
        QCOMPARE(a.DataUntil == -7, code != EngineOk);
    }

    void applyCalibrationBeyondTheDoubleRange()
    {
        ProductData p = TwoGroupProduct();
        p.Theta = 1e308;
        QCOMPARE(int(ApplyCalibration(p, 2)), int(EngineOverflow));
        QCOMPARE(p.Theta, 1e308);
        QCOMPARE(p.Location, 100.0);
    }

    // Stretching the product's failure times stretches its sample.
    void applyCalibrationStretchesTheSample()
    {
        ProductData p = TwoGroupProduct();
        const std::vector<double> before = Sample(p);
        QCOMPARE(int(ApplyCalibration(p, 0.8)), int(EngineOk));
        const std::vector<double> after = Sample(p);
        QCOMPARE(after.size(), before.size());
        for (std::size_t i = 1; i < after.size(); i += 97)
            VERIFY_REL(after[i], 0.8 * before[i], 1e-12);
        QCOMPARE(p.Groups[1].AccelFactor, 1.0f);
    }
};

VELTRIO_TEST_MAIN(TestFieldReturns)
#include "tst_fieldreturns.moc"
