#include "FieldReturns.h"

#include "EngineError.h"
#include "MultiLot.h"
#include "SampleReading.h"
#include "model/ReturnRows.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/poisson.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <map>
#include <random>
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
// Changes of the stretched sample's reading closer than this share of k are one change: rounding
// must not leave slivers of k between them.
constexpr double SameStretch = 1e-12;

// The sample as the period curves read it, stretched by k. With C(a) the failures by the end of
// month a (30 a days) that the warranty counts, the share claiming at age a is the reduction
// factor times (C(a) - C(a - 1)) / n, with C(0) = 0: a whole number of units of 1 / n.
class StretchedSample
{
public:
    StretchedSample(const ProductData &product, const std::vector<double> &sample)
        : m_reading(sample), m_warranty(std::max<int>(product.WarrantyDays, 0)),
          m_months(WarrantyMonths(product)), m_reduction(MeanReductionFactor(product))
    {}

    const SampleReading &reading() const { return m_reading; }
    int months() const { return m_months; }
    int size() const { return m_reading.size(); }
    bool empty() const { return m_reading.empty(); }
    double warranty() const { return m_warranty; }
    double share(int units) const
    {
        return m_reduction * (static_cast<double>(units) / m_reading.size());
    }

    std::vector<double> claimShares(double k) const
    {
        std::vector<double> shares(static_cast<std::size_t>(m_months) + 1, 0.0);
        if (empty() || !(k > 0))
            return shares;
        const int counted = m_reading.withinWarranty(m_warranty, k);
        int previous = 0;
        for (int a = 1; a <= m_months; ++a) {
            const int reached = m_reading.claimedByPeriodEnd(GridDays * a, counted, k);
            shares[static_cast<std::size_t>(a)] = share(reached - previous);
            previous = reached;
        }
        return shares;
    }

private:
    SampleReading m_reading;
    double m_warranty;
    int m_months;
    double m_reduction;
};

// Walks k upwards through the ranges over which the stretched sample gives the same shares of ages
// 1..ages: a failure time leaves month a's count when k times it reaches 30 a days, and the
// warranty's cap when it passes the warranty. Each age keeps the next k at which its count
// changes, so a walk over the whole range costs a step per failure time and age, not a reading.
class StretchSweep
{
public:
    // The ranges from just above k = from on.
    StretchSweep(const StretchedSample &sample, int ages, double from)
        : m_sample(sample), m_ages(ages), m_below(static_cast<std::size_t>(ages) + 1, 0),
          m_units(static_cast<std::size_t>(ages) + 1, 0)
    {
        const SampleReading &reading = sample.reading();
        for (int a = 1; a <= ages; ++a) {
            m_below[a] = reading.before(GridDays * a, from);
            m_queue.push_back({next(a), a});
        }
        // Just above k = from a failure time at the warranty's end has left it.
        m_withinWarranty = reading.before(sample.warranty(), from);
        m_queue.push_back({next(0), 0});
        std::make_heap(m_queue.begin(), m_queue.end(), std::greater<Event>());
        int previous = 0;
        for (int a = 1; a <= ages; ++a) {
            const int reached = std::min(reading.withFirstPast(m_below[a]), cap());
            m_units[a] = reached - previous;
            previous = reached;
        }
    }

    // Units of 1 / n claiming at each age over the current range (element 0 unused).
    const std::vector<int> &units() const { return m_units; }
    // Where the current range ends; infinite when it never does.
    double end() const { return m_queue.front().k; }

    // Moves to the next range: every change at end() (and within SameStretch of it) is made, and
    // changed(age, delta) told of each change of an age's units.
    template <typename Changed> void advance(Changed &&changed)
    {
        const double at = end();
        while (m_queue.front().k <= at * (1 + SameStretch)) {
            const int age = m_queue.front().age;
            if (age == 0)
                leaveWarranty(changed);
            else
                leaveMonth(age, changed);
            replaceFirst({next(age), age});
        }
    }

private:
    struct Event
    {
        double k;
        int age; // 0: the warranty's cap
        bool operator>(const Event &other) const { return k > other.k; }
    };

    int cap() const { return m_sample.reading().withFirstPast(m_withinWarranty); }

