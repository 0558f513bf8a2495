#include "EngineTestProducts.h"
#include "TestSupport.h"

#include "engine/EngineError.h"
#include "engine/LotSimulation.h"
#include "engine/MultiLot.h"
#include "engine/PeriodCurves.h"
#include "engine/WarrantyComparison.h"

#include <algorithm>
#include <functional>

using ProductMaker = std::function<ProductData()>;
Q_DECLARE_METATYPE(ProductMaker)

namespace {

// The hand product sold 100 a month for a year.
ProductData HandProductSold()
{
    ProductData p = HandProduct();
    SetSales(p, std::vector<double>(12, 100));
    return p;
}

// The two-group product with two years of sales.
ProductData TwoGroupProductSold()
{
    ProductData p = TwoGroupProduct();
    SetSales(p, {500, 800, 1200, 1500, 1500, 1400, 1300, 1200, 1600, 2000, 2200, 2500, 900,
                 700, 650, 600,  800,  900,  1000, 1100, 1200, 1300, 1400, 1500, 1600});
    return p;
}

ProductData WithoutSales(ProductData p)
{
    SetSales(p, {});
    return p;
}

WarrantyComparisonOptions Amounts(double gain, double loss, int claimsPerPost = 30)
{
    WarrantyComparisonOptions o;
    o.gainPerUnit = Money::fromUnits(static_cast<std::int64_t>(gain * Money::Scale));
    o.lossPerClaim = Money::fromUnits(static_cast<std::int64_t>(loss * Money::Scale));
    o.claimsPerPost = static_cast<std::int16_t>(claimsPerPost);
    return o;
}

// The row a whole run of the existing engine gives for the product with that warranty: its own
// sample, curves, projection, posts, gain and loss, summed here.
WarrantyComparisonRow RunOf(ProductData p, std::int16_t days, const WarrantyComparisonOptions &o)
{
    WarrantyComparisonRow row;
    row.warrantyDays = days;
    p.WarrantyDays = days;
    std::vector<double> sample;
    const auto failed = [&](std::int16_t code) {
        row = WarrantyComparisonRow{};
        row.warrantyDays = days;
        row.errorCode = code;
        return row;
    };
    if (const auto code = SimulateLot(p, sample))
        return failed(code);
    row.stepDays = p.StepDays;
    row.warrantyPeriods = WarrantyPeriods(days, p.StepDays);
    row.lotFailureShare = p.WarrantyCumFailures[AgeCount(p)];
    row.lotClaimShare = row.lotFailureShare * p.MeanReductionFactor;
    if (p.SalesMonths == 0)
        return row;
    row.hasSales = true;
    std::vector<MultiLotRow> table;
    if (const auto code = ProjectSalesLots(p))
        return failed(code);
    if (const auto code = ComputeServicePosts(p, o.claimsPerPost))
        return failed(code);
    if (const auto code = BuildMultiLotTable(p, table))
        return failed(code);
    for (int i = 1; i <= CountSalesPeriods(p); ++i) {
        row.failures += p.FailuresPerPeriod[i];
        row.claims += p.ClaimsPerPeriod[i];
        row.peakPosts = std::max<int>(row.peakPosts, p.PostsPerPeriod[i]);
        row.totalPosts += p.PostsPerPeriod[i];
    }
    if (o.gainPerUnit.units == 0 || o.lossPerClaim.units == 0)
        return row;
    row.hasMoney = true;
    p.GainPerUnit = o.gainPerUnit;
    p.LossPerClaim = o.lossPerClaim;
    std::int32_t scale = 1;
    if (const auto code = ComputeGainSeries(p, scale))
        return failed(code);
    for (int i = 1; i <= CountSalesPeriods(p); ++i) {
        double loss = 0;
        if (const auto code = MonthlyLoss(p, i, loss))
            return failed(code);
        row.totalGain += p.GainCurve[i] * MonthsPerPeriod(p);
        row.totalLoss += loss * MonthsPerPeriod(p);
    }
    row.netResult = row.totalGain - row.totalLoss;
    return row;
}

void CompareRows(const WarrantyComparisonRow &a, const WarrantyComparisonRow &b)
{
    QCOMPARE(a.warrantyDays, b.warrantyDays);
    QCOMPARE(a.errorCode, b.errorCode);
    QCOMPARE(a.warrantyPeriods, b.warrantyPeriods);
    QCOMPARE(a.stepDays, b.stepDays);
    QCOMPARE(a.lotFailureShare, b.lotFailureShare);
    QCOMPARE(a.lotClaimShare, b.lotClaimShare);
    QCOMPARE(a.hasSales, b.hasSales);
    QCOMPARE(a.failures, b.failures);
    QCOMPARE(a.claims, b.claims);
    QCOMPARE(a.peakPosts, b.peakPosts);
    QCOMPARE(a.totalPosts, b.totalPosts);
    QCOMPARE(a.hasMoney, b.hasMoney);
    QCOMPARE(a.totalGain, b.totalGain);
    QCOMPARE(a.totalLoss, b.totalLoss);
    QCOMPARE(a.netResult, b.netResult);
}

} // namespace

