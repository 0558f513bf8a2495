#pragma once

// The window of a declared analysis without a window of its own, "Análise: <its title>", built
// from its declarations alone: a box for each parameter under its declared label (a list for a
// choice), "Calcular", and a table for each declared table as ShownAnalysisTable shows it. One is
// open for each analysis, named "frmTabela_<command>". Its figures stand for the data of their
// "Calcular"; a change of the product clears them, at once when the record's sample changes and
// on activation.

#include "AnalysisWindow.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class QComboBox;
class QLineEdit;
class QTableWidget;

class FrmTabela : public AnalysisWindow
{
    Q_OBJECT

public:
    // Whether the analysis is shown here: every declared analysis but those with a window of
    // their own.
    static bool Shows(const Analysis &analysis);
    // The window's name for the analysis: "frmTabela_shares".
    static QString Name(const Analysis &analysis);
    // The analysis' window, opened (its boxes showing the parameters it last ran with) or brought
    // forward.
    static FrmTabela *Open(const Analysis &analysis);

    explicit FrmTabela(const Analysis &analysis, QWidget *parent = nullptr);
    ~FrmTabela() override;

    // "Calcular": reads the boxes (a bad one is named in a warning and nothing is computed), asks
    // the owner for the run and shows it. False when nothing was computed.
    bool Calculate() override;
    void ClearFigures() override;

    const Analysis &analysis() const { return m_analysis; }
    // The grid of the declared table of this key ("Tabela_<key>"); null for none.
    QTableWidget *table(std::string_view key) const;

protected:
    void load() override;
    void figuresOutdated() override { ClearFigures(); }
    void recordChanged() override;
    // The grid with the focus, else the first.
    QTableWidget *shownTable() const override;

private:
    struct Box
    {
        const ParameterDecl *parameter;
        QLineEdit *text;    // every kind but a choice
        QComboBox *choices; // a choice
        QWidget *widget() const;
    };

    // The boxes as the analysis' parameters; none, after the warning, when one is refused.
    std::optional<ParameterValues> readInputs();
    std::optional<ParameterValue> readBox(const Box &box);
    void showParameters(const ParameterValues &values);
    // A box given only with another parameter's choice is open while that choice is made.
    void followChoices();
    void fillTables();

    const Analysis &m_analysis;
    std::vector<Box> m_boxes;
    std::vector<QTableWidget *> m_tables; // in the declared order
    // The result shown, the owner's; none while no figures are shown.
    std::shared_ptr<const AnalysisResult> m_result;
};