    // The heap's first event replaced by the same age's next one, sifted down into place.
    void replaceFirst(Event event)
    {
        const std::size_t size = m_queue.size();
        std::size_t i = 0;
        while (true) {
            std::size_t child = 2 * i + 1;
            if (child >= size)
                break;
            if (child + 1 < size && m_queue[child + 1].k < m_queue[child].k)
                ++child;
            if (!(m_queue[child].k < event.k))
                break;
            m_queue[i] = m_queue[child];
            i = child;
        }
        m_queue[i] = event;
    }

    double next(int age) const
    {
        const int counted = age == 0 ? m_withinWarranty : m_below[age];
        const double t = counted >= 1 ? m_sample.reading().time(counted) : 0.0;
        if (!(t > 0))
            return std::numeric_limits<double>::infinity();
        return (age == 0 ? m_sample.warranty() : GridDays * age) / t;
    }

    template <typename Changed> void leaveMonth(int a, Changed &changed)
    {
        const int reached = m_below[a] + 1;
        --m_below[a];
        if (reached > cap())
            return; // capped before and after
        change(a, -1, changed);
        if (a < m_ages)
            change(a + 1, +1, changed);
    }

    template <typename Changed> void leaveWarranty(Changed &changed)
    {
        const int before = cap();
        --m_withinWarranty;
        if (cap() == before)
            return;
        // The ages capped before all lose a unit of their cumulative count; only the first of
        // them has a share (the others have none before and after).
        const auto first =
            std::lower_bound(m_below.begin() + 1, m_below.end(), before - 1) - m_below.begin();
        if (first <= m_ages)
            change(static_cast<int>(first), -1, changed);
    }

    template <typename Changed> void change(int a, int delta, Changed &changed)
    {
        m_units[a] += delta;
        changed(a, delta);
    }

