#include "FieldReturns.h"

#include "EngineError.h"
#include "model/ReturnRows.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <boost/math/tools/minima.hpp>
#include <boost/math/tools/roots.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <utility>

namespace {

// Double precision throughout is enough for intervals and flags, and several times faster.
// Beyond the double range a figure is not finite rather than an exception.
using Precision = boost::math::policies::policy<
    boost::math::policies::promote_double<false>,
    boost::math::policies::overflow_error<boost::math::policies::errno_on_error>,
    boost::math::policies::evaluation_error<boost::math::policies::errno_on_error>>;
using ChiSquared = boost::math::chi_squared_distribution<double, Precision>;
using Poisson = boost::math::poisson_distribution<double, Precision>;

constexpr double GridDays = 30;
// A claim where the model expects none costs much but stays finite: volumes count as at least
// LeastExpected and shares as at least LeastShare.
constexpr double LeastExpected = 1e-9;
constexpr double LeastShare = 1e-12;

double MeanReductionFactorOf(const ProductData &product)
{
    double weighted = 0;
    const std::size_t groups = GroupRowsOf(product);
    for (std::size_t g = 1; g <= groups; ++g)
        weighted += product.Groups[g].Percent * product.Groups[g].ReductionFactor;
    return weighted / 100;
}

// The lot's failure curve as the period curves read it: at a day t, the share up to the first
// sample position whose time reaches t (the whole lot past the last failure); the warranty cap is
// the first position beyond the warranty. Read at every NodeDays days and linear between, the
// curve moves continuously when the sample is stretched by k, smooth enough for the likelihood
// to be searched, and gives the period curves' own shares at the ends of 30-day periods for
// k = 1.
class ShareReader
{
public:
    ShareReader(const ProductData &product, const std::vector<double> &sample)
        : m_sample(sample), m_n(sample.empty() ? 0 : static_cast<int>(sample.size()) - 1),
          m_warranty(std::max<int>(product.WarrantyDays, 0)), m_months(WarrantyMonths(product)),
          m_reduction(MeanReductionFactorOf(product))
    {
        if (m_n == 0)
            return;
        int h = 1;
        while (h < m_n && m_sample[h] <= m_warranty)
            ++h;
        // At k = 1 the cap is exactly the first position beyond the warranty.
        m_capOffset = static_cast<double>(h) / m_n - Curve(m_warranty);
    }

    int months() const { return m_months; }
    bool empty() const { return m_n == 0; }

    std::vector<double> claimShares(double k) const
    {
        std::vector<double> shares(static_cast<std::size_t>(m_months) + 1, 0.0);
        if (m_n == 0)
            return shares;
        const double cap = Curve(m_warranty / k) + m_capOffset;
        double previous = 0;
        for (int a = 1; a <= m_months; ++a) {
            const double within = std::min(Curve(GridDays * a / k), cap);
            shares[a] = m_reduction * std::max(0.0, within - previous);
            previous = std::max(previous, within);
        }
        return shares;
    }

private:
    static constexpr double NodeDays = 10; // divides the 30-day periods

    double Node(double j) const
    {
        if (j <= 0)
            return 0;
        const double threshold = NodeDays * j;
        if (!(threshold <= m_sample[m_n]))
            return 1;
        const auto first = std::lower_bound(m_sample.begin() + 1, m_sample.end(), threshold);
        return static_cast<double>(first - m_sample.begin()) / m_n;
    }

    double Curve(double days) const
    {
        if (!(days > 0))
            return 0;
        const double t = days / NodeDays;
        const double j = std::floor(t);
        const double low = Node(j);
        const double fraction = t - j;
        return fraction == 0 ? low : low + fraction * (Node(j + 1) - low);
    }

