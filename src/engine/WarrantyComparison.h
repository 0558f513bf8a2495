#pragma once

// A comparison of warranty lengths. Per length, every unit sold is followed to the end of its own
// warranty: failures and claims under warranty are the units sold times the shares of one lot
// failing and claiming within that warranty (read from the one failure sample, as the single-lot
// analysis reads them), the money is summed over all units sold, and the claims of each month of
// the 30-day grid the field returns use, from the first sale to the end of the last lot's
// warranty, give the service posts. Nothing in a row depends on the analysis period; the
// multi-lot projection, which counts only the periods of the sales series, is not used.

#include "engine/MultiLot.h"
#include "model/ProductData.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// What a claim under a warranty of L days costs, a being the age of the unit at its claim:
// FreeReplacement the loss per claim; ProRata the loss times (1 - a / L); Combined the loss up to
// freeDays (W1), then the loss times (L - a) / (L - W1) from W1 to L.
enum class WarrantyPolicy { FreeReplacement, ProRata, Combined };

struct WarrantyComparisonOptions
{
    std::int16_t claimsPerPost = DefaultClaimsPerPost; // claims a month one service post handles
    // Gain per unit sold and loss per claim; the money figures come out only with sales and when
    // both are nonzero, as the multi-lot analysis takes them.
    Money gainPerUnit;
    Money lossPerClaim;
    // What a longer warranty is worth, per 30 days of warranty beyond the product's own (and
    // taken off below it): extra sales, in percent of every sales month (the volume never falls
    // below 0), and a price premium added to the gain per unit.
    double salesUpliftPercent = 0;
    Money premiumPerMonth;
    // "Reserva máxima (% do ganho)": the longest length whose warranty cost per unit stays within
    // this share of the gain per unit is the one the reserve allows.
    std::optional<double> reservePercent;
    // "Margem da garantia estendida (%)": the price to ask for an extension is its break-even
    // price times (1 + margin).
    std::optional<double> marginPercent;
    WarrantyPolicy policy = WarrantyPolicy::FreeReplacement;
    std::int16_t freeDays = 0; // W1 of the combined policy
};

// Whether the options say what a longer warranty is worth (an uplift or a premium): only then can
// the net result peak inside the range, and only then is a row the best.
bool HasWarrantyBenefit(const WarrantyComparisonOptions &options);

struct WarrantyComparisonRow
{
    std::int16_t warrantyDays = 0;
    std::int16_t errorCode = 0; // the engine's code for this length; the figures are then 0
    // The analysis period a single-lot run of this length would take and the warranty in whole
    // periods of it; informative only, no figure depends on them.
    std::int16_t warrantyPeriods = 0;
    std::int16_t stepDays = 0;
    double lotFailureShare = 0; // share of one lot failing within the warranty (0..1)
    double lotClaimShare = 0;   // share of one lot claiming within the warranty
    // With sales: every unit sold followed to the end of its warranty.
    bool hasSales = false;
    double unitsSold = 0; // the sales series, with the uplift of this length
    double failures = 0;  // unitsSold * lotFailureShare
    double claims = 0;    // unitsSold * lotClaimShare
    int peakPosts = 0;    // the most service posts any month needs
    int totalPosts = 0;   // the posts of every month, summed
    // With sales and both amounts; money in ten-thousandths, as the program keeps money.
    bool hasMoney = false;
    double gainPerUnit = 0; // with the premium of this length
    double totalGain = 0;
    double totalLoss = 0;   // the claims' cost under the policy
    double netResult = 0;   // totalGain - totalLoss
    double costPerUnit = 0; // totalLoss / unitsSold: the warranty reserve per unit sold
    // costPerUnit / gainPerUnit (fraction); not a number when the gain per unit is not above 0.
    double costShareOfGain = 0;
    // With money, for a length above the product's own warranty: what extending to it costs.
    bool hasExtension = false;
    double extraClaimsPerUnit = 0; // lotClaimShare minus that of the product's own warranty
    double breakEvenPrice = 0;     // the extra cost per unit under the policy
    bool hasAskPrice = false;      // with a margin
    double askPrice = 0;           // breakEvenPrice * (1 + margin)
};

// Called after each row with the rows done and the rows in all; returning false stops the
// comparison after that row (the rows so far are returned).
using WarrantyComparisonProgress = std::function<bool(int done, int total)>;

// One row per length of warrantyDays, in the given order. The product is not touched. A length
// the single-lot analysis refuses (the whole product, or a warranty whose double leaves the 16-bit
// range) gives its row with the code only; a money figure beyond the money range gives code 6.
std::vector<WarrantyComparisonRow>
CompareWarrantyLengths(const ProductData &product, const std::vector<std::int16_t> &warrantyDays,
                       const WarrantyComparisonOptions &options,
                       const WarrantyComparisonProgress &progress = {});

// The row with the highest net result (the first of equals), only when the options give a benefit
// of the warranty: without one the net result falls with every day of warranty, and no row is
// best.
std::optional<std::size_t> BestWarrantyRow(const std::vector<WarrantyComparisonRow> &rows,
                                           const WarrantyComparisonOptions &options);

// With a reserve: the row of the longest length whose cost per unit stays within the reserve's
// share of the gain per unit. Nothing without a reserve or when no length stays within it.
std::optional<std::size_t> ReserveWarrantyRow(const std::vector<WarrantyComparisonRow> &rows,
                                              const WarrantyComparisonOptions &options);

// The lengths from..to by step (days), to included when the steps reach it exactly; empty when
// step is not positive or from lies beyond to.
std::vector<std::int16_t> WarrantyLengthRange(int from, int to, int step);
