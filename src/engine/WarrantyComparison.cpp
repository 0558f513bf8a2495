#include "WarrantyComparison.h"

#include "EngineError.h"
#include "FailureSample.h"
#include "LotSimulation.h"
#include "PeriodCurves.h"
#include "SampleReading.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace engine_detail;

// Figures are kept as exact products of the typed inputs (whole counts, sales, money in
// ten-thousandths, the groups' shares and factors) divided once at the end: the nearest double to
// a figure that is a short decimal then reads as that decimal, without the digits of rounding on
// the way.

namespace {

constexpr double MonthDays = 30; // the month of the returns' grid, the uplift and the premium

// What a warranty's counted failures cost under the policy, read from the one sample by every
// length: running sums of the failure times weigh the claims by their ages.
class PolicyClaims
{
public:
    explicit PolicyClaims(const SampleReading &reading)
        : m_reading(reading), m_sums(static_cast<std::size_t>(reading.size()) + 1, 0.0)
    {
        for (int k = 1; k <= reading.size(); ++k)
            m_sums[k] = m_sums[k - 1] + reading.time(k);
    }

    // The counted failures of a warranty of `days` weighed by what a claim at each age costs under
    // the policy (1 a claim under free replacement), summed over the sample's failure times.
    double of(double days, int counted, const WarrantyComparisonOptions &options) const
    {
        const double free = options.freeDays;
        if (options.policy == WarrantyPolicy::FreeReplacement ||
            (options.policy == WarrantyPolicy::Combined && days <= free))
            return counted;
        if (days <= 0)
            return 0;
        // Only failures up to the end of the warranty cost anything: the one counted beyond it
        // would cost less than nothing.
        const int within = std::min(counted, m_reading.atOrBefore(days));
        if (options.policy == WarrantyPolicy::ProRata)
            return within - m_sums[within] / days;
        const int whole = std::min(within, m_reading.atOrBefore(free));
        return whole + ((within - whole) * days - (m_sums[within] - m_sums[whole])) / (days - free);
    }

private:
    const SampleReading &m_reading;
    std::vector<double> m_sums; // m_sums[k]: the first k failure times added
};

// What every length shares: the sample, the product's sales and own warranty, the options.
struct Comparison
{
    Comparison(const ProductData &p, const WarrantyComparisonOptions &o, const SampleReading &r)
        : product(p), options(o), reading(r), policy(r)
    {}