    const std::vector<double> &m_sample;
    int m_n;
    double m_warranty;
    int m_months;
    double m_reduction;
    double m_capOffset = 0;
};

double Volume(const ProductData &product, int row)
{
    return row >= 1 && row < static_cast<int>(product.SalesVolume.size()) ? product.SalesVolume[row]
                                                                          : 0.0;
}

// The cells gathered by age: with e = volume * share, the Poisson deviance
// 2 * sum(o ln(o / e) - (o - e)) is a sum over ages of terms in the age's share alone, so a
// search over k costs a few logarithms a step whatever the number of cells.
struct AgeTotals
{
    double observed = 0;
    double volume = 0;
    double constant = 0; // sum of o ln(o / volume)
};

struct GatheredCells
{
    std::vector<AgeTotals> ages;
    double fixed = 0; // cells past the shares: nothing expected there
};

GatheredCells Gather(const ProductData &product, const std::vector<ObservedCell> &cells, int months)
{
    GatheredCells gathered;
    gathered.ages.assign(static_cast<std::size_t>(std::max(months, 0)) + 1, AgeTotals{});
    for (const ObservedCell &cell : cells) {
        const double o = cell.Observed;
        if (cell.Age < 1 || cell.Age > months) {
            gathered.fixed +=
                2 * ((o > 0 ? o * std::log(o / LeastExpected) : 0.0) - (o - LeastExpected));
            continue;
        }
        AgeTotals &age = gathered.ages[cell.Age];
        const double volume = std::max(Volume(product, cell.SalesRow), LeastExpected);
        age.observed += o;
        age.volume += volume;
        if (o > 0)
            age.constant += o * std::log(o / volume);
    }
    return gathered;
}

double Deviance(const GatheredCells &cells, const std::vector<double> &shares)
{
    double deviance = cells.fixed;
    for (std::size_t a = 1; a < cells.ages.size(); ++a) {
        const AgeTotals &age = cells.ages[a];
        if (age.volume == 0)
            continue;
        const double share = std::max(a < shares.size() ? shares[a] : 0.0, LeastShare);
        deviance +=
            2 * (age.constant - age.observed * std::log(share) - age.observed + share * age.volume);
    }
    return deviance;
}

double UpperTail(double statistic, int dof)
{
    if (dof <= 0 || std::isnan(statistic))
        return std::numeric_limits<double>::quiet_NaN();
    if (!std::isfinite(statistic))
        return 0;
    return boost::math::cdf(boost::math::complement(ChiSquared(dof), std::max(statistic, 0.0)));
}

struct Lot
{
    int row = 0;
    int month = 0;
    double volume = 0;
};

// Expected claims in a calendar month over the lots, at the given shares.
double MonthExpected(const std::vector<Lot> &lots, const std::vector<double> &shares, int month)
{
    double sum = 0;
    for (const Lot &lot : lots) {
        const int age = month - lot.month + 1;
        if (age >= 1 && age < static_cast<int>(shares.size()))
            sum += lot.volume * shares[age];
    }
    return sum;
}

ReturnsForecast Forecast(const std::vector<Lot> &lots,
                         const std::vector<std::vector<double>> &shareSets, std::size_t central,
                         int from, int to, int claimsPerPost)
{
    ReturnsForecast forecast;
    std::vector<double> totals(shareSets.size(), 0.0);
    for (int m = from; m <= to; ++m) {
        ForecastMonth month;
        month.Month = m;
        double least = std::numeric_limits<double>::infinity();
        double most = 0;
        for (std::size_t s = 0; s < shareSets.size(); ++s) {
            const double e = MonthExpected(lots, shareSets[s], m);
            totals[s] += e;
            if (s == central)
                month.Central = e;
            least = std::min(least, e);
            most = std::max(most, e);
        }
        month.Low = PoissonBand(least).Low;
        month.High = PoissonBand(most).High;
        month.PostsCentral = ServicePostsForMonth(month.Central, claimsPerPost);
        month.PostsHigh = ServicePostsForMonth(month.High, claimsPerPost);
        forecast.Total.PostsCentral = std::max(forecast.Total.PostsCentral, month.PostsCentral);
        forecast.Total.PostsHigh = std::max(forecast.Total.PostsHigh, month.PostsHigh);
        forecast.Months.push_back(month);
    }
    if (!totals.empty()) {
        forecast.Total.Central = totals[central];
        forecast.Total.Low = PoissonBand(*std::min_element(totals.begin(), totals.end())).Low;
        forecast.Total.High = PoissonBand(*std::max_element(totals.begin(), totals.end())).High;
    }
    return forecast;
}

void Accumulate(ReturnLine &line, const ReturnCell &cell)
{
    if (cell.OutsideWarranty) {
        line.Outside += cell.Observed;
        return;
    }
    line.Observed += cell.Observed;
    line.Expected += cell.Expected;
    line.ExpectedCalibrated += cell.ExpectedCalibrated;
}

void Conclude(ReturnLine &line, const ReturnsOptions &options)
{
    line.Interval = PoissonInterval(line.Observed);
    line.Test = TestCount(line.Observed, line.Expected, options.Caution, options.Critical);
    line.TestCalibrated =
        TestCount(line.Observed, line.ExpectedCalibrated, options.Caution, options.Critical);
}

} // namespace

