#include "EngineTestProducts.h"
#include "TestSupport.h"

#include "database/ProductJson.h"
#include "engine/EngineError.h"
#include "engine/LotSimulation.h"
#include "engine/MultiLot.h"
#include "engine/PeriodCurves.h"
#include "engine/WarrantyComparison.h"

#include <cmath>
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

WarrantyComparisonOptions Amounts(double gain, double loss)
{
    WarrantyComparisonOptions o;
    o.gainPerUnit = Money::fromUnits(static_cast<std::int64_t>(gain * Money::Scale));
    o.lossPerClaim = Money::fromUnits(static_cast<std::int64_t>(loss * Money::Scale));
    return o;
}

// The figures of a whole single-lot run of the product with that warranty: the code, the
// analysis period and the shares of one lot.
WarrantyComparisonRow RunOf(ProductData p, std::int16_t days)
{
    WarrantyComparisonRow row;
    row.warrantyDays = days;
    p.WarrantyDays = days;
    std::vector<double> sample;
    row.errorCode = SimulateLot(p, sample);
    if (row.errorCode != EngineOk)
        return row;
    row.stepDays = p.StepDays;
    row.warrantyPeriods = WarrantyPeriods(days, p.StepDays);
    row.lotFailureShare = p.WarrantyCumFailures[AgeCount(p)];
    row.lotClaimShare = row.lotFailureShare * p.MeanReductionFactor;
    return row;
}

double SalesOf(const ProductData &p)
{
    double sum = 0;
    for (int i = 1; i <= p.SalesMonths; ++i)
        sum += p.SalesVolume[i];
    return sum;
}

ProductData Example(const char *name)
{
    StoredProduct stored;
    QString error;
    const QString path = QStringLiteral(VELTRIO_EXAMPLES "/%1.json").arg(QLatin1String(name));
    if (!ReadProductFile(path, stored, error))
        qFatal("%s", qPrintable(error));
    return stored.product;
}

// The hand product's failure times: the twenty life levels 1000 * -ln(1 - (k - 0.5) / 20) days,
// each 100 of the 2000.
double HandLevel(int k)
{
    return -1000 * std::log(1 - (k - 0.5) / 20);
}

} // namespace

class TestWarrantyComparison : public QObject
{
    Q_OBJECT

private slots:
    void init() { PinTestEnvironment(); }

    // The hand product's figures: within 180 days fall the levels of 25, 78 and 134 days, within
    // 360 days six levels; the warranty curve ends at the first time beyond the warranty.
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
        QCOMPARE(half.lotClaimShare, 0.07525);
        // Every one of the 1200 units followed to the end of its warranty.
        QVERIFY(half.hasSales);
        QCOMPARE(half.unitsSold, 1200.0);
        QCOMPARE(half.failures, 180.6);
        QCOMPARE(half.claims, 90.3);
        // Failures by the 30-day ends: 101 by day 30, 201 by day 90, 301 by the end: 2.525 claims
        // a month from each lot at ages 1, 3 and 5. Months 1 to 12 each need a post, then come 5,
        // 5, 2.5 and 2.5 claims (months 13 to 16) and none in month 17.
        QCOMPARE(half.peakPosts, 1);
        QCOMPARE(half.totalPosts, 16);
        QVERIFY(half.hasMoney);
        QCOMPARE(half.gainPerUnit, 10.0);
        QCOMPARE(half.totalGain, 12000.0);
        QCOMPARE(half.totalLoss, 9030.0);
        QCOMPARE(half.netResult, 2970.0);
        QCOMPARE(half.costPerUnit, 7.525);
        QCOMPARE(half.costShareOfGain, 0.7525);
        QVERIFY(!half.hasExtension); // below the product's own 360 days

