#pragma once

// Tabs 2 and 3 of the data entry window, one class for both: the Weibull model of the life X1
// (tab "Tempo de Vida", stored in CurrentProduct) or of a user group's daily use X2 (tab "Tempo de
// Uso", stored in the group chosen in its selector, with the group's correction factors). Each
// shows the model's characteristic times and plots its density.

#include <QGroupBox>

#include <array>

class ChartControl;
struct DensityCurve;
struct FittedParametersRecord;
struct UserGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class WeibullModelPanel : public QGroupBox
{
    Q_OBJECT

public:
    enum class Kind { Life, Use };
    WeibullModelPanel(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    ChartControl *chart() const { return m_chart; }
    bool chartCurrent() const; // its cover panel is hidden

    // The caption names the failure unit.
    void setUnit(const QString &unit);
    // Life: shows the record's X1 model and plots it.
    void showLifeModel();
    // Use: the selector lists the record's groups; none is chosen until the tab is shown.
    void listGroups();
    // Use: chooses selector entry k (group k + 1), showing that group.
    void selectGroupEntry(int entry);
    int groupEntry() const { return m_currentGroup - 1; } // -1 when none is shown
    // Takes the parameters of the last fit and plots them.
    void acceptFit(const FittedParametersRecord &fit);

    void cmdPlot_Click();
    void ComboGrupo_Click(int entry); // entry k shows group k + 1

signals:
    void helpRequested();
    void chartClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutControls(); // the resize rules, in twips
    void buildLife();
    void buildUse();
    QLineEdit *parameterBox(QWidget *frame, int i, double top);
    void TxtPar_Change(int index);
    void TxtFact_Change(int index);
    // Draws a density of s + 1 points, titled for X1 or for X2 of the current group.
    void PlotDensity(int s, const DensityCurve &curve);
    UserGroup *currentGroup(); // the group shown, null when none (and always for the life)

    Kind m_kind;
    int m_index; // 0 for the life, 1 for the use: the design's control array index
    QGroupBox *m_frameModel = nullptr;
    QGroupBox *m_frameStatistics = nullptr;
    QGroupBox *m_frameFactors = nullptr; // use only
    std::array<QLineEdit *, 3> m_txtPar{};
    std::array<QLineEdit *, 4> m_txtCharT{};
    std::array<QLineEdit *, 2> m_txtFact{}; // use only
    QPushButton *m_cmdHelp = nullptr;
    QPushButton *m_cmdPlot = nullptr;
    ChartControl *m_chart = nullptr;
    QWidget *m_pictUsers = nullptr;
    QComboBox *m_comboGrupo = nullptr; // use only
    QLabel *m_lblGrupo = nullptr;      // use only
    int m_currentGroup = 0;            // group shown (1-based; 0 none)
};