const char *ReturnFlagName(ReturnFlag flag)
{
    switch (flag) {
    case ReturnFlag::Caution:
        return "caution";
    case ReturnFlag::Critical:
        return "critical";
    case ReturnFlag::Within:
        break;
    }
    return "within";
}

CountInterval PoissonInterval(double observed, double confidence)
{
    CountInterval interval;
    if (!(observed >= 0) || !std::isfinite(observed))
        return interval;
    const double tail = (1 - confidence) / 2;
    if (observed > 0)
        interval.Low = boost::math::quantile(ChiSquared(2 * observed), tail) / 2;
    interval.High = boost::math::quantile(ChiSquared(2 * observed + 2), 1 - tail) / 2;
    return interval;
}

CountInterval PoissonBand(double mean, double confidence)
{
    if (!(mean > 0) || !std::isfinite(mean))
        return {};
    const double tail = (1 - confidence) / 2;
    // The discrete search takes ever longer as the mean grows; far beyond any month's claims the
    // normal limit is exact to much less than a count.
    if (mean > 1e9) {
        const double z =
            boost::math::quantile(boost::math::normal_distribution<double, Precision>(), 1 - tail);
        return {std::max(0.0, std::floor(mean - z * std::sqrt(mean))),
                std::ceil(mean + z * std::sqrt(mean))};
    }
    const Poisson counts(mean);
    return {boost::math::quantile(counts, tail), boost::math::quantile(counts, 1 - tail)};
}

CountTest TestCount(double observed, double expected, double caution, double critical)
{
    CountTest test;
    if (expected > 0) {
        test.Chi2 = (observed - expected) * (observed - expected) / expected;
        test.PValue = UpperTail(test.Chi2, 1);
    } else if (observed > 0) {
        test.Chi2 = std::numeric_limits<double>::infinity();
        test.PValue = 0;
    }
    if (test.PValue < critical)
        test.Flag = ReturnFlag::Critical;
    else if (test.PValue < caution)
        test.Flag = ReturnFlag::Caution;
    return test;
}

int WarrantyMonths(const ProductData &product)
{
    return product.WarrantyDays <= 0 ? 0
                                     : static_cast<int>(std::ceil(product.WarrantyDays / GridDays));
}

std::vector<double> MonthlyClaimShares(const ProductData &product,
                                       const std::vector<double> &sample, double k)
{
    if (!(k > 0))
        return std::vector<double>(1, 0.0);
    return ShareReader(product, sample).claimShares(k);
}

double ReturnsDeviance(const ProductData &product, const std::vector<double> &sample,
                       const std::vector<ObservedCell> &cells, double k)
{
    return Deviance(Gather(product, cells, WarrantyMonths(product)),
                    MonthlyClaimShares(product, sample, k));
}

