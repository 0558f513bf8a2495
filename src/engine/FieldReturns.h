#pragma once

// Field returns against the model. Units sold in a month form a lot; a lot sold in calendar month
// s and claimed in month m is m - s + 1 months old, as the multi-lot projection ages its lots. The
// share of a lot that claims at each age is read from the failure sample on 30-day periods as the
// projection reads it, whatever the product's analysis step, and nothing is expected once the
// warranty has run out. From the claims observed per sale and claim month: expected claims, exact
// Poisson intervals, chi-squared flags, one calibration factor k that stretches every failure time,
// and the forecast of the claims still to come with its band.
//
// Months are calendar months counted as year * 12 + month - 1 (CalendarMonth in
// model/ReturnRows.h).

#include "engine/MultiLot.h"
#include "model/ProductData.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

enum class ReturnFlag { Within, Caution, Critical };

// "within", "caution", "critical".
const char *ReturnFlagName(ReturnFlag flag);

struct ReturnsOptions
{
    double Caution = 0.10;  // a line whose chi-squared p-value is below this is flagged caution
    double Critical = 0.01; // ... and below this critical
    // The last calendar month with data. Not given: the product's ReturnsUntil, else the latest
    // claim month of the returns rows (a row with a count of 0 says its month was watched), or,
    // without any returns, the month before the first sale (nothing observed yet).
    std::optional<int> DataUntil;
    std::int16_t ClaimsPerPost = DefaultClaimsPerPost; // claims one service post handles in a month
};

// The exact (Garwood) interval of a Poisson mean for an observed count, from the chi-squared
// quantiles: low = chi2(a/2; 2o)/2 (0 for no count), high = chi2(1 - a/2; 2o + 2)/2.
struct CountInterval
{
    double Low = 0;
    double High = 0;
};
CountInterval PoissonInterval(double observed, double confidence = 0.95);

// The Poisson quantiles of a count with the given mean: the central 95 % band, rounded outwards.
CountInterval PoissonBand(double mean, double confidence = 0.95);

// (O - E)^2 / E with one degree of freedom, its p-value and its flag. No claims expected: 0 when
// none came, otherwise an infinite statistic and a p-value of 0.
struct CountTest
{
    double Chi2 = 0;
    double PValue = 1;
    ReturnFlag Flag = ReturnFlag::Within;
};
CountTest TestCount(double observed, double expected, double caution, double critical);

// Ages within the warranty: months whose period begins before the warranty ends, ceil(W / 30).
int WarrantyMonths(const ProductData &product);

// The share of a lot that claims at each age 1..WarrantyMonths (element 0 unused) when every
// failure time t of the sample becomes k * t: the stretched sample read as the period curves read
// a sample with a 30-day step (the first position reaching each period's end, none beyond the
// first position past the warranty), so that the shares at k are the shares at 1 of the product
// whose life model is stretched by k. Claims are failures times the groups' mean reduction
// factor. Only element 0 for an empty sample or a k that is not above 0.
std::vector<double> MonthlyClaimShares(const ProductData &product,
                                       const std::vector<double> &sample, double k);

// One cell of the table: units of sales row SalesRow claimed at Age months.
struct ReturnCell
{
    int SalesRow = 0;
    int SaleMonth = 0;
    int ClaimMonth = 0;
    int Age = 0;
    double Observed = 0;
    double Expected = 0;           // model as given
    double ExpectedCalibrated = 0; // model with the fitted k
    bool OutsideWarranty = false;  // claims past the warranty: in no statistic, nothing expected
};

// One sales month (SalesRow > 0) or one claim month (SalesRow 0), cells within the warranty only.
struct ReturnLine
{
    int Month = 0;
    int SalesRow = 0;
    double Sold = 0; // units sold (sales months)
    double Observed = 0;
    double Expected = 0;
    double ExpectedCalibrated = 0;
    double Outside = 0;         // claims found past the warranty
    CountInterval Interval;     // of the observed count: the means that could have given it
    CountInterval ExpectedBand; // of the expected count: the counts the model allows (quantiles)
    CountTest Test;             // observed against expected (model as given)
    CountTest TestCalibrated;   // observed against the calibrated model's expected
};

// The observed cells a calibration is fitted on.
struct ObservedCell
{
    int SalesRow = 0;
    int Age = 0;
    double Observed = 0;
};

inline constexpr double CalibrationLeast = 0.05; // the range k is sought in
inline constexpr double CalibrationMost = 20;

// A stretched sample gives the same shares over a range of k (until a failure time crosses the end
// of a month or the warranty), so the likelihood is flat over ranges: the fit is the range of least
// deviance and k its middle. The likelihood is called flat when that range is a good part of the
// interval of k (at least FlatShare of its width) and shows in k's printed digits (wider than a
// thousandth of k); otherwise the range is a sliver of no consequence.
inline constexpr double FlatShare = 0.25;