class TestWarrantyComparison : public QObject
{
    Q_OBJECT

private slots:
    void init() { PinTestEnvironment(); }

    // The hand product's figures: within 180 days fall the levels at r = .975, .925 and .875,
    // within 360 days six levels; the warranty curve ends at the first time beyond the warranty.
    void handProductFigures()
    {
        const ProductData p = HandProductSold();
        const auto rows = CompareWarrantyLengths(p, {180, 360}, Amounts(10, 100));
        QCOMPARE(int(rows.size()), 2);
        const WarrantyComparisonRow &half = rows[0];
        QCOMPARE(int(half.errorCode), int(EngineOk));
        QCOMPARE(int(half.stepDays), 30);
        QCOMPARE(int(half.warrantyPeriods), 6);
        QCOMPARE(half.lotFailureShare, 0.1505);
        QCOMPARE(half.lotClaimShare, 0.1505 * 0.5);
        // Ages 1, 3 and 5 each add 5 % of a lot of 100: 5 5 10 10 15 ... 15 failures; claims are
        // half of that, the shares held in single precision: 3 3 5 5 8 ... 8.
        QVERIFY(half.hasSales);
        QCOMPARE(half.failures, 5 + 5 + 10 + 10 + 8 * 15.0);
        QCOMPARE(half.claims, 3 + 3 + 5 + 5 + 8 * 8.0);
        QCOMPARE(half.peakPosts, 1);
        QCOMPARE(half.totalPosts, 12);
        QVERIFY(half.hasMoney);
        QCOMPARE(half.totalGain, 12 * 100 * 10.0);
        QCOMPARE(half.totalLoss, 80 * 100.0);
        QCOMPARE(half.netResult, 4000.0);

        const WarrantyComparisonRow &year = rows[1];
        QCOMPARE(int(year.warrantyPeriods), 12);
        QCOMPARE(year.lotFailureShare, 0.3005);
        QCOMPARE(year.failures, 2 * (5 + 10 + 15 + 20 + 25 + 30.0));
        QCOMPARE(year.claims, 2 * (3 + 5 + 8 + 10 + 13 + 15.0));
        QCOMPARE(year.totalPosts, 12);
        QCOMPARE(year.totalLoss, 108 * 100.0);
        QCOMPARE(year.netResult, 12000 - 10800.0);
    }

    void rowsEqualWholeRuns_data()
    {
        QTest::addColumn<ProductMaker>("product");
        QTest::addColumn<QList<int>>("days");
        QTest::addColumn<double>("gain");
        QTest::addColumn<double>("loss");
        QTest::addColumn<int>("claimsPerPost");
        const QList<int> range{0, 30, 90, 180, 365, 540, 720, 1080, 1800};
        QTest::newRow("hand product")
            << ProductMaker(HandProductSold) << range << 10.0 << 100.0 << 30;
        QTest::newRow("two groups, money")
            << ProductMaker(TwoGroupProductSold) << range << 45.5 << 120.25 << 7;
        QTest::newRow("two groups, no money")
            << ProductMaker(TwoGroupProductSold) << range << 0.0 << 120.0 << 30;
        QTest::newRow("no sales") << ProductMaker(
                                         [] { return WithoutSales(TwoGroupProductSold()); })
                                  << range << 10.0 << 100.0 << 30;
        // A negative warranty and one whose double leaves the 16-bit range.
        QTest::newRow("odd lengths")
            << ProductMaker(HandProductSold) << QList<int>{-30, 16383, 16384, 30000, 360} << 10.0
            << 100.0 << 30;
        QTest::newRow("product the engine refuses") << ProductMaker([] {
            ProductData p = HandProductSold();
            p.LotSize = 1700;
            return p;
        }) << QList<int>{180, 360} << 10.0 << 100.0 << 30;
    }
    void rowsEqualWholeRuns()
    {
        QFETCH(ProductMaker, product);
        QFETCH(QList<int>, days);
        QFETCH(double, gain);
        QFETCH(double, loss);
        QFETCH(int, claimsPerPost);
        const ProductData p = product();
        const WarrantyComparisonOptions options = Amounts(gain, loss, claimsPerPost);
        std::vector<std::int16_t> lengths;
        for (int d : days)
            lengths.push_back(static_cast<std::int16_t>(d));
        const ProductData before = p;
        const auto rows = CompareWarrantyLengths(p, lengths, options);
        QCOMPARE(rows.size(), lengths.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            CompareRows(rows[i], RunOf(p, lengths[i], options));
            if (QTest::currentTestFailed())
                qWarning("row of %d days", lengths[i]);
        }
        // The product itself is left as it was.
        QCOMPARE(p.WarrantyDays, before.WarrantyDays);
        QVERIFY(p.LotCumFailures == before.LotCumFailures);
    }