ReturnsCalibration FitCalibration(const ProductData &product, const std::vector<double> &sample,
                                  const std::vector<ObservedCell> &cells)
{
    ReturnsCalibration fit;
    const ShareReader reader(product, sample);
    fit.Cells = static_cast<int>(cells.size());
    fit.DofBefore = fit.Cells;
    fit.Dof = fit.Cells - 1;
    const GatheredCells gathered = Gather(product, cells, reader.months());
    const auto deviance = [&](double logK) {
        return Deviance(gathered, reader.claimShares(std::exp(logK)));
    };
    fit.DevianceBefore = deviance(0);
    fit.DevianceAfter = fit.DevianceBefore;
    fit.PBefore = UpperTail(fit.DevianceBefore, fit.DofBefore);
    fit.PAfter = fit.PBefore;
    double claims = 0;
    for (const ObservedCell &cell : cells)
        claims += cell.Observed;
    if (reader.empty() || reader.months() == 0 || !(claims > 0))
        return fit;

    // The deviance follows the sample's failure times and so has small local dips: a coarse scan
    // finds the basin of the least deviance, a fine one the dip within it, Brent's method its
    // bottom.
    const double least = std::log(CalibrationLeast);
    const double most = std::log(CalibrationMost);
    double logBest = 0;
    double devianceBest = std::numeric_limits<double>::infinity();
    const auto scan = [&](double from, double to, int steps) {
        const double step = (to - from) / steps;
        for (int i = 0; i <= steps; ++i) {
            const double u = from + i * step;
            if (const double d = deviance(u); d < devianceBest) {
                devianceBest = d;
                logBest = u;
            }
        }
        return step;
    };
    const double coarse = scan(least, most, 160);
    const double fine =
        scan(std::max(least, logBest - coarse), std::min(most, logBest + coarse), 40);
    std::uintmax_t iterations = 200;
    const auto [logK, dMin] = boost::math::tools::brent_find_minima(
        deviance, std::max(least, logBest - fine), std::min(most, logBest + fine),
        std::numeric_limits<double>::digits / 2, iterations);
    if (dMin <= devianceBest) {
        logBest = logK;
        devianceBest = dMin;
    }
    // Where the likelihood is flat, the model stays as given.
    if (!(devianceBest < fit.DevianceBefore)) {
        logBest = 0;
        devianceBest = fit.DevianceBefore;
    }

    fit.Fitted = true;
    fit.K = std::exp(logBest);
    fit.DevianceAfter = devianceBest;
    fit.PAfter = UpperTail(fit.DevianceAfter, fit.Dof);

    // The interval: where the deviance has risen by the chi-squared quantile of one degree.
    const double rise = boost::math::quantile(ChiSquared(1), 0.95);
    const auto excess = [&](double logK) { return deviance(logK) - devianceBest - rise; };
    const auto bound = [&](double end, bool &atLimit) {
        if (excess(end) <= 0) {
            atLimit = true;
            return std::exp(end);
        }
        boost::math::tools::eps_tolerance<double> tolerance(40);
        std::uintmax_t steps = 200;
        const auto [a, b] = boost::math::tools::bisect(excess, std::min(logBest, end),
                                                       std::max(logBest, end), tolerance, steps);
        return std::exp((a + b) / 2);
    };
    fit.KLow = bound(least, fit.LowAtLimit);
    fit.KHigh = bound(most, fit.HighAtLimit);
    return fit;
}

