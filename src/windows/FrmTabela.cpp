/*
 * Builds a generic window for a declared analysis. The constructor lays out one box per declared
 * parameter, as three label-and-box pairs a row, with "Calcular" to their right, and one grid per
 * declared table, so m_tables[t] always pairs with tables()[t]. load fills the boxes from the
 * host's last run or from the defaults. Calculate validates the boxes through readBox and the
 * analysis' own check, asks the AnalysisHost for the run, keeps the shared result and refills the
 * grids. ClearFigures drops the result, leaving each grid with headings only. followChoices reruns
 * whenever a choice changes or parameters are shown.
 */
#include "FrmTabela.h"

#include "AnalysisHost.h"
#include "AnalysisTableText.h"
#include "FrmCusto.h"
#include "GridCells.h"
#include "WindowSupport.h"
#include "model/NumericText.h"
#include "model/ReturnRows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The analyses with a window of their own, which shows more than their tables.
constexpr std::string_view OwnWindows[] = {"analyse", "compare", "returns"};

QString Utf8(std::string_view text)
{
    // Built from pointer and length, because a string_view's data need not end in a null
    // character.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Each parameter takes two grid columns, label then box, so a row of three fills columns 0 to 5
// and "Calcular" sits in column 6.
constexpr int BoxesPerRow = 3;

// A list of days as typed: whole numbers separated by semicolons or blanks (a comma is the
// decimal comma, as in every number box).
const QRegularExpression &DaySeparators()
{
    // Built once and shared by every call; "3; 7  30" splits into "3", "7" and "30".
    static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
    return separators;
}

} // namespace

QWidget *FrmTabela::Box::widget() const
{
    // The constructor sets exactly one of the two pointers, so this returns whichever widget the
    // box really is.
    return text ? static_cast<QWidget *>(text) : choices;
}

bool FrmTabela::Shows(const Analysis &analysis)
{
    // True unless the command is listed in OwnWindows, so "returns" gives false and any undeclared
    // command gives true.
    return std::find(std::begin(OwnWindows), std::end(OwnWindows), analysis.command()) ==
           std::end(OwnWindows);
}

QString FrmTabela::Name(const Analysis &analysis)
{
    return QStringLiteral("frmTabela_") + Utf8(analysis.command());
}

FrmTabela *FrmTabela::Open(const Analysis &analysis)
{
    // The window keeps a reference to the analysis in m_analysis, so the analysis must outlive
    // every window opened for it.
    return qobject_cast<FrmTabela *>(
        OpenNamed(Name(analysis), [&analysis] { return new FrmTabela(analysis); }));
}

FrmTabela::FrmTabela(const Analysis &analysis, QWidget *parent)
    : AnalysisWindow("frmTabela", QStringLiteral("Análise: ") + Utf8(analysis.title()), parent),
      m_analysis(analysis)
{
    // Replaces the generic name given to the base, so the object name matches Name(analysis), the
    // name Open passes to OpenNamed.
    setObjectName(Name(analysis));
    // Copied into a std::string so that c_str() gives a null-terminated title for addTabs.
    const std::string title(analysis.title());
    QWidget *page = addTabs({{title.c_str(), "Tabela"}}).front();

    auto *boxes = new QGridLayout;
    int i = 0;
    for (const ParameterDecl &p : analysis.parameters()) {
        const QString key = QString::fromStdString(p.key);
        // Parameter i goes to row i / 3 and column pair 2 * (i % 3); the fifth (i = 4) lands on
        // row 1, label in column 2, box in column 3.
        Box box{&p, nullptr, nullptr};
        if (p.kind == ParameterKind::Choice) {
            box.choices = new QComboBox(page);
            box.choices->setObjectName(QStringLiteral("Cbo_") + key);
            for (const ParameterChoice &c : p.choices)
                box.choices->addItem(QString::fromStdString(c.label));
            // Any choice change reruns followChoices, so dependent boxes open or close at once.
            connect(box.choices, &QComboBox::currentIndexChanged, this, &FrmTabela::followChoices);
        } else {
            box.text = NumberBox(page, QStringLiteral("Txt_") + key);
        }
        auto *label = new QLabel(QString::fromStdString(p.label), page);
        label->setBuddy(box.widget());
        box.widget()->setAccessibleName(label->text());
        box.widget()->installEventFilter(this);
        boxes->addWidget(label, i / BoxesPerRow, 2 * (i % BoxesPerRow));
        boxes->addWidget(box.widget(), i / BoxesPerRow, 2 * (i % BoxesPerRow) + 1);
        m_boxes.push_back(box);
        ++i;
    }
    // "Calcular" spans every row of boxes; the max keeps a span of at least one row when no
    // parameter is declared.
    boxes->addWidget(addCalculateButton(page), 0, 2 * BoxesPerRow, std::max(1, boxes->rowCount()),
                     1);
    // Column 5, the last box column, takes the extra width, so "Calcular" stays narrow at the
    // right.
    boxes->setColumnStretch(2 * BoxesPerRow - 1, 1);

    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(boxes);
    for (const TableDecl &t : analysis.tables()) {
        // Titles are shown only when there is more than one table to tell apart.
        if (analysis.tables().size() > 1)
            pageLayout->addWidget(new QLabel(QString::fromStdString(t.title), page));
        auto *grid = new QTableWidget(page);
        grid->setObjectName(QStringLiteral("Tabela_") + QString::fromStdString(t.key));
        SetUpGrid(grid);
        watchTable(grid);
        pageLayout->addWidget(grid, 1);
        m_tables.push_back(grid);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabStrip());
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(addExportButton());
    bottom->addStretch();
    bottom->addWidget(addCloseButton());
    layout->addLayout(bottom);
    resize(820, 560);
}

