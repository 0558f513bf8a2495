// How often the field returns analysis holds the truth, on claims drawn from the drill example's
// own sample stretched exactly by k = 0.8 (every failure time t becomes 0.8 t) with Poisson noise:
// 200 tables from a fixed seed for each warranty, each analysed with its data up to month 18 of
// the 24 months of sales. Counts the tables whose 95 % interval of k holds 0.8, and the months
// still to come whose drawn claims fall within the calibrated 95 % band.
//
//   build/<tree>/bin/returns_coverage [replicates]

#include "database/ProductJson.h"
#include "engine/FieldReturns.h"
#include "engine/LotSimulation.h"
#include "model/ReturnRows.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <vector>

namespace {

constexpr double TrueK = 0.8;
constexpr int WatchedMonths = 18;

struct Coverage
{
    int tables = 0;
    int kHeld = 0;
    int months = 0;
    int monthsHeld = 0;
};

Coverage Run(ProductData product, std::int16_t warranty, int replicates, std::mt19937 &random)
{
    product.WarrantyDays = warranty;
    product.Returns.clear();
    std::vector<double> sample;
    if (SimulateLot(product, sample) != 0) {
        std::fprintf(stderr, "the engine refused the product\n");
        std::exit(1);
    }
    const std::vector<double> shares = MonthlyClaimShares(product, sample, TrueK);
    const int first = *CalendarMonth(product.SalesYear[1], product.SalesMonth[1]);
    ReturnsOptions options;
    options.DataUntil = first + WatchedMonths - 1;

    Coverage coverage;
    for (int r = 0; r < replicates; ++r) {
        // Every cell within the warranty, watched or still to come.
        ProductData drawn = product;
        std::map<int, double> toCome; // claim month to claims drawn after DataUntil
        for (int i = 1; i <= product.SalesMonths; ++i) {
            const int sold = *CalendarMonth(product.SalesYear[i], product.SalesMonth[i]);
            for (int age = 1; age < static_cast<int>(shares.size()); ++age) {
                const double mean = product.SalesVolume[i] * shares[age];
                const int count = mean > 0 ? std::poisson_distribution<int>(mean)(random) : 0;
                const int claim = sold + age - 1;
                if (claim > *options.DataUntil)
                    toCome[claim] += count;
                else if (count > 0)
                    drawn.Returns.push_back({product.SalesYear[i], product.SalesMonth[i],
                                             YearText(claim), MonthText(claim), count});
            }
        }
        ReturnsAnalysis analysis;
        if (AnalyseReturns(drawn, sample, options, analysis) != 0) {
            std::fprintf(stderr, "the engine refused a drawn table\n");
            std::exit(1);
        }
        const ReturnsCalibration &fit = analysis.Calibration;
        ++coverage.tables;
        coverage.kHeld += fit.KLow <= TrueK && TrueK <= fit.KHigh;
        for (const ForecastMonth &month : analysis.Calibrated.Months) {
            const double claims = toCome[month.Month];
            ++coverage.months;
            coverage.monthsHeld += month.Low <= claims && claims <= month.High;
        }
    }
    return coverage;
}

} // namespace

int main(int argc, char *argv[])
{
    const int replicates = argc > 1 ? std::atoi(argv[1]) : 200;
    StoredProduct stored;
    QString error;
    if (!ReadProductFile(QStringLiteral(VELTRIO_EXAMPLES "/furadeira_impacto.json"), stored,
                         error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("claims drawn from the drill's sample stretched by k = %.1f, %d tables each, "
                "data to month %d of %d\n",
                TrueK, replicates, WatchedMonths, int(stored.product.SalesMonths));
    std::printf("warranty  interval of k holds k  band holds the month's claims\n");
    std::mt19937 random(2026);
    for (const std::int16_t warranty : {std::int16_t(360), std::int16_t(365)}) {
        const Coverage c = Run(stored.product, warranty, replicates, random);
        std::printf("%4d days  %3d of %3d (%5.1f %%)   %4d of %4d (%5.1f %%)\n", int(warranty),
                    c.kHeld, c.tables, 100.0 * c.kHeld / c.tables, c.monthsHeld, c.months,
                    100.0 * c.monthsHeld / c.months);
    }
    return 0;
}