    const StretchedSample &m_sample;
    int m_ages;
    std::vector<int> m_below; // failure times below each month's end, stretched
    int m_withinWarranty = 0; // failure times within the warranty, stretched
    std::vector<int> m_units;
    std::vector<Event> m_queue; // a heap: the soonest first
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

double AgeDeviance(const AgeTotals &age, double share)
{
    if (age.volume == 0)
        return 0;
    share = std::max(share, LeastShare);
    return 2 * (age.constant - age.observed * std::log(share) - age.observed + share * age.volume);
}

double Deviance(const GatheredCells &cells, const std::vector<double> &shares)
{
    double deviance = cells.fixed;
    for (std::size_t a = 1; a < cells.ages.size(); ++a)
        deviance += AgeDeviance(cells.ages[a], a < shares.size() ? shares[a] : 0.0);
    return deviance;
}

// The ages whose shares the cells' deviance reads: 1 up to the oldest with a cell.
int AgesRead(const GatheredCells &cells)
{
    int ages = static_cast<int>(cells.ages.size()) - 1;
    while (ages > 0 && cells.ages[static_cast<std::size_t>(ages)].volume == 0)
        --ages;
    return ages;
}

// The ranges of k from `from` to `to` over which the cells' deviance stays the same, in order:
// visit(start, end, deviance) for each (a range ends where a share of the cells' ages changes),
// then changed(age, share before, share after) for each share that changes there.
template <typename Visit, typename Changed>
void SweepDeviance(const StretchedSample &sample, const GatheredCells &cells, double from,
                   double to, Visit &&visit, Changed &&changed)
{
    const int ages = AgesRead(cells);
    StretchSweep sweep(sample, ages, from);
    std::vector<int> units = sweep.units();
    std::vector<double> terms(static_cast<std::size_t>(ages) + 1, 0.0);
    double deviance = cells.fixed;
    for (int a = 1; a <= ages; ++a) {
        terms[a] = AgeDeviance(cells.ages[a], sample.share(units[a]));
        deviance += terms[a];
    }
    std::vector<std::pair<int, int>> changes;
    double start = from;
    while (true) {
        const double end = std::min(sweep.end(), to);
        if (end >= to) {
            visit(start, to, deviance);
            return;
        }
        changes.clear();
        sweep.advance([&](int a, int delta) {
            if (cells.ages[a].volume > 0)
                changes.emplace_back(a, delta);
        });
        if (changes.empty())
            continue;
        if (end > start) {
            visit(start, end, deviance);
            start = end;
        }
        for (const auto &[a, delta] : changes) {
            const double before = sample.share(units[a]);
            units[a] += delta;
            const double after = sample.share(units[a]);
            const double term = AgeDeviance(cells.ages[a], after);
            deviance += term - terms[a];
            terms[a] = term;
            changed(a, before, after);
        }
    }
}

template <typename Visit>
void SweepDeviance(const StretchedSample &sample, const GatheredCells &cells, double from,
                   double to, Visit &&visit)
{
    SweepDeviance(sample, cells, from, to, visit, [](int, double, double) {});
}

// How far above its least the deviance may rise within the 95 % interval of k. For a smooth
// likelihood that is the chi-squared quantile of one degree; but the stretched sample reads in
// steps, and the least over many ranges of slightly different shares lies lower than a smooth
// curve's would, so the rise from the truth to the least runs higher. Its 95 % quantile is taken
// from tables of claims drawn from the fitted shares, each age's claims a Poisson count (the
// deviance reads the cells of an age only through their totals), over the ranges from `from` to
// `to`. The seed is fixed: the same claims give the same interval. Never below the chi-squared
// quantile.
double IntervalRise(const StretchedSample &sample, const GatheredCells &cells, double k,
                    double from, double to)
{
    constexpr int Tables = 200;
    const double smooth = boost::math::quantile(ChiSquared(1), 0.95);
    const int ages = AgesRead(cells);
    const std::vector<double> fitted = sample.claimShares(k);
    std::mt19937 random(20260101);
    std::normal_distribution<double> normal;
    // drawn[a][t]: the claims of age a in table t
    std::vector<std::vector<double>> drawn(static_cast<std::size_t>(ages) + 1);
    for (int a = 1; a <= ages; ++a) {
        const double mean = cells.ages[a].volume * std::max(fitted[a], LeastShare);
        for (int t = 0; t < Tables; ++t) {
            // Far beyond any month's claims the normal limit is as good and stays in range.
            drawn[a].push_back(
                mean > 1e6
                    ? std::max(0.0, mean + std::sqrt(mean) * normal(random))
                    : static_cast<double>(std::poisson_distribution<long long>(mean)(random)));
        }
    }
    // Each table's deviance less what does not depend on k: 2 (share * volume - claims ln share).
    std::vector<double> deviance(Tables, 0.0), atK(Tables, 0.0);
    const std::vector<int> units = StretchSweep(sample, ages, from).units();
    for (int a = 1; a <= ages; ++a) {
        const double share = std::max(sample.share(units[a]), LeastShare);
        for (int t = 0; t < Tables; ++t)
            deviance[t] += 2 * (share * cells.ages[a].volume - drawn[a][t] * std::log(share));
    }
    std::vector<double> least = deviance;
    SweepDeviance(
        sample, cells, from, to,
        [&](double start, double end, double) {
            for (int t = 0; t < Tables; ++t)
                least[t] = std::min(least[t], deviance[t]);
            if (start <= k && k < end)
                atK = deviance;
        },
        [&](int a, double before, double after) {
            before = std::max(before, LeastShare);
            after = std::max(after, LeastShare);
            const double volume = 2 * (after - before) * cells.ages[a].volume;
            const double claims = 2 * std::log(after / before);
            const std::vector<double> &o = drawn[a];
            for (int t = 0; t < Tables; ++t)
                deviance[t] += volume - claims * o[t];
        });
    std::vector<double> rise(Tables);
    for (int t = 0; t < Tables; ++t)
        rise[t] = atK[t] - least[t];
    const auto at = rise.begin() + (Tables * 95 + 99) / 100 - 1;
    std::nth_element(rise.begin(), at, rise.end());
    return std::max(*at, smooth);
}

std::optional<double> UpperTail(double statistic, int dof)
{
    if (dof <= 0 || std::isnan(statistic))
        return std::nullopt;
    if (!std::isfinite(statistic))
        return 0.0;
    return boost::math::cdf(boost::math::complement(ChiSquared(dof), std::max(statistic, 0.0)));
}

struct Lot
{
    int row = 0;
    int month = 0;
    double volume = 0;
};

// The months a forecast covers and the units sold in each month of the lots.
class ForecastWindow
{
public:
    ForecastWindow(const std::vector<Lot> &lots, int from, int to, int ages)
        : m_from(from), m_to(to), m_ages(ages),
          m_soldByAge(static_cast<std::size_t>(std::max(ages, 0)) + 1, 0.0)
    {
        if (lots.empty() || to < from)
            return;
        const auto [least, most] = std::minmax_element(
            lots.begin(), lots.end(), [](const Lot &a, const Lot &b) { return a.month < b.month; });
        m_firstLot = least->month;
        m_sold.assign(static_cast<std::size_t>(most->month - m_firstLot) + 1, 0.0);
        for (const Lot &lot : lots)
            m_sold[static_cast<std::size_t>(lot.month - m_firstLot)] += lot.volume;
        // The units of each age within the window, for the total.
        for (int a = 1; a <= ages; ++a)
            visit(a, [&](int, double sold) { m_soldByAge[a] += sold; });
    }