    const ProductData &product;
    const WarrantyComparisonOptions &options;
    const SampleReading &reading;
    const PolicyClaims policy;
    double baseHorizon = 0; // the horizon without the floor of twice the warranty
    // 100 times the share of failures that become claims, the factors read as typed.
    double reductionPercent = 0;
    int salesMonths = 0;
    double salesTotal = 0;
    int ownCounted = 0;      // failures counted within the product's own warranty
    double ownPolicy = 0;    // ... weighed under the policy
    std::vector<int> counts; // failures by age month, reused by every length
};

std::int16_t ToMoney(double units, double &amount)
{
    const double whole = std::nearbyint(units); // ties to even
    if (!(std::fabs(whole) < Money::UnitsLimit))
        return EngineOverflow;
    amount = Money::fromUnits(static_cast<std::int64_t>(whole)).toDouble();
    return EngineOk;
}

// The service posts of every month from the first sale to the end of the last lot's warranty:
// the lot of sales month i claims in month m at age m - i + 1, by the shares of the 30-day grid,
// the warranty's last month ending where the warranty's count does.
std::int16_t ServicePosts(Comparison &c, double days, int counted, double claimsScale,
                          WarrantyComparisonRow &row)
{
    const int months = std::max(1, static_cast<int>(std::ceil(days / MonthDays)));
    std::vector<int> &counts = c.counts;
    counts.assign(static_cast<std::size_t>(months) + 1, 0);
    int previous = 0;
    for (int a = 1; a <= months; ++a) {
        const int by = a < months ? c.reading.claimedByPeriodEnd(MonthDays * a, counted) : counted;
        counts[a] = by - previous;
        previous = by;
    }
    const auto &volumes = c.product.SalesVolume;
    const int last = c.salesMonths + months - 1;
    for (int m = 1; m <= last; ++m) {
        double failures = 0;
        for (int a = std::max(1, m - c.salesMonths + 1); a <= std::min(months, m); ++a)
            failures += volumes[m - a + 1] * counts[a];
        // A count past the posts' 16 bits is the overflow code there; the sum of at most
        // 32 767 + 1 093 months of them stays within 32 bits.
        int posts = 0;
        if (const auto code =
                ServicePostsForMonth(failures * claimsScale, c.options.claimsPerPost, posts))
            return code;
        row.peakPosts = std::max(row.peakPosts, posts);
        row.totalPosts += posts;
    }
    return EngineOk;
}

std::int16_t MoneyFigures(const Comparison &c, std::int16_t days, int counted,
                          double unitsTimes3000, WarrantyComparisonRow &row)
{
    const WarrantyComparisonOptions &o = c.options;
    const double beyond = days - c.product.WarrantyDays;
    const double n = c.reading.size();
    const double loss = static_cast<double>(o.lossPerClaim.units);
    const double policyClaims = c.policy.of(days, counted, o);
    row.hasMoney = true;
    const double gainUnits = std::nearbyint(static_cast<double>(o.gainPerUnit.units) +
                                            o.premiumPerMonth.units * beyond / MonthDays);
    // Ten-thousandths of the claims' cost per unit sold, and over every unit sold.
    const double costUnits = loss * policyClaims * c.reductionPercent / (100 * n);
    const double lossUnits =
        unitsTimes3000 * loss * policyClaims * c.reductionPercent / (300000 * n);
    const double totalGainUnits = unitsTimes3000 * gainUnits / 3000;
    for (const auto &[units, figure] :
         {std::pair{gainUnits, &row.gainPerUnit}, std::pair{totalGainUnits, &row.totalGain},
          std::pair{lossUnits, &row.totalLoss}, std::pair{costUnits, &row.costPerUnit}})
        if (const auto code = ToMoney(units, *figure))
            return code;
    row.netResult = Money::fromUnits(static_cast<std::int64_t>(std::nearbyint(totalGainUnits)) -
                                     static_cast<std::int64_t>(std::nearbyint(lossUnits)))
                        .toDouble();
    row.costShareOfGain =
        gainUnits > 0 ? costUnits / gainUnits : std::numeric_limits<double>::quiet_NaN();

    if (days <= c.product.WarrantyDays)
        return EngineOk;
    row.hasExtension = true;
    row.extraClaimsPerUnit = (counted - c.ownCounted) * c.reductionPercent / (100 * n);
    const double breakEvenUnits =
        loss * (policyClaims - c.ownPolicy) * c.reductionPercent / (100 * n);
    if (const auto code = ToMoney(breakEvenUnits, row.breakEvenPrice))
        return code;
    if (o.marginPercent) {
        row.hasAskPrice = true;
        const double askUnits = std::nearbyint(breakEvenUnits) * (100 + *o.marginPercent) / 100;
        if (const auto code = ToMoney(askUnits, row.askPrice))
            return code;
    }
    return EngineOk;
}

std::int16_t LengthFigures(Comparison &c, std::int16_t days, WarrantyComparisonRow &row)
{
    // The analysis period a single-lot run of this length takes, for the record.
    double horizon = c.baseHorizon;
    if (const auto code = AtLeastTwiceWarranty(days, horizon))
        return code;
    if (const auto code = AnalysisStepDays(horizon, row.stepDays))
        return code;
    row.warrantyPeriods = WarrantyPeriods(days, row.stepDays);

    const double n = c.reading.size();
    const int counted = c.reading.withinWarranty(days);
    row.lotFailureShare = counted / n;
    row.lotClaimShare = counted * c.reductionPercent / (100 * n);
    if (c.salesMonths <= 0)
        return EngineOk;

    // The uplift scales every sales month by (3000 + u (L - W0)) / 3000, u in percent, L and W0
    // in days: 1 + u / 100 per 30 days.
    row.hasSales = true;
    const double uplift =
        std::max(0.0, 3000 + c.options.salesUpliftPercent * (days - c.product.WarrantyDays));
    const double unitsTimes3000 = c.salesTotal * uplift;
    row.unitsSold = unitsTimes3000 / 3000;
    row.failures = unitsTimes3000 * counted / (3000 * n);
    row.claims = unitsTimes3000 * counted * c.reductionPercent / (300000 * n);
    for (const double figure : {row.unitsSold, row.failures, row.claims})
        if (const auto code = Finite(figure))
            return code;
    if (const auto code =
            ServicePosts(c, days, counted, uplift * c.reductionPercent / (300000 * n), row))
        return code;

    if (c.options.gainPerUnit.units == 0 || c.options.lossPerClaim.units == 0)
        return EngineOk;
    return MoneyFigures(c, days, counted, unitsTimes3000, row);
}

WarrantyComparisonRow FailedRow(std::int16_t days, std::int16_t code)
{
    WarrantyComparisonRow row;
    row.warrantyDays = days;
    row.errorCode = code;
    return row;
}

} // namespace

