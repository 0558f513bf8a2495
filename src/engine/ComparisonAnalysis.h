#pragma once

// The warranty comparison as a declared analysis: its parameters, its table and its run over
// CompareWarrantyLengths.

#include "engine/Analysis.h"
#include "engine/WarrantyComparison.h"

#include <optional>
#include <string>
#include <vector>

// The parameters' keys, for the window's boxes and the report.
namespace ComparisonKey {
inline const std::string Days = "days";
inline const std::string From = "from";
inline const std::string To = "to";
inline const std::string Step = "step";
inline const std::string Gain = "gain";
inline const std::string Loss = "loss";
inline const std::string ClaimsPerPost = "claims-per-post";
inline const std::string Uplift = "uplift";
inline const std::string Premium = "premium";
inline const std::string Reserve = "reserve";
inline const std::string Margin = "margin";
inline const std::string Policy = "policy";
inline const std::string FreeDays = "free-days";
} // namespace ComparisonKey

class ComparisonResult final : public AnalysisResult
{
public:
    std::string productName;
    std::int16_t productWarranty = 0;
    bool hasSales = false;
    std::vector<std::int16_t> lengths;
    WarrantyComparisonOptions options;
    std::vector<WarrantyComparisonRow> rows;
    std::optional<std::size_t> best;
    std::optional<std::size_t> reserve;

    AnalysisOutput output() const override;
};

class ComparisonAnalysis final : public Analysis
{
public:
    std::string_view command() const override { return "compare"; }
    std::string_view summary() const override
    {
        return "compare warranty lengths: claims, service posts, gain and loss";
    }
    std::string_view title() const override;
    std::string_view description() const override;
    const std::vector<ParameterDecl> &parameters() const override;
    const std::vector<TableDecl> &tables() const override;
    bool check(const ParameterValues &values, std::string &error) const override;
    std::unique_ptr<AnalysisResult> run(const ProductData &product, const ParameterValues &values,
                                        const AnalysisFeedback &feedback,
                                        std::int16_t &code) const override;

    // The lengths the parameters give (--days, or --from/--to/--step); none when they give none.
    static std::vector<std::int16_t> Lengths(const ParameterValues &values);
    // The options the parameters give, the defaults where none is given.
    static WarrantyComparisonOptions Options(const ParameterValues &values);
    // The parameters of these options (the inverse of Options).
    static void SetOptions(const WarrantyComparisonOptions &options, ParameterValues &values);
};

// The policy's choice key ("free", "prorata", "combined") and its label.
const ParameterChoice &WarrantyPolicyChoice(WarrantyPolicy policy);