FrmTabela::~FrmTabela() = default;

QTableWidget *FrmTabela::table(std::string_view key) const
{
    // A linear match on the declared keys, correct only because m_tables was filled in declared
    // order.
    const auto &declared = m_analysis.tables();
    for (std::size_t t = 0; t < declared.size(); ++t)
        if (declared[t].key == key)
            return m_tables[t];
    return nullptr;
}

void FrmTabela::load()
{
    const AnalysisHost *host = AnalysisHost::instance();
    // Without a host, or without an earlier run, the boxes take the defaults from an empty set of
    // values.
    if (const auto last = host ? host->lastParameters(m_analysis) : std::nullopt) {
        showParameters(*last);
    } else {
        // The empty set leaves every text box empty and every choice at its first item; the
        // claims-per-post box then takes the multi-lot window's value.
        showParameters({});
        // The claims a post handles start as the multi-lot window's, as in the comparison.
        for (const Box &box : m_boxes)
            if (box.parameter->key == ClaimsPerPostParameter().key)
                box.text->setText(FrmCusto::ClaimsPerPostShown());
    }
    // Cleared after the boxes are filled, so a reopened window shows headings only until
    // "Calcular".
    ClearFigures();
}

void FrmTabela::showParameters(const ParameterValues &values)
{
    for (const Box &box : m_boxes) {
        const ParameterDecl &p = *box.parameter;
        if (box.choices) {
            // An absent or unknown key keeps index 0; if several choices share the key, the loop
            // leaves the last match selected.
            const std::string chosen = values.choice(p.key).value_or(std::string());
            int index = 0;
            for (int c = 0; c < int(p.choices.size()); ++c)
                if (p.choices[c].key == chosen)
                    index = c;
            box.choices->setCurrentIndex(index);
            continue;
        }
        QString text;
        // A day list {30, 90} is shown as "30; 90", a form readBox splits back with DaySeparators.
        if (const auto days = values.days(p.key)) {
            QStringList list;
            for (const std::int16_t d : *days)
                list << QString::number(d);
            text = list.join(QStringLiteral("; "));
        } else if (const auto number = values.number(p.key)) {
            switch (p.kind) {
            case ParameterKind::Month:
                // The month number is shown as "MM/YYYY" with a zero-padded month, the same order
                // readBox expects: month before the slash, year after it.
                text = QStringLiteral("%1/%2")
                           .arg(CalendarMonthOfYear(int(*number)), 2, 10, QLatin1Char('0'))
                           .arg(CalendarYear(int(*number)));
                break;
            case ParameterKind::Days:
            case ParameterKind::Count:
                // Cast to qint64, so a stored 45.0 is shown as "45" rather than in decimal form.
                text = QString::number(qint64(*number));
                break;
            default:
                text = DefaultNumberText(*number);
                break;
            }
        }
        // A parameter with no value empties its box, so text left from earlier does not linger.
        box.text->setText(text);
    }
    // Run after every box is set, so the enabled states match the choices just shown.
    followChoices();
}

void FrmTabela::followChoices()
{
    for (const Box &box : m_boxes) {
        const ParameterDecl &p = *box.parameter;
        if (p.onlyWith.empty())
            continue;
        for (const Box &other : m_boxes)
            if (other.parameter->key == p.onlyWith && other.choices)
                box.widget()->setEnabled(
                    other.parameter
                        ->choices[std::size_t(std::max(0, other.choices->currentIndex()))]
                        .key == p.onlyWithChoice);
    }
}

void FrmTabela::recordChanged()
{
    // Clears only figures that are shown and no longer match the data; with nothing shown there is
    // nothing to do.
    if (hasFigures() && !hasCurrentFigures())
        ClearFigures();
}