    // A loss per claim so large that any claim overflows the money range: the lengths with claims
    // carry the code, the one without claims keeps every figure.
    void rowWithACodeLeavesTheOthersIntact()
    {
        const ProductData p = HandProductSold();
        WarrantyComparisonOptions options = Amounts(10, 0);
        options.lossPerClaim = Money::fromUnits(std::int64_t(1) << 61);
        const auto rows = CompareWarrantyLengths(p, {0, 360, 16384, 180}, options);
        QCOMPARE(int(rows.size()), 4);
        QCOMPARE(int(rows[0].errorCode), int(EngineOk));
        QCOMPARE(rows[0].claims, 0.0);
        QVERIFY(rows[0].hasMoney);
        QCOMPARE(rows[0].totalGain, 12000.0);
        QCOMPARE(rows[0].totalLoss, 0.0);
        for (int i : {1, 2, 3}) {
            QCOMPARE(int(rows[i].errorCode), int(EngineOverflow));
            QCOMPARE(rows[i].failures, 0.0);
            QVERIFY(!rows[i].hasSales);
        }
        QCOMPARE(int(rows[3].warrantyDays), 180);
        // With an ordinary loss the same lengths all come out, 180 days as the hand figures say.
        const auto plain = CompareWarrantyLengths(p, {0, 360, 16384, 180}, Amounts(10, 100));
        QCOMPARE(int(plain[2].errorCode), int(EngineOverflow));
        QCOMPARE(int(plain[3].errorCode), int(EngineOk));
        QCOMPARE(plain[3].netResult, 4000.0);
    }

    void progressCountsRowsAndStops()
    {
        const ProductData p = HandProductSold();
        QList<int> seen;
        const auto rows = CompareWarrantyLengths(p, WarrantyLengthRange(30, 300, 30), {},
                                                 [&seen](int done, int total) {
                                                     seen << done * 100 + total;
                                                     return done < 3;
                                                 });
        QCOMPARE(int(rows.size()), 3);
        QCOMPARE(seen, (QList<int>{110, 210, 310}));
    }

    void lengthRange_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("step");
        QTest::addColumn<QList<int>>("lengths");
        QTest::newRow("36 lengths") << 30 << 1080 << 30 << QList<int>{30, 60, 90};
        QTest::newRow("to not reached") << 100 << 350 << 100 << QList<int>{100, 200, 300};
        QTest::newRow("one") << 360 << 360 << 30 << QList<int>{360};
        QTest::newRow("from beyond to") << 400 << 360 << 30 << QList<int>{};
        QTest::newRow("zero step") << 30 << 360 << 0 << QList<int>{};
        QTest::newRow("beyond 16 bits") << 30 << 40000 << 30 << QList<int>{};
    }
    void lengthRange()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, step);
        QFETCH(QList<int>, lengths);
        const auto range = WarrantyLengthRange(from, to, step);
        QList<int> got;
        for (auto d : range)
            got << d;
        if (QByteArray(QTest::currentDataTag()) == "36 lengths") {
            QCOMPARE(int(range.size()), 36);
            QCOMPARE(int(range.back()), 1080);
            got = got.mid(0, 3);
        }
        QCOMPARE(got, lengths);
    }
};

VELTRIO_TEST_MAIN(TestWarrantyComparison)
#include "tst_warrantycomparison.moc"