bool HasWarrantyBenefit(const WarrantyComparisonOptions &options)
{
    return options.salesUpliftPercent != 0 || options.premiumPerMonth.units != 0;
}

std::vector<WarrantyComparisonRow>
CompareWarrantyLengths(const ProductData &product, const std::vector<std::int16_t> &warrantyDays,
                       const WarrantyComparisonOptions &options,
                       const WarrantyComparisonProgress &progress)
{
    // The failure sample does not depend on the warranty: only the horizon does, through its
    // floor of twice the warranty. So the sample (and its sort, the costly part) is drawn once,
    // with no warranty.
    ProductData base = product;
    base.WarrantyDays = 0;
    std::vector<double> sample;
    std::int16_t baseCode = GenerateFailureSample(base, sample);
    if (baseCode != EngineOk)
        sample.assign(1, 0.0);
    const SampleReading reading(sample);

    Comparison c(product, options, reading);
    if (baseCode == EngineOk) {
        c.baseHorizon = base.HorizonDays;
        c.reductionPercent = ReductionPercent(product);
        c.salesMonths = HeldSalesMonths(product);
        for (int i = 1; i <= c.salesMonths; ++i)
            c.salesTotal += product.SalesVolume[i];
        baseCode = Finite(c.reductionPercent + c.salesTotal);
        c.ownCounted = reading.withinWarranty(product.WarrantyDays);
        c.ownPolicy = c.policy.of(product.WarrantyDays, c.ownCounted, options);
    }

    std::vector<WarrantyComparisonRow> rows;
    rows.reserve(warrantyDays.size());
    const int total = static_cast<int>(warrantyDays.size());
    for (const std::int16_t days : warrantyDays) {
        WarrantyComparisonRow row;
        row.warrantyDays = days;
        std::int16_t code = baseCode;
        if (code == EngineOk) {
            code = LengthFigures(c, days, row);
        } else {
            // A product the engine refuses: the whole single-lot run of this length says why.
            ProductData p = product;
            p.WarrantyDays = days;
            std::vector<double> own;
            if (const auto whole = SimulateLot(p, own))
                code = whole;
        }
        rows.push_back(code == EngineOk ? row : FailedRow(days, code));
        if (progress && !progress(static_cast<int>(rows.size()), total))
            break;
    }
    return rows;
}

std::optional<std::size_t> BestWarrantyRow(const std::vector<WarrantyComparisonRow> &rows,
                                           const WarrantyComparisonOptions &options)
{
    if (!HasWarrantyBenefit(options))
        return std::nullopt;
    std::optional<std::size_t> best;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].errorCode == EngineOk && rows[r].hasMoney &&
            (!best || rows[r].netResult > rows[*best].netResult))
            best = r;
    }
    return best;
}

std::optional<std::size_t> ReserveWarrantyRow(const std::vector<WarrantyComparisonRow> &rows,
                                              const WarrantyComparisonOptions &options)
{
    if (!options.reservePercent)
        return std::nullopt;
    const double most = *options.reservePercent / 100;
    std::optional<std::size_t> longest;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const WarrantyComparisonRow &row = rows[r];
        if (row.errorCode == EngineOk && row.hasMoney && row.costShareOfGain <= most &&
            (!longest || row.warrantyDays > rows[*longest].warrantyDays))
            longest = r;
    }
    return longest;
}

std::vector<std::int16_t> WarrantyLengthRange(int from, int to, int step)
{
    std::vector<std::int16_t> lengths;
    if (step <= 0 || from > to || from < std::numeric_limits<std::int16_t>::min() ||
        to > std::numeric_limits<std::int16_t>::max())
        return lengths;
    for (int days = from; days <= to; days += step)
        lengths.push_back(static_cast<std::int16_t>(days));
    return lengths;
}