std::optional<ParameterValue> FrmTabela::readBox(const Box &box)
{
    const ParameterDecl &p = *box.parameter;
    QLineEdit *edit = box.text;
    switch (p.kind) {
    case ParameterKind::Choice:
        return p.choices[std::size_t(std::max(0, box.choices->currentIndex()))].key;
    case ParameterKind::Money: {
        const auto value = BoxNumber(edit);
        const auto money = value ? Money::fromValue(*value) : std::nullopt;
        // Refused when Money cannot hold the number or it is below the declared minimum; the value
        // returned is the one the Money holds.
        if (!money || money->toDouble() < p.minimum)
            return std::nullopt;
        return money->toDouble();
    }
    case ParameterKind::Percent: {
        const auto value = BoxNumber(edit);
        // Any number from 0 upwards is accepted; no upper bound is checked.
        if (!value || *value < 0)
            return std::nullopt;
        return *value;
    }
    case ParameterKind::Probability: {
        const auto value = BoxNumber(edit);
        // Strictly between 0 and 1; written as a negation so a NaN is refused as well.
        if (!value || !(*value > 0 && *value < 1))
            return std::nullopt;
        return *value;
    }
    case ParameterKind::Days:
    case ParameterKind::Count: {
        // Days accept 0 to 32767 and counts 1 to 32767, the range of the int16 values they are
        // stored in.
        const auto value = BoxWholeNumber(edit, p.kind == ParameterKind::Days ? 0 : 1, 32767);
        if (!value)
            return std::nullopt;
        return double(*value);
    }
    case ParameterKind::DayList: {
        std::vector<std::int16_t> days;
        // "30; 60,0 90" gives 30, 60 and 90; "7,5" fails the whole-number test and refuses the
        // entire list.
        for (const QString &part : edit->text().split(DaySeparators(), Qt::SkipEmptyParts)) {
            bool ok = false;
            const double day = QLocale::c().toDouble(CommaToPoint(part), &ok);
            if (!ok || day != std::floor(day) || day < 0 || day > 32767)
                return std::nullopt;
            days.push_back(std::int16_t(day));
        }
        // A list with no days at all, even one of blanks only, is refused rather than passed on
        // empty.
        if (days.empty())
            return std::nullopt;
        return days;
    }
    case ParameterKind::Month: {
        const QStringList parts = edit->text().split(QLatin1Char('/'));
        // Exactly one slash is required; "03/2024" passes year "2024" and month "03" to
        // CalendarMonth.
        const auto month = parts.size() == 2
                               ? CalendarMonth(parts[1].toStdString(), parts[0].toStdString())
                               : std::nullopt;
        if (!month)
            return std::nullopt;
        return double(*month);
    }
    }
    // Reached only for a kind outside the cases above.
    return std::nullopt;
}

std::optional<ParameterValues> FrmTabela::readInputs()
{
    ParameterValues values;
    QLineEdit *firstEmpty = nullptr;
    for (const Box &box : m_boxes) {
        // Disabled boxes are skipped, so a parameter whose governing choice is not made is never
        // read.
        if (!box.widget()->isEnabled())
            continue;
        const bool empty = box.text && box.text->text().trimmed().isEmpty();
        if (empty && !firstEmpty)
            firstEmpty = box.text;
        // An empty box is a parameter not given, unless another's choice asks for it.
        if (empty && box.parameter->onlyWith.empty())
            continue;
        const auto value = readBox(box);
        if (!value)
            return RefuseBox(box.text);
        values.set(box.parameter->key, *value);
    }
    // What the parameters together lack is, in a window, a box left empty.
    if (std::string error; !m_analysis.check(values, error)) {
        if (firstEmpty)
            return RefuseBox(firstEmpty);
        for (const Box &box : m_boxes)
            if (box.text)
                return RefuseBox(box.text);
        return std::nullopt;
    }
    return values;
}

bool FrmTabela::Calculate()
{
    const auto values = readInputs();
    if (!values)
        return false;
    AnalysisHost *host = AnalysisHost::instance();
    // With no host, or a failed run, false is returned and the figures already shown stay.
    auto result = host ? host->runAnalysis(m_analysis, *values) : nullptr;
    if (!result)
        return false;
    m_result = std::move(result);
    keepFigures(m_analysis, m_result, *values);
    fillTables();
    return true;
}

void FrmTabela::ClearFigures()
{
    // Reset before fillTables, so the grids are redrawn from an empty output.
    m_result.reset();
    dropFigures();
    fillTables();
}

void FrmTabela::fillTables()
{
    const AnalysisOutput output = m_result ? m_result->output() : AnalysisOutput{};
    const auto &declared = m_analysis.tables();
    for (std::size_t t = 0; t < declared.size(); ++t) {
        ShownTable shown;
        const auto computed =
            std::find_if(output.tables.begin(), output.tables.end(), [&](const TableOutput &table) {
                return table.decl->key == declared[t].key;
            });
        if (computed != output.tables.end())
            shown = ShownAnalysisTable(*computed);
        else
            shown.headings << QString::fromStdString(declared[t].columns.front().shownHeading());
        QTableWidget *grid = m_tables[t];
        const int columns = int(shown.headings.size());
        // One row more than the data, for the headings in row 0.
        ResizeGrid(grid, int(shown.rows.size()) + 1, columns, 1, 0);
        for (int c = 0; c < columns; ++c)
            SetCellText(grid, 0, c, shown.headings[c]);
        for (int r = 0; r < int(shown.rows.size()); ++r)
            for (int c = 0; c < columns; ++c)
                SetCellText(grid, r + 1, c, shown.rows[r][c]);
        grid->resizeColumnsToContents();
    }
}

QTableWidget *FrmTabela::shownTable() const
{
    for (QTableWidget *grid : m_tables)
        if (grid->hasFocus())
            return grid;
    // Null only when the analysis declares no tables.
    return m_tables.empty() ? nullptr : m_tables.front();
}
