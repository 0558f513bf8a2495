#pragma once

// The shares of one lot failed and claimed by each of a list of times, read from the product's
// single-lot run as `infer --time` reads them: a table-only analysis.

#include "engine/Analysis.h"

class LotSharesAnalysis final : public Analysis
{
public:
    std::string_view command() const override { return "shares"; }
    std::string_view summary() const override;
    std::string_view title() const override;
    std::string_view description() const override;
    const std::vector<ParameterDecl> &parameters() const override;
    const std::vector<TableDecl> &tables() const override;
    bool check(const ParameterValues &values, std::string &error) const override;
    std::unique_ptr<AnalysisResult> run(const ProductData &product, const ParameterValues &values,
                                        const AnalysisFeedback &feedback,
                                        std::int16_t &code) const override;
};
