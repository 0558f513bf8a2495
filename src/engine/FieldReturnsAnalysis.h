#pragma once

// The field returns as a declared analysis: the claims observed against those the model
// expects, the calibration of k and the forecast, over AnalyseReturns.

#include "engine/Analysis.h"
#include "engine/FieldReturns.h"

class FieldReturnsResult final : public AnalysisResult
{
public:
    ReturnsAnalysis analysis;
    AnalysisOutput output() const override;
};

class FieldReturnsAnalysis final : public Analysis
{
public:
    std::string_view command() const override { return "returns"; }
    std::string_view summary() const override
    {
        return "set field returns against the model, calibrate it and forecast claims";
    }
    std::string_view title() const override { return "Retornos de campo"; }
    std::string_view description() const override;
    const std::vector<ParameterDecl> &parameters() const override;
    const std::vector<TableDecl> &tables() const override;
    bool check(const ParameterValues &values, std::string &error) const override;
    std::unique_ptr<AnalysisResult> run(const ProductData &product, const ParameterValues &values,
                                        const AnalysisFeedback &feedback,
                                        std::int16_t &code) const override;

    // The options the parameters give, the defaults where none is given.
    static ReturnsOptions Options(const ParameterValues &values);
};
