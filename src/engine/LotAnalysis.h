#pragma once

// The single- and multi-lot analyses as one declared analysis, as veltrio-cli analyse runs them:
// the failure sample and the period curves of one lot and, with sales, the projection over the
// lots sold, its service posts and, with both amounts, its gain and loss.

#include "engine/Analysis.h"
#include "engine/AnalysisRuns.h"

#include <optional>

class LotResult final : public AnalysisResult
{
public:
    SingleLotResult single;
    std::optional<MultiLotResult> multi; // with sales
    AnalysisOutput output() const override;
};

class LotAnalysis final : public Analysis
{
public:
    std::string_view command() const override { return "analyse"; }
    std::string_view summary() const override
    {
        return "simulate a lot and tabulate the single- and multi-lot figures";
    }
    std::string_view title() const override { return "Lote único e vários lotes"; }
    std::string_view description() const override;
    const std::vector<ParameterDecl> &parameters() const override;
    const std::vector<TableDecl> &tables() const override;
    std::unique_ptr<AnalysisResult> run(const ProductData &product, const ParameterValues &values,
                                        const AnalysisFeedback &feedback,
                                        std::int16_t &code) const override;
};