struct ReturnsCalibration
{
    bool Fitted = false; // false without any claim within the warranty: k stays 1, no interval
    double K = 1;
    double KEqualLow = 1; // the range of k that fits equally well, K its middle
    double KEqualHigh = 1;
    bool Flat = false; // that range is a good part of the interval (FlatShare)
    // The 95 % profile-likelihood interval: every k whose deviance lies within Rise above the
    // least (a bound at the search range's end when the likelihood never rises enough). Rise is
    // the 95 % quantile of that rise from the true k, taken from 200 tables of claims drawn from
    // the fitted model with a fixed seed: the stretched sample reads in steps, so it runs above
    // the chi-squared quantile of one degree (3.84), which it never falls below.
    double KLow = 1;
    double KHigh = 1;
    bool LowAtLimit = false;
    bool HighAtLimit = false;
    double Rise = 0;
    double DevianceBefore = 0; // Poisson deviance with k = 1, over Cells cells
    double DevianceAfter = 0;  // with the fitted k
    int Cells = 0;
    int DofBefore = 0;             // Cells
    int Dof = 0;                   // Cells - 1 (none without cells)
    std::optional<double> PBefore; // no p-value without a degree of freedom
    std::optional<double> PAfter;
};

// The Poisson deviance of the cells when every failure time is stretched by k; volumes from the
// product's sales rows.
double ReturnsDeviance(const ProductData &product, const std::vector<double> &sample,
                       const std::vector<ObservedCell> &cells, double k);

// Fits k by maximum Poisson likelihood over the cells (k in CalibrationLeast..CalibrationMost),
// with its profile-likelihood interval (deviance within the 95 % chi-squared quantile of one
// degree of freedom of its least) and the fit before and after.
ReturnsCalibration FitCalibration(const ProductData &product, const std::vector<double> &sample,
                                  const std::vector<ObservedCell> &cells);

struct ForecastMonth
{
    int Month = 0; // calendar month; 0 for the total
    double Central = 0;
    double Low = 0; // 95 % band
    double High = 0;
    int PostsCentral = 0; // service posts for the central claims (the total: the most any month
    int PostsHigh = 0;    // needs) and for the upper band
};

struct ReturnsForecast
{
    std::vector<ForecastMonth> Months; // the month after DataUntil to the last under warranty
    ForecastMonth Total;
};

// The running totals of the claim months from the first: observed, expected by the model as
// given with the band of that expected count, and expected by the calibrated model.
struct CumulativeMonth
{
    int Month = 0;
    double Observed = 0;
    double Expected = 0;
    CountInterval ExpectedBand;
    double ExpectedCalibrated = 0;
};

struct ReturnsAnalysis
{
    int FirstMonth = 0; // the first sale month
    int DataUntil = 0;
    int WarrantyMonths = 0;
    std::vector<ReturnCell> Cells;       // by sales row, then claim month; the observed window only
    std::vector<ReturnLine> BySaleMonth; // sales months up to DataUntil
    std::vector<ReturnLine> ByClaimMonth; // FirstMonth..DataUntil
    ReturnLine Total;
    std::vector<CumulativeMonth> Cumulative; // by claim month, as ByClaimMonth
    double Outside = 0;                      // claims past the warranty
    double AfterDataUntil = 0;               // claims in months after DataUntil, left out
    ReturnsCalibration Calibration;
    // The claims still to come within the warranty of every lot sold up to DataUntil and of the
    // sales typed past it: the model as given (band: Poisson noise) and as calibrated (band: the
    // least and the most each month, and the total, reach anywhere in the interval of k, widened
    // by the Poisson noise).
    ReturnsForecast Given;
    ReturnsForecast Calibrated;
};

// The whole analysis of the product's returns against its sample (the sorted failure sample of
// GenerateFailureSample). Sales rows whose month is not a calendar month take no part. Returns 0;
// 9 when a returns row cannot stand in the product (FindReturnFault), 11 for an empty sample, 6
// when a figure leaves the double range or a forecast's claims or posts leave the whole numbers
// the multi-lot projection keeps them in (32 and 16 bits). The analysis is written only on
// success. Its time grows with the cells and the months, not with their product.
std::int16_t AnalyseReturns(const ProductData &product, const std::vector<double> &sample,
                            const ReturnsOptions &options, ReturnsAnalysis &analysis);

// The product with every failure time stretched by k: the life model's location and scale are
// multiplied by k, which multiplies every life level, and so every failure time, by k. The same
// stretch through the groups' acceleration factors would take a factor of 1 below 1, which the
// data entry and the product files do not hold. Returns 0, or 6 with the product untouched when
// the stretched model leaves the double range.
std::int16_t ApplyCalibration(ProductData &product, double k);
