#pragma once

// The product record that every window and the engine share. Standard library only, so the engine
// and the Weibull code can use it without Qt.
//
// Series keep 1-based use: element 0 exists and is never read, a series of n values has size n + 1.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Money: a signed 64-bit count of ten-thousandths (four fixed decimals).
struct Money
{
    static constexpr std::int64_t Scale = 10000;
    // Typed amounts whose count of units reaches this leave the money range.
    static constexpr double UnitsLimit = 9.2e18;
    std::int64_t units = 0;

    static constexpr Money fromUnits(std::int64_t u) { return Money{u}; }
    // An amount rounded to four decimals (ties to even); none when it is not finite or leaves
    // the money range.
    static std::optional<Money> fromValue(double amount)
    {
        const double count = std::nearbyint(amount * Scale);
        if (!(std::fabs(count) < UnitsLimit))
            return std::nullopt;
        return fromUnits(static_cast<std::int64_t>(count));
    }
    double toDouble() const { return static_cast<double>(units) / Scale; }
    friend constexpr bool operator==(Money, Money) = default;
};

// A row of a two-column Single table; index 0 is unused, columns are 1 and 2.
using SingleRow = std::array<float, 3>;

struct UserGroup
{
    std::string Name;
    double Percent = 0;
    float AccelFactor = 0;
    float ReductionFactor = 0;
    double Location = 0; // Weibull model of X2, the daily use
    double Gamma = 0;
    double Theta = 0;
    double UseMean = 0;
    bool LocationGiven = false;
    bool GammaGiven = false;
    bool ThetaGiven = false;
};

// Claims that came back from the field: Count claims in the claim month of units sold in the sale
// month. Months are texts as in the sales series; a product holds a list of such rows in the order
// they were entered (element 0 is a row like any other).
struct ReturnRecord
{
    std::string SaleYear;
    std::string SaleMonth;
    std::string ClaimYear;
    std::string ClaimMonth;
    std::int32_t Count = 0;
    friend bool operator==(const ReturnRecord &, const ReturnRecord &) = default;
};

struct ProductData
{
    // Inputs
    std::string Name;
    std::int16_t GroupCount = 0;
    std::vector<UserGroup> Groups = std::vector<UserGroup>(1);
    std::int16_t LotSize = 0;
    double HorizonDays = 0; // result
    double Location = 0;    // Weibull model of X1, the life
    double Gamma = 0;
    double Theta = 0;
    std::int16_t SalesMonths = 0;
    std::vector<double> SalesVolume = std::vector<double>(1);
    std::vector<std::string> SalesMonth = std::vector<std::string>(1);
    std::vector<std::string> SalesYear = std::vector<std::string>(1);
    std::vector<double> PeriodSales = std::vector<double>(1); // result
    Money GainPerUnit;
    Money LossPerClaim;
    std::vector<double> GainCurve = std::vector<double>(1); // result
    std::int16_t WarrantyDays = 0;
    std::vector<ReturnRecord> Returns; // field claims, none for a product without them
    // "Dados até" of the returns: the last calendar month (as CalendarMonth counts it) whose
    // claims were watched, when it is not the last month holding a claim.
    std::optional<int> ReturnsUntil;

    // Results of the analyses
    std::vector<double> LotCumFailures = std::vector<double>(1);
    std::vector<SingleRow> LotPeriodShares = std::vector<SingleRow>(1);
    std::vector<double> WarrantyCumFailures = std::vector<double>(1);
    std::vector<SingleRow> IntervalProb = std::vector<SingleRow>(1);
    std::vector<std::int32_t> FailuresPerPeriod = std::vector<std::int32_t>(1);
    std::vector<std::int32_t> ClaimsPerPeriod = std::vector<std::int32_t>(1);
    std::vector<std::int16_t> PostsPerPeriod = std::vector<std::int16_t>(1);
    double MeanReductionFactor = 0;
    std::int16_t StepDays = 0;
    std::int16_t PeriodCount = 0;
};

// The record of the last Weibull fit from four limit times.
struct FittedParametersRecord
{
    double Location = 0;
    double Gamma = 0;
    double Theta = 0;
    double LowLimit = 0;
    double IntervalLow = 0;
    double IntervalMid = 0;
    double IntervalHigh = 0;
    double HighLimit = 0;
};

// The number of months all three sales series hold.
inline std::size_t SalesSeriesLength(const ProductData &p)
{
    return std::min({p.SalesYear.size(), p.SalesMonth.size(), p.SalesVolume.size()}) - 1;
}

// The sales months the analyses read: SalesMonths, never more than all three series hold, none
// when negative.
inline int HeldSalesMonths(const ProductData &p)
{
    return static_cast<int>(
        std::min<std::size_t>(std::max<int>(p.SalesMonths, 0), SalesSeriesLength(p)));
}

// The number of groups the record holds rows for: GroupCount, never more than the series.
inline std::size_t GroupRowsOf(const ProductData &p)
{
    return std::min<std::size_t>(std::max<int>(p.GroupCount, 0), p.Groups.size() - 1);
}

// SalesMonths brought down to the series when it exceeds it, as a save stores the product.
inline void FitSalesMonthsToSeries(ProductData &p)
{
    if (p.SalesMonths > static_cast<int>(SalesSeriesLength(p)))
        p.SalesMonths = static_cast<std::int16_t>(SalesSeriesLength(p));
}
