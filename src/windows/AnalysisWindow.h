#pragma once

// An analysis window: a tabbed child window showing figures that the owner of the analysis results
// (AnalysisHost) computed. The base keeps what every analysis window does alike:
// - staleness: on activation, figures of data changed since they were computed go to
//   figuresOutdated() (computed again, cleared, or the window closes); otherwise shown() runs.
//   Figures stand for the data while the record's sample is the one they came from
//   (hasCurrentFigures; a window whose figures rest on more, or only on the record, says so);
// - "Calcular" and "Fechar", Calculate() and ClearFigures();
// - the keys: Enter in a box runs enterPressed() (Calculate unless the window says otherwise),
//   Ctrl+C in a table copies the whole table, before the main window's Copiar sees the keys;
// - charts: a click marks one (copied and printed alone), the right button asks for its axis
//   scales by axisScaleRequested, which the main window answers for every analysis window;
// - Editar > Copiar: the marked chart of the tab in front, else the table the tab shows;
// - "Exportar para Excel…", for a declared analysis: the workbook of the run shown.

#include "engine/Analysis.h"
#include "shell/TabbedChildWindow.h"

#include <cstdint>
#include <initializer_list>
#include <memory>

class ChartControl;
class QLineEdit;
class QPushButton;
class QTableWidget;

class AnalysisWindow : public TabbedChildWindow
{
    Q_OBJECT

public:
    // "Calcular": the window's run with what its boxes say. False when nothing was computed.
    virtual bool Calculate() { return false; }
    virtual void ClearFigures() {}

    // Figures are shown, and they still stand for the data.
    bool hasFigures() const { return m_hasFigures; }
    virtual bool hasCurrentFigures() const;

    // The table the tab in front shows, on the clipboard with the message saying so.
    void CopyTable();
    void copySelection() override;

    // "Exportar para Excel…": asks for the file and writes the workbook of the run shown (the
    // analysis' tables, the product and the parameters it ran with); a warning when the file
    // cannot be written. Nothing without a declared run shown.
    void ExportWorkbook();

signals:
    // The right button released over a chart: the axis-scale dialog edits it.
    void axisScaleRequested(ChartControl *chart);

protected:
    AnalysisWindow(const char *name, const QString &title, QWidget *parent = nullptr);

    // The figures now shown came from the record's present sample (and, for a declared
    // analysis, from this run of it, which "Exportar para Excel…" writes); none are shown.
    void keepFigures();
    void keepFigures(const Analysis &analysis, std::shared_ptr<const AnalysisResult> result,
                     const ParameterValues &values);
    void dropFigures();
    std::uint32_t figuresGeneration() const { return m_generation; }

    // Activation: figuresOutdated() for figures of data changed since, otherwise shown().
    void activated() final;
    virtual void figuresOutdated() {}
    virtual void shown() {}
    // The owner put new figures into the record (the window may be in the background).
    virtual void recordChanged() {}

    // The window's buttons, named "cmdCalcular" and "cmdClose".
    QPushButton *addCalculateButton(QWidget *parent);
    QPushButton *addCloseButton();
    // "Exportar para Excel…" ("cmdExportarExcel"), enabled while a declared run is shown.
    QPushButton *addExportButton();
    // Boxes whose Enter runs enterPressed(), tables copied by Ctrl+C, charts marked by a click
    // (taking the mark from others, when given) with their axis-scale request.
    void watchBox(QLineEdit *box);
    void watchTable(QTableWidget *table);
    void watchChart(ChartControl *chart, std::initializer_list<ChartControl *> others = {});
    virtual void enterPressed(QLineEdit * /*box*/) { Calculate(); }
    // The table that Editar > Copiar takes when no chart is marked; null for none.
    virtual QTableWidget *shownTable() const { return nullptr; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_hasFigures = false;
    std::uint32_t m_generation = 0; // the SampleGeneration the figures came from
    // The declared run shown, for the workbook.
    const Analysis *m_analysis = nullptr;
    std::shared_ptr<const AnalysisResult> m_result;
    ParameterValues m_values;
    QPushButton *m_export = nullptr;
};