    int months() const { return m_to < m_from ? 0 : m_to - m_from + 1; }
    int from() const { return m_from; }

    // visit(index of the month in the window, units sold) for every lot that is `age` months old in
    // a month of the window.
    template <typename Visit> void visit(int age, Visit &&visit) const
    {
        if (m_sold.empty())
            return;
        const int lastLot = m_firstLot + static_cast<int>(m_sold.size()) - 1;
        const int first = std::max(m_from, m_firstLot + age - 1);
        const int last = std::min(m_to, lastLot + age - 1);
        for (int m = first; m <= last; ++m) {
            const double sold = m_sold[static_cast<std::size_t>(m - age + 1 - m_firstLot)];
            if (sold != 0)
                visit(m - m_from, sold);
        }
    }

    // The expected claims of each month of the window at the given shares.
    std::vector<double> expected(const std::vector<double> &shares) const
    {
        std::vector<double> claims(static_cast<std::size_t>(months()), 0.0);
        for (int a = 1; a <= m_ages && a < static_cast<int>(shares.size()); ++a)
            visit(a, [&](int i, double sold) { claims[i] += sold * shares[a]; });
        return claims;
    }

    double total(const std::vector<double> &shares) const
    {
        double sum = 0;
        for (int a = 1; a <= m_ages && a < static_cast<int>(shares.size()); ++a)
            sum += m_soldByAge[a] * shares[a];
        return sum;
    }
    double soldAtAge(int age) const { return m_soldByAge[static_cast<std::size_t>(age)]; }

private:
    int m_from;
    int m_to;
    int m_ages;
    std::vector<double> m_soldByAge;
    int m_firstLot = 0;
    std::vector<double> m_sold;
};

// The least and the most expected in each month of the window, and in total, over every k from
// low to high: a walk through the ranges of k over which the stretched sample reads the same.
struct ExpectedRange
{
    std::vector<double> least, most;
    double leastTotal = 0, mostTotal = 0;
};

ExpectedRange SweepExpected(const StretchedSample &sample, const ForecastWindow &window, double low,
                            double high)
{
    const int ages = sample.months();
    StretchSweep sweep(sample, ages, low);
    std::vector<double> shares(static_cast<std::size_t>(ages) + 1, 0.0);
    for (int a = 1; a <= ages; ++a)
        shares[a] = sample.share(sweep.units()[a]);
    std::vector<double> claims = window.expected(shares);
    double total = window.total(shares);
    ExpectedRange range{claims, claims, total, total};
    std::vector<int> changed;
    while (sweep.end() < high) {
        changed.clear();
        sweep.advance([&](int a, int delta) {
            const double step = sample.share(delta);
            window.visit(a, [&](int i, double sold) { claims[i] += sold * step; });
            total += window.soldAtAge(a) * step;
            changed.push_back(a);
        });
        for (int a : changed)
            window.visit(a, [&](int i, double) {
                range.least[i] = std::min(range.least[i], claims[i]);
                range.most[i] = std::max(range.most[i], claims[i]);
            });
        range.leastTotal = std::min(range.leastTotal, total);
        range.mostTotal = std::max(range.mostTotal, total);
    }
    return range;
}

// A forecast's central claims and its band around the least and most expected claims, kept in
// whole numbers as the projection keeps its claims (32 bits).
std::int16_t ForecastBand(ForecastMonth &month, double central, double least, double most)
{
    month.Central = central;
    month.Low = PoissonBand(least).Low;
    month.High = PoissonBand(most).High;
    for (double claims : {central, month.Low, month.High}) {
        if (!std::isfinite(claims) || !engine_detail::FitsInt32(std::nearbyint(claims)))
            return EngineOverflow;
    }
    return EngineOk;
}

// The forecast at the given shares; its band the Poisson noise around the expected claims, or,
// given a range of k, around the least and most they reach over it.
std::int16_t Forecast(const ForecastWindow &window, const std::vector<double> &shares,
                      const ExpectedRange *range, int claimsPerPost, ReturnsForecast &forecast)
{
    forecast = {};
    const std::vector<double> claims = window.expected(shares);
    for (int i = 0; i < window.months(); ++i) {
        ForecastMonth month;
        month.Month = window.from() + i;
        const double least = range ? std::min(range->least[i], claims[i]) : claims[i];
        const double most = range ? std::max(range->most[i], claims[i]) : claims[i];
        if (const auto code = ForecastBand(month, claims[i], least, most))
            return code;
        if (const auto code =
                ServicePostsForMonth(month.Central, claimsPerPost, month.PostsCentral))
            return code;
        if (const auto code = ServicePostsForMonth(month.High, claimsPerPost, month.PostsHigh))
            return code;
        forecast.Total.PostsCentral = std::max(forecast.Total.PostsCentral, month.PostsCentral);
        forecast.Total.PostsHigh = std::max(forecast.Total.PostsHigh, month.PostsHigh);
        forecast.Months.push_back(month);
    }
    const double total = window.total(shares);
    return ForecastBand(forecast.Total, total, range ? std::min(range->leastTotal, total) : total,
                        range ? std::max(range->mostTotal, total) : total);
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
    line.ExpectedBand = PoissonBand(line.Expected);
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
        test.PValue = UpperTail(test.Chi2, 1).value_or(0);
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
    return StretchedSample(product, sample).claimShares(k);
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
    const StretchedSample stretched(product, sample);
    fit.Cells = static_cast<int>(cells.size());
    fit.DofBefore = fit.Cells;
    fit.Dof = std::max(fit.Cells - 1, 0);
    const GatheredCells gathered = Gather(product, cells, stretched.months());
    fit.DevianceBefore = Deviance(gathered, stretched.claimShares(1));
    fit.DevianceAfter = fit.DevianceBefore;
    fit.PBefore = UpperTail(fit.DevianceBefore, fit.DofBefore);
    fit.PAfter = fit.PBefore;
    double claims = 0;
    for (const ObservedCell &cell : cells)
        claims += cell.Observed;
    if (stretched.empty() || stretched.months() == 0 || !(claims > 0))
        return fit;

    // The deviance is constant between the k at which a stretched failure time crosses the end
    // of a month or the warranty: every such range is visited once, keeping the least and the
    // ranges near it, where a table drawn from the fitted model finds its own least (beyond a
    // rise of Near the draws would have to stray by many standard deviations).
    constexpr double Near = 100;
    struct Range
    {
        double start, end, deviance;
    };
    std::vector<Range> near;
    double least = std::numeric_limits<double>::infinity();
    SweepDeviance(stretched, gathered, CalibrationLeast, CalibrationMost,
                  [&](double start, double end, double deviance) {
                      if (deviance < least) {
                          least = deviance;
                          fit.KEqualLow = start;
                          fit.KEqualHigh = end;
                      }
                      if (deviance <= least + Near)
                          near.push_back({start, end, deviance});
                  });
    std::erase_if(near, [least](const Range &range) { return range.deviance > least + Near; });
    fit.Fitted = true;
    fit.K = (fit.KEqualLow + fit.KEqualHigh) / 2;
    fit.DevianceAfter = Deviance(gathered, stretched.claimShares(fit.K));
    fit.PAfter = UpperTail(fit.DevianceAfter, fit.Dof);

    fit.Rise = IntervalRise(stretched, gathered, fit.K, near.front().start, near.back().end);
    fit.KLow = CalibrationMost;
    fit.KHigh = CalibrationLeast;
    for (const Range &range : near) {
        if (range.deviance <= least + fit.Rise) {
            fit.KLow = std::min(fit.KLow, range.start);
            fit.KHigh = std::max(fit.KHigh, range.end);
        }
    }
    fit.LowAtLimit = fit.KLow <= CalibrationLeast;
    fit.HighAtLimit = fit.KHigh >= CalibrationMost;
    const double equal = fit.KEqualHigh - fit.KEqualLow;
    fit.Flat = equal >= FlatShare * (fit.KHigh - fit.KLow) && equal > 1e-3 * fit.K;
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
    const int rows = HeldSalesMonths(product);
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
    const std::optional<int> until = options.DataUntil ? options.DataUntil : product.ReturnsUntil;
    if (lots.empty()) {
        result.DataUntil = until.value_or(0);
        analysis = std::move(result);
        return EngineOk;
    }
    result.FirstMonth = std::min_element(lots.begin(), lots.end(), [](const Lot &a, const Lot &b) {
                            return a.month < b.month;
                        })->month;
    result.DataUntil = until.value_or(lastClaim.value_or(result.FirstMonth - 1));

    // The observed window: every cell up to DataUntil within the warranty, and those past it
    // that hold claims.
    const int months = result.WarrantyMonths;
    const StretchedSample stretched(product, sample);
    const std::vector<double> given = stretched.claimShares(1);
    std::vector<ObservedCell> fitCells;
    for (const Lot &lot : lots) {
        ReturnCell cell;
        cell.SalesRow = lot.row;
        cell.SaleMonth = lot.month;
        const int lastWithin = std::min(result.DataUntil, lot.month + months - 1);
        for (int m = lot.month; m <= lastWithin; ++m) {
            cell.ClaimMonth = m;
            cell.Age = m - lot.month + 1;
            const auto found = observed.find({lot.row, m});
            cell.Observed = found == observed.end() ? 0.0 : found->second;
            cell.Expected = lot.volume * given[static_cast<std::size_t>(cell.Age)];
            fitCells.push_back({lot.row, cell.Age, cell.Observed});
            result.Cells.push_back(cell);
        }
        cell.Expected = 0;
        cell.OutsideWarranty = true;
        for (auto past = observed.lower_bound({lot.row, lot.month + months});
             past != observed.end() && past->first.first == lot.row &&
             past->first.second <= result.DataUntil;
             ++past) {
            if (past->second <= 0)
                continue;
            cell.ClaimMonth = past->first.second;
            cell.Age = cell.ClaimMonth - lot.month + 1;
            cell.Observed = past->second;
            result.Outside += cell.Observed;
            result.Cells.push_back(cell);
        }
    }
    for (const auto &[key, count] : observed) {
        if (key.second > result.DataUntil)
            result.AfterDataUntil += count;
    }

    result.Calibration = FitCalibration(product, sample, fitCells);
    const ReturnsCalibration &fit = result.Calibration;
    if (!std::isfinite(fit.DevianceBefore) || !std::isfinite(fit.DevianceAfter))
        return EngineOverflow;
    const std::vector<double> calibrated = stretched.claimShares(fit.K);
    for (ReturnCell &cell : result.Cells) {
        if (!cell.OutsideWarranty)
            cell.ExpectedCalibrated =
                Volume(product, cell.SalesRow) * calibrated[static_cast<std::size_t>(cell.Age)];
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
    CumulativeMonth running;
    for (ReturnLine &line : result.ByClaimMonth) {
        Conclude(line, options);
        running.Month = line.Month;
        running.Observed += line.Observed;
        running.Expected += line.Expected;
        running.ExpectedCalibrated += line.ExpectedCalibrated;
        running.ExpectedBand = PoissonBand(running.Expected);
        result.Cumulative.push_back(running);
    }
    Conclude(result.Total, options);
    // Every line is a part of the total, none of whose figures is negative.
    if (!std::isfinite(result.Total.Expected) || !std::isfinite(result.Total.ExpectedCalibrated))
        return EngineOverflow;

    // The forecast: from the month after DataUntil to the last month any lot is under warranty.
    int last = result.DataUntil;
    for (const Lot &lot : lots)
        last = std::max(last, lot.month + months - 1);
    const ForecastWindow window(lots, result.DataUntil + 1, last, months);
    if (const auto code = Forecast(window, given, nullptr, options.ClaimsPerPost, result.Given))
        return code;
    std::optional<ExpectedRange> range;
    if (fit.Fitted)
        range = SweepExpected(stretched, window, fit.KLow, fit.KHigh);
    if (const auto code = Forecast(window, calibrated, range ? &*range : nullptr,
                                   options.ClaimsPerPost, result.Calibrated))
        return code;
    analysis = std::move(result);
    return EngineOk;
}

} // namespace

std::int16_t AnalyseReturns(const ProductData &product, const std::vector<double> &sample,
                            const ReturnsOptions &options, ReturnsAnalysis &analysis)
{
    // Figures far beyond any product (a count or a volume near the double range) can make a
    // quantile give up: the analysis then overflows as the engine's runs do.
    try {
        return Analyse(product, sample, options, analysis);
    } catch (const std::exception &) {
        return EngineOverflow;
    }
}

std::int16_t ApplyCalibration(ProductData &product, double k)
{
    const double location = product.Location * k;
    const double theta = product.Theta * k;
    if (!std::isfinite(location) || !std::isfinite(theta))
        return EngineOverflow;
    product.Location = location;
    product.Theta = theta;
    return EngineOk;
}