namespace {

std::int16_t Analyse(const ProductData &product, const std::vector<double> &sample,
                     const ReturnsOptions &options, ReturnsAnalysis &analysis)
{
    if (FindReturnFault(product))
        return EngineIndexOutOfRange;
    if (sample.size() < 2)
        return EngineDivisionByZero;
    ReturnsAnalysis result;
    result.WarrantyMonths = WarrantyMonths(product);

    // The lots: every sales row whose month is a calendar month.
    std::vector<Lot> lots;
    const int rows = static_cast<int>(
        std::min<std::size_t>(std::max<int>(product.SalesMonths, 0), SalesSeriesLength(product)));
    for (int i = 1; i <= rows; ++i) {
        if (const auto month = CalendarMonth(product.SalesYear[i], product.SalesMonth[i]))
            lots.push_back({i, *month, product.SalesVolume[i]});
    }
    // Rows holding a count of 0 still say their month was watched.
    const std::map<int, int> salesRows = SalesRowsByMonth(product);
    std::map<std::pair<int, int>, double> observed; // (sales row, claim month)
    std::optional<int> lastClaim;
    for (const ReturnRecord &r : product.Returns) {
        const int sale = *CalendarMonth(r.SaleYear, r.SaleMonth);
        const int claim = *CalendarMonth(r.ClaimYear, r.ClaimMonth);
        observed[{salesRows.at(sale), claim}] += r.Count;
        lastClaim = std::max(lastClaim.value_or(claim), claim);
    }
    if (lots.empty()) {
        result.DataUntil = options.DataUntil.value_or(0);
        analysis = std::move(result);
        return EngineOk;
    }
    result.FirstMonth = std::min_element(lots.begin(), lots.end(), [](const Lot &a, const Lot &b) {
                            return a.month < b.month;
                        })->month;
    result.DataUntil = options.DataUntil.value_or(lastClaim.value_or(result.FirstMonth - 1));

    // The observed window: every cell up to DataUntil within the warranty, and those past it
    // that hold claims.
    const int months = result.WarrantyMonths;
    const std::vector<double> given = MonthlyClaimShares(product, sample, 1);
    std::vector<ObservedCell> fitCells;
    for (const Lot &lot : lots) {
        for (int m = lot.month; m <= result.DataUntil; ++m) {
            ReturnCell cell;
            cell.SalesRow = lot.row;
            cell.SaleMonth = lot.month;
            cell.ClaimMonth = m;
            cell.Age = m - lot.month + 1;
            const auto found = observed.find({lot.row, m});
            cell.Observed = found == observed.end() ? 0.0 : found->second;
            if (cell.Age > months) {
                if (cell.Observed <= 0)
                    continue;
                cell.OutsideWarranty = true;
                result.Outside += cell.Observed;
            } else {
                cell.Expected = lot.volume * given[cell.Age];
                fitCells.push_back({lot.row, cell.Age, cell.Observed});
            }
            result.Cells.push_back(cell);
        }
    }
    for (const auto &[key, count] : observed) {
        if (key.second > result.DataUntil)
            result.AfterDataUntil += count;
    }

    result.Calibration = FitCalibration(product, sample, fitCells);
    const double k = result.Calibration.K;
    const std::vector<double> calibrated = MonthlyClaimShares(product, sample, k);
    for (ReturnCell &cell : result.Cells) {
        if (!cell.OutsideWarranty)
            cell.ExpectedCalibrated = Volume(product, cell.SalesRow) * calibrated[cell.Age];
    }

    // The lines by sale month and by claim month.
    std::map<int, std::size_t> saleLine;
    for (const Lot &lot : lots) {
        if (lot.month > result.DataUntil)
            continue;
        saleLine[lot.row] = result.BySaleMonth.size();
        ReturnLine line;
        line.Month = lot.month;
        line.SalesRow = lot.row;
        line.Sold = lot.volume;
        result.BySaleMonth.push_back(line);
    }
    for (int m = result.FirstMonth; m <= result.DataUntil; ++m) {
        ReturnLine line;
        line.Month = m;
        result.ByClaimMonth.push_back(line);
    }
    for (const ReturnCell &cell : result.Cells) {
        Accumulate(result.BySaleMonth[saleLine.at(cell.SalesRow)], cell);
        Accumulate(
            result.ByClaimMonth[static_cast<std::size_t>(cell.ClaimMonth - result.FirstMonth)],
            cell);
        Accumulate(result.Total, cell);
    }
    for (ReturnLine &line : result.BySaleMonth)
        Conclude(line, options);
    for (ReturnLine &line : result.ByClaimMonth)
        Conclude(line, options);
    Conclude(result.Total, options);

    // The forecast: from the month after DataUntil to the last month any lot is under warranty.
    int last = result.DataUntil;
    for (const Lot &lot : lots)
        last = std::max(last, lot.month + months - 1);
    const int from = result.DataUntil + 1;
    result.Given = Forecast(lots, {given}, 0, from, last, options.ClaimsPerPost);
    std::vector<std::vector<double>> shareSets{calibrated};
    if (result.Calibration.Fitted) {
        // The band holds the interval of k: the least and most expected over k within it.
        constexpr int Points = 8;
        const double low = std::log(result.Calibration.KLow);
        const double high = std::log(result.Calibration.KHigh);
        for (int i = 0; i <= Points; ++i)
            shareSets.push_back(
                MonthlyClaimShares(product, sample, std::exp(low + (high - low) * i / Points)));
    }
    result.Calibrated = Forecast(lots, shareSets, 0, from, last, options.ClaimsPerPost);
    analysis = std::move(result);
    return EngineOk;
}

} // namespace

std::int16_t AnalyseReturns(const ProductData &product, const std::vector<double> &sample,
                            const ReturnsOptions &options, ReturnsAnalysis &analysis)
{
    // Figures far beyond any product (a count or a volume near the double range) can make a
    // search or a quantile give up: the analysis then overflows as the engine's runs do.
    try {
        return Analyse(product, sample, options, analysis);
    } catch (const std::exception &) {
        return EngineOverflow;
    }
}

void ApplyCalibration(ProductData &product, double k)
{
    product.Location *= k;
    product.Theta *= k;
}