        const WarrantyComparisonRow &year = rows[1];
        QCOMPARE(int(year.warrantyPeriods), 12);
        QCOMPARE(year.lotFailureShare, 0.3005);
        QCOMPARE(year.failures, 360.6);
        QCOMPARE(year.claims, 180.3);
        QCOMPARE(year.totalLoss, 18030.0);
        QCOMPARE(year.netResult, 12000 - 18030.0);
        QVERIFY(!year.hasExtension);
    }

    // The shares and the analysis period are the single-lot run's (the claim share up to the
    // typed digits of the reduction factors), and every unit sold is followed to the end of its
    // warranty: the totals are the units sold times the shares, whatever the length.
    void sharesOfWholeRunsTimesUnitsSold_data()
    {
        QTest::addColumn<ProductMaker>("product");
        QTest::addColumn<QList<int>>("days");
        QTest::addColumn<double>("gain");
        QTest::addColumn<double>("loss");
        const QList<int> range{0, 30, 90, 180, 365, 540, 720, 1080, 1800, 3000};
        QTest::newRow("hand product") << ProductMaker(HandProductSold) << range << 10.0 << 100.0;
        QTest::newRow("two groups, money")
            << ProductMaker(TwoGroupProductSold) << range << 45.5 << 120.25;
        QTest::newRow("two groups, no money")
            << ProductMaker(TwoGroupProductSold) << range << 0.0 << 120.0;
        QTest::newRow("no sales") << ProductMaker([] {
            return WithoutSales(TwoGroupProductSold());
        }) << range << 10.0 << 100.0;
        QTest::newRow("washing machine")
            << ProductMaker([] { return Example("lavadora_roupas"); }) << range << 45.0 << 120.0;
        // A negative warranty and one whose double leaves the 16-bit range.
        QTest::newRow("odd lengths") << ProductMaker(HandProductSold)
                                     << QList<int>{-30, 16383, 16384, 30000, 360} << 10.0 << 100.0;
        QTest::newRow("product the engine refuses") << ProductMaker([] {
            ProductData p = HandProductSold();
            p.LotSize = 1700;
            return p;
        }) << QList<int>{180, 360} << 10.0 << 100.0;
    }
    void sharesOfWholeRunsTimesUnitsSold()
    {
        QFETCH(ProductMaker, product);
        QFETCH(QList<int>, days);
        QFETCH(double, gain);
        QFETCH(double, loss);
        const ProductData p = product();
        std::vector<std::int16_t> lengths;
        for (int d : days)
            lengths.push_back(static_cast<std::int16_t>(d));
        const ProductData before = p;
        const auto rows = CompareWarrantyLengths(p, lengths, Amounts(gain, loss));
        QCOMPARE(rows.size(), lengths.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const WarrantyComparisonRow &row = rows[i];
            const WarrantyComparisonRow whole = RunOf(p, lengths[i]);
            QCOMPARE(row.errorCode, whole.errorCode);
            QCOMPARE(row.stepDays, whole.stepDays);
            QCOMPARE(row.warrantyPeriods, whole.warrantyPeriods);
            QCOMPARE(row.lotFailureShare, whole.lotFailureShare);
            VERIFY_REL(row.lotClaimShare, whole.lotClaimShare, 1e-7);
            const bool computed = row.errorCode == EngineOk;
            QCOMPARE(row.hasSales, computed && p.SalesMonths > 0);
            QCOMPARE(row.hasMoney, row.hasSales && gain != 0 && loss != 0);
            const double units = row.hasSales ? SalesOf(p) : 0.0;
            QCOMPARE(row.unitsSold, units);
            VERIFY_REL(row.failures, units * row.lotFailureShare, 1e-15);
            VERIFY_REL(row.claims, units * row.lotClaimShare, 1e-15);
            if (row.hasMoney) {
                QCOMPARE(row.totalGain, units * gain);
                VERIFY_APPROX(row.totalLoss, row.claims * loss, 1e-4);
                VERIFY_APPROX(row.netResult, row.totalGain - row.totalLoss, 1e-9);
            }
            if (QTest::currentTestFailed())
                qWarning("row of %d days", lengths[i]);
        }
        // The product itself is left as it was.
        QCOMPARE(p.WarrantyDays, before.WarrantyDays);
        QVERIFY(p.LotCumFailures == before.LotCumFailures);
    }

    // "Motor de Partida MP-12" sells for 12 months: a longer warranty is never as cheap as a
    // shorter one, however far it reaches beyond the sales series.
    void claimsGrowBeyondTheSalesSeries()
    {
        const auto rows = CompareWarrantyLengths(
            Example("motor_partida"), WarrantyLengthRange(360, 1440, 30), Amounts(45, 120));
        QCOMPARE(int(rows.size()), 37);
        for (std::size_t i = 1; i < rows.size(); ++i) {
            QVERIFY2(rows[i].claims > rows[i - 1].claims, qPrintable(QString::number(i)));
            QVERIFY(rows[i].failures > rows[i - 1].failures);
            QVERIFY(rows[i].totalLoss > rows[i - 1].totalLoss);
        }
    }

    // Across 2070 days the analysis period of a single-lot run grows from 90 days; no total
    // follows it.
    void noTotalDropsWhenTheAnalysisPeriodGrows()
    {
        const auto rows = CompareWarrantyLengths(
            Example("lavadora_roupas"), WarrantyLengthRange(1800, 2700, 30), Amounts(45, 120));
        QCOMPARE(rows.front().stepDays, std::int16_t(90));
        QVERIFY(rows.back().stepDays > 90);
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const WarrantyComparisonRow &a = rows[i - 1];
            const WarrantyComparisonRow &b = rows[i];
            QCOMPARE(b.totalGain, a.totalGain);
            QVERIFY(b.failures >= a.failures);
            QVERIFY(b.claims >= a.claims);
            QVERIFY(b.totalLoss >= a.totalLoss);
            QVERIFY(b.totalPosts >= a.totalPosts);
            QVERIFY(b.netResult <= a.netResult);
        }
    }

    // The claims' cost under each policy, summed over the hand product's failure times within
    // 180 days (levels 1 to 3, each 100 of 2000; the one counted beyond the warranty costs
    // nothing but under free replacement); half of the failures are claims.
    void policyCostsByHand_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<int>("freeDays");
        QTest::addColumn<double>("weighed"); // the failure times weighed by their cost
        const double l1 = HandLevel(1), l2 = HandLevel(2), l3 = HandLevel(3);
        const double proRata = 100 * ((1 - l1 / 180) + (1 - l2 / 180) + (1 - l3 / 180));
        QTest::newRow("free replacement") << int(WarrantyPolicy::FreeReplacement) << 0 << 301.0;
        QTest::newRow("pro-rata") << int(WarrantyPolicy::ProRata) << 0 << proRata;
        QTest::newRow("combined, 90 days free")
            << int(WarrantyPolicy::Combined) << 90 << 200 + 100 * (180 - l3) / (180 - 90);
        QTest::newRow("combined, all free") << int(WarrantyPolicy::Combined) << 180 << 301.0;
        QTest::newRow("combined, none free") << int(WarrantyPolicy::Combined) << 0 << proRata;
    }
    void policyCostsByHand()
    {
        QFETCH(int, policy);
        QFETCH(int, freeDays);
        QFETCH(double, weighed);
        WarrantyComparisonOptions options = Amounts(40, 100);
        options.policy = static_cast<WarrantyPolicy>(policy);
        options.freeDays = static_cast<std::int16_t>(freeDays);
        const auto rows = CompareWarrantyLengths(HandProductSold(), {180}, options);
        const double perUnit = 100 * 0.5 * weighed / 2000;
        VERIFY_APPROX(rows[0].costPerUnit, perUnit, 0.5e-4);
        VERIFY_APPROX(rows[0].totalLoss, 1200 * perUnit, 0.5e-4);
        VERIFY_APPROX(rows[0].costShareOfGain, perUnit / 40, 1e-12);
        QCOMPARE(rows[0].claims, 90.3); // the claims themselves do not depend on the policy
    }

    // At a gain of 40 the hand product costs 5.025, 7.525, 12.525, 15.025, 17.525, 20.025, 22.525
    // and 25.025 a unit at 90 to 720 days. Without a benefit the net result falls with every
    // day; 5 % more sales a month of warranty put the best at 540 days; a premium of 1.5 a month
    // outgrows the cost.
    void bestRowNeedsABenefit_data()
    {
        QTest::addColumn<double>("uplift");
        QTest::addColumn<double>("premium");
        QTest::addColumn<int>("best"); // days; 0 for none
        QTest::newRow("no benefit") << 0.0 << 0.0 << 0;
        QTest::newRow("uplift") << 5.0 << 0.0 << 540;
        QTest::newRow("premium") << 0.0 << 1.5 << 720;
    }
    void bestRowNeedsABenefit()
    {
        QFETCH(double, uplift);
        QFETCH(double, premium);
        QFETCH(int, best);
        WarrantyComparisonOptions options = Amounts(40, 100);
        options.salesUpliftPercent = uplift;
        options.premiumPerMonth = Money::fromUnits(std::int64_t(premium * Money::Scale));
        const auto rows =
            CompareWarrantyLengths(HandProductSold(), WarrantyLengthRange(90, 720, 90), options);
        const auto row = BestWarrantyRow(rows, options);
        QCOMPARE(row.has_value(), best != 0);
        if (row)
            QCOMPARE(int(rows[*row].warrantyDays), best);
        // Per 30 days from the product's own 360: the units sold by 1 + uplift, the gain by the
        // premium.
        QCOMPARE(rows[0].unitsSold, 1200 * (1 - uplift / 100 * 9));
        QCOMPARE(rows[5].unitsSold, 1200 * (1 + uplift / 100 * 6));
        QCOMPARE(rows[5].gainPerUnit, 40 + premium * 6);
        VERIFY_APPROX(rows[5].netResult, rows[5].unitsSold * (rows[5].gainPerUnit - 20.025), 1e-9);
    }

    // An uplift that would take away more sales than there are leaves none.
    void upliftNeverBelowZero()
    {
        WarrantyComparisonOptions options = Amounts(40, 100);
        options.salesUpliftPercent = 20;
        const auto rows = CompareWarrantyLengths(HandProductSold(), {30, 210}, options);
        QCOMPARE(rows[0].unitsSold, 0.0);
        QCOMPARE(rows[0].claims, 0.0);
        QCOMPARE(rows[0].totalPosts, 0);
        QCOMPARE(rows[1].unitsSold, 0.0);
    }

    // The cost per unit as a share of the gain of 40: 12.6 %, 18.8 %, 31.3 %, 37.6 %, 43.8 % ...
    void reserveMarksTheLongestLengthWithin_data()
    {
        QTest::addColumn<double>("reserve");
        QTest::addColumn<int>("marked"); // days; 0 for none
        QTest::newRow("30 %") << 30.0 << 180;
        QTest::newRow("40 %") << 40.0 << 360;
        QTest::newRow("all within") << 100.0 << 720;
        QTest::newRow("none within") << 10.0 << 0;
        QTest::newRow("exactly the cost of 270 days") << 100 * 12.525 / 40 << 270;
    }
    void reserveMarksTheLongestLengthWithin()
    {
        QFETCH(double, reserve);
        QFETCH(int, marked);
        WarrantyComparisonOptions options = Amounts(40, 100);
        options.reservePercent = reserve;
        const auto rows =
            CompareWarrantyLengths(HandProductSold(), WarrantyLengthRange(90, 720, 90), options);
        const auto row = ReserveWarrantyRow(rows, options);
        QCOMPARE(row.has_value(), marked != 0);
        if (row)
            QCOMPARE(int(rows[*row].warrantyDays), marked);
        options.reservePercent.reset();
        QVERIFY(!ReserveWarrantyRow(rows, options));
    }

    // Extending the hand product's 360 days to 540 adds levels 7 and 8: 0.05 claims a unit, 5 at
    // a loss of 100 a claim under free replacement, 6 with a margin of 20 %.
    void extensionPrices()
    {
        WarrantyComparisonOptions options = Amounts(40, 100);
        options.marginPercent = 20;
        const auto rows = CompareWarrantyLengths(HandProductSold(), {360, 540}, options);
        QVERIFY(!rows[0].hasExtension);
        QVERIFY(rows[1].hasExtension);
        QCOMPARE(rows[1].extraClaimsPerUnit, 0.05);
        QCOMPARE(rows[1].breakEvenPrice, 5.0);
        QVERIFY(rows[1].hasAskPrice);
        QCOMPARE(rows[1].askPrice, 6.0);

        // Pro-rata: each claim weighed by what is left of its warranty, at 540 and at 360 days.
        options.policy = WarrantyPolicy::ProRata;
        options.marginPercent.reset();
        const auto proRata = CompareWarrantyLengths(HandProductSold(), {540}, options);
        double at540 = 0, at360 = 0;
        for (int k = 1; k <= 8; ++k)
            at540 += 100 * (1 - HandLevel(k) / 540);
        for (int k = 1; k <= 6; ++k)
            at360 += 100 * (1 - HandLevel(k) / 360);
        VERIFY_APPROX(proRata[0].breakEvenPrice, 100 * 0.5 * (at540 - at360) / 2000, 0.5e-4);
        QCOMPARE(proRata[0].extraClaimsPerUnit, 0.05);
        QVERIFY(!proRata[0].hasAskPrice);
    }

    // A loss per claim so large that a cost leaves the money range: the lengths with that many
    // claims carry the code, the others keep every figure.
    void rowWithACodeLeavesTheOthersIntact()
    {
        const ProductData p = HandProductSold();
        WarrantyComparisonOptions options = Amounts(10, 0);
        options.lossPerClaim = Money::fromUnits(std::int64_t(1) << 61);
        const auto rows = CompareWarrantyLengths(p, {0, 360, 16384, 180}, options);
        QCOMPARE(int(rows.size()), 4);
        // No warranty still counts the first failure of the sample: 0.3 claims.
        QCOMPARE(int(rows[0].errorCode), int(EngineOk));
        QCOMPARE(rows[0].claims, 0.3);
        QVERIFY(rows[0].hasMoney);
        QCOMPARE(rows[0].totalGain, 12000.0);
        VERIFY_REL(rows[0].totalLoss, 0.3 * options.lossPerClaim.toDouble(), 1e-12);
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
        QCOMPARE(plain[3].netResult, 2970.0);
    }

    // The sales months read are those all three series hold, as the field returns read them: a
    // month count past the series, or a volume without its month, adds nothing.
    void salesMonthsHeldBySeries_data()
    {
        QTest::addColumn<ProductMaker>("product");
        QTest::newRow("months counted past the series") << ProductMaker([] {
            ProductData p = HandProductSold();
            p.SalesMonths = 20;
            return p;
        });
        QTest::newRow("a volume without its month") << ProductMaker([] {
            ProductData p = HandProductSold();
            p.SalesVolume.push_back(5000);
            p.SalesMonths = 13;
            return p;
        });
    }
    void salesMonthsHeldBySeries()
    {
        QFETCH(ProductMaker, product);
        const std::vector<std::int16_t> lengths{90, 360, 720};
        const auto rows = CompareWarrantyLengths(product(), lengths, Amounts(10, 100));
        const auto held = CompareWarrantyLengths(HandProductSold(), lengths, Amounts(10, 100));
        QCOMPARE(rows.size(), held.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            QCOMPARE(int(rows[r].errorCode), int(EngineOk));
            QVERIFY(rows[r].hasSales);
            QCOMPARE(rows[r].unitsSold, held[r].unitsSold);
            QCOMPARE(rows[r].claims, held[r].claims);
            QCOMPARE(rows[r].peakPosts, held[r].peakPosts);
            QCOMPARE(rows[r].totalPosts, held[r].totalPosts);
            QCOMPARE(rows[r].netResult, held[r].netResult);
        }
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
