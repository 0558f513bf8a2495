/*
 * Runs the returns tab: a grid whose rows are the product's sale months and whose columns are
 * claim months from the first sale month through "Dados até", each cell a count typed, pasted or
 * imported. layOut rebuilds rows and columns, carrying over the counts read by shownCounts and
 * putting back with fill those that still have a cell, and asks before dropping the rest;
 * updateTotals refreshes the total row and column after every change. showProduct loads the stored
 * records and sets aside as unplaced those that fit no cell; accept checks the shown counts, asks
 * about unplaced ones and writes the records into CurrentProduct. m_updating keeps the page's own
 * changes of the date edit from being taken as the user's.
 */
#include "ReturnsPage.h"

#include "GridCells.h"
#include "GridEditor.h"
#include "engine/FieldReturns.h"
#include "model/AppState.h"
#include "model/MessageTexts.h"
#include "model/NumericText.h"
#include "model/ReturnRows.h"
#include "model/ReturnsCsv.h"
#include "shell/Platform.h"
#include "shell/TwipsLayout.h"

#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A larger file is no table of claims typed in a spreadsheet.
constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;

// Background of a cell whose claim month comes before its sale month, which takes no count.
const QColor ClosedCell(0xD9, 0xD9, 0xD9);

QString MonthYear(int calendarMonth)
{
    return QString::fromStdString(MonthText(calendarMonth) + '/' + YearText(calendarMonth));
}

QDate DateOf(int calendarMonth)
{
    return QDate(CalendarYear(calendarMonth), CalendarMonthOfYear(calendarMonth), 1);
}

int MonthOfDate(const QDate &date)
{
    // Counts months as year × 12 + month − 1: March 2026 gives 2026 × 12 + 2 = 24314.
    return date.year() * 12 + date.month() - 1;
}

// A count as typed: digits only, at most what a row stores.
std::optional<std::int32_t> CountOf(const QString &text)
{
    // Ten characters bound the text before conversion, so toLongLong never overflows; eleven
    // digits are refused here.
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 10 ||
        !std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const qlonglong value = t.toLongLong();
    // Ten digits can still pass the 32-bit maximum (9999999999), so the value itself is checked
    // too.
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

QString MonthList(const std::set<int> &months)
{
    QStringList texts;
    for (int month : months)
        texts << MonthYear(month);
    return texts.join(QStringLiteral(", "));
}

std::map<std::pair<int, int>, std::int32_t> CountsOf(const std::vector<ReturnRecord> &rows,
                                                     bool *readable)
{
    // The map is keyed by (sale month, claim month); a duplicated pair keeps the first record's
    // count.
    std::map<std::pair<int, int>, std::int32_t> counts;
    *readable = true;
    for (const ReturnRecord &r : rows) {
        const auto sale = CalendarMonth(r.SaleYear, r.SaleMonth);
        const auto claim = CalendarMonth(r.ClaimYear, r.ClaimMonth);
        // Unreadable months or a second record for the same pair mark the whole list unreadable,
        // but the readable records are still returned.
        if (!sale || !claim || !counts.emplace(std::pair(*sale, *claim), r.Count).second)
            *readable = false;
    }
    return counts;
}

ReturnRecord RecordOf(int sale, int claim, std::int32_t count)
{
    return {YearText(sale), MonthText(sale), YearText(claim), MonthText(claim), count};
}

// Months of claims a product without a warranty yet may hold after its last sale.
constexpr int MonthsWithoutWarranty = 120;

// The latest claim month the table reaches: the last sale month plus the product's warranty.
// Claims later than that are outside every lot's warranty, and a month typed far off (12/9999)
// would lay out a column a month up to it.
int LatestClaimMonth(const std::vector<int> &saleMonths, const ProductData &product)
{
    // A warranty of zero or less falls back to MonthsWithoutWarranty: with a last sale month M and
    // a 24-month warranty the table reaches M + 24, without one M + 120.
    const int warranty = WarrantyMonths(product);
    return *std::max_element(saleMonths.begin(), saleMonths.end()) +
           (warranty > 0 ? warranty : MonthsWithoutWarranty);
}

std::vector<int> KnownMonths(const std::vector<std::optional<int>> &months)
{
    std::vector<int> known;
    for (const std::optional<int> &month : months)
        if (month)
            known.push_back(*month);
    return known;
}

// The whole file when it is a regular file of at most `limit` bytes: a FIFO or a device, which
// could block or never end, is not read at all. An empty error when it was read.
QString ReadRegularFile(const QString &path, qint64 limit, QByteArray &bytes)
{
    // O_NONBLOCK keeps the open of a FIFO with no writer from waiting forever; the type is checked
    // only after the descriptor is held.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("Ele não pôde ser lido: %1.")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    QFile file;
    // QFile takes the descriptor with AutoCloseHandle, so every return after a successful open
    // closes it through QFile; only a failed open closes it by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return QStringLiteral("Ele não pôde ser lido: %1.").arg(file.errorString());
    }
    struct stat status = {};
    // The type and size come from the open descriptor itself, so they describe the file actually
    // read, not whatever the path names later.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return QStringLiteral("Ele não é um arquivo comum.");
    if (status.st_size > limit)
        return QStringLiteral("Ele passa de 16 MB: não é uma tabela de retornos.");
    // One byte past the limit is requested so a file that grew after fstat is still caught by the
    // size check below.
    bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("Ele não pôde ser lido: %1.").arg(file.errorString());
    if (bytes.size() > limit)
        return QStringLiteral("Ele passa de 16 MB: não é uma tabela de retornos.");
    return {};
}

} // namespace

ReturnsPage::ReturnsPage(QWidget *parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("FrameData(4)"));
    setFont(DesignFont(9.75));
    const TwipsLayout at(this);
    // Positions and sizes are given in twips and turned into pixels by TwipsLayout.
    at.label(QStringLiteral("LblRetornos(0)"), QStringLiteral("Dados até"), 240, 390, 1000);
    m_txtDadosAte = at.place(new QDateEdit(this), 1260, 330, 1300, 330);
    m_txtDadosAte->setObjectName(QStringLiteral("TxtDadosAte"));
    m_txtDadosAte->setDisplayFormat(QStringLiteral("MM/yyyy"));
    // The columns change once the month is typed whole, not at every digit.
    m_txtDadosAte->setKeyboardTracking(false);
    m_cmdImportar =
        at.place(new QPushButton(QStringLiteral("Importar CSV…"), this), 2760, 308, 1700, 375);
    m_cmdImportar->setObjectName(QStringLiteral("cmdImportarRetornos"));
    QLabel *hint =
        at.label(QStringLiteral("LblRetornos(1)"),
                 QStringLiteral("Linhas: mês de venda. Colunas: mês do retorno."), 4640, 390, 4200);
    hint->setWordWrap(false);

    m_gridRetornos = at.place(new QTableWidget(this), 120, 840, 6000, 2400);
    m_gridRetornos->setObjectName(QStringLiteral("GridRetornos"));
    SetUpGrid(m_gridRetornos);
    // The months head the rows and columns in the table's own headers, which stay in view and
    // in line with the cells whatever the scroll; the heading row and column of the old grid
    // keep their texts (for the copy) but are not shown.
    m_gridRetornos->horizontalHeader()->show();
    m_gridRetornos->verticalHeader()->show();
    m_gridRetornos->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_gridRetornos->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    m_cmdRetornos = new QPushButton(QStringLiteral("Aceitar"), this);
    m_cmdRetornos->setObjectName(QStringLiteral("cmdRetornos"));
    // The button is sized here but placed in resizeEvent, which keeps it above the bottom edge.
    m_cmdRetornos->resize(TwipsToPixels(1215), TwipsToPixels(375));

    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setFont(DesignFont(8.25));

    m_editor = new GridEditor(m_gridRetornos, GridEditor::Kind::Returns, this);
    // The editor asks cellOpen before taking a count, so grey cells refuse typing and pasting.
    m_editor->setCellOpen([this](int row, int column) { return cellOpen(row, column); });
    m_editor->setCellsChanged([this] { updateTotals(); });

    connect(m_cmdRetornos, &QPushButton::clicked, this, [this] { accept(); });
    connect(m_cmdImportar, &QPushButton::clicked, this, &ReturnsPage::cmdImportar_Click);
    // The page sets the date itself in showDataUntil while m_updating is set; only a date the user
    // enters reaches setDataUntil.
    connect(m_txtDadosAte, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        if (!m_updating)
            setDataUntil(MonthOfDate(date));
    });
    // The tab starts with no sale rows, an empty grid and a disabled date edit.
    startNew();
}

void ReturnsPage::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    const double pw = PixelsToTwips(width());
    const double ph = PixelsToTwips(height());
    const double buttonHeight = PixelsToTwips(m_cmdRetornos->height());
    // The button sits 500 twips above the bottom; the grid fills the height between its top at 840
    // twips and the button, less a 620-twip margin.
    MoveTwips(m_cmdRetornos, 120, ph - buttonHeight - 500);
    FitTwipsGeometry(m_gridRetornos, 120, 840, pw - 360, ph - 840 - buttonHeight - 620);
}

void ReturnsPage::startNew()
{
    // Clearing the chosen flag lets the columns follow the last sale month again, and the empty
    // lists make layOut carry and ask nothing.
    m_unplaced.clear();
    m_untilChosen = false;
    m_saleMonths.clear();
    fill({});
    layOut({}, 0, false);
}

void ReturnsPage::showProduct(const ProductData &p)
{
    m_unplaced.clear();
    std::vector<int> months;
    // Sales arrays are read from index 1, and the count is clamped to zero and to the stored
    // series length, so a negative or oversized SalesMonths reads no slot past the series.
    const int series = std::min<int>(std::max<int>(p.SalesMonths, 0), int(SalesSeriesLength(p)));
    for (int i = 1; i <= series; ++i)
        if (const auto month = CalendarMonth(p.SalesYear[i], p.SalesMonth[i]))
            months.push_back(*month);
    const std::set<int> sales(months.begin(), months.end());

    Counts counts;
    std::optional<int> last;
    // With no sales the latest month is 0, but then every record already fails the sale check.
    const int latest = months.empty() ? 0 : LatestClaimMonth(months, p);
    for (const ReturnRecord &r : p.Returns) {
        const auto sale = CalendarMonth(r.SaleYear, r.SaleMonth);
        const auto claim = CalendarMonth(r.ClaimYear, r.ClaimMonth);
        // A record is set aside when its months do not parse, its sale month is not a sale row,
        // its claim comes before the sale or after the latest claim month, its count is negative,
        // or its pair repeats an earlier one, whose count stays.
        if (!sale || !claim || !sales.count(*sale) || *claim < *sale || *claim > latest ||
            r.Count < 0 ||
            !counts.emplace(std::pair(*sale, *claim), QString::number(r.Count)).second) {
            m_unplaced.push_back(r);
            continue;
        }
        last = std::max(last.value_or(*claim), *claim);
    }
    // "Dados até" as stored with the product, else the last month holding a claim, else the last
    // sale month.
    m_untilChosen = last.has_value() || p.ReturnsUntil.has_value();
    const int until = p.ReturnsUntil ? *p.ReturnsUntil
                      : last
                          ? *last
                          : (months.empty() ? 0 : *std::max_element(months.begin(), months.end()));
    m_saleMonths.clear();
    // The old rows are dropped before layOut, so shownCounts reads nothing of the previous product
    // and layOut asks no question; the product's counts come in afterwards through fill.
    fill({});
    layOut(months, until, false);
    fill(counts);
}

std::optional<int> ReturnsPage::dataUntil() const
{
    // Without sale rows there is no table and so no "Dados até".
    if (m_saleMonths.empty())
        return std::nullopt;
    return m_until;
}

bool ReturnsPage::cellOpen(int row, int column) const
{
    // Only data cells are open: rows 1 through the sale count and columns 1 through m_until −
    // m_firstMonth + 1; the hidden heading row and column and the totals are not.
    if (row < 1 || row > int(m_saleMonths.size()) || column < 1 ||
        column > m_until - m_firstMonth + 1)
        return false;
    return claimMonthOfColumn(column) >= saleMonthOfRow(row);
}

ReturnsPage::Counts ReturnsPage::shownCounts() const
{
    Counts counts;
    // Texts are kept as typed, even when they are no valid count, so a relayout carries them over
    // unchanged and accept can point to them.
    for (int r = 1; r <= int(m_saleMonths.size()); ++r)
        for (int c = 1; c <= m_until - m_firstMonth + 1; ++c)
            if (const QString text = CellText(m_gridRetornos, r, c); !text.trimmed().isEmpty())
                counts.emplace(std::pair(saleMonthOfRow(r), claimMonthOfColumn(c)), text);
    return counts;
}

bool ReturnsPage::followTypedSales()
{
    // Without a source of typed sales there is nothing to follow, and the step succeeds.
    return !m_typedSalesMonths || followSales(m_typedSalesMonths());
}

bool ReturnsPage::followSales(const std::vector<std::optional<int>> &saleMonths)
{
    std::vector<int> months;
    // Unreadable months are skipped and repeated ones kept once, in the order typed.
    for (const std::optional<int> &month : saleMonths)
        if (month && std::find(months.begin(), months.end(), *month) == months.end())
            months.push_back(*month);
    int until = m_until;
    // Until the user chose the month or typed a count, the columns reach the last sale month.
    if (!m_untilChosen && shownCounts().empty() && !months.empty())
        until = *std::max_element(months.begin(), months.end());
    return layOut(months, until, true);
}

bool ReturnsPage::setDataUntil(int calendarMonth)
{
    // Nothing changes; the edit is only set back to the current month, for instance after the user
    // typed the same month again.
    if (m_saleMonths.empty() || calendarMonth == m_until) {
        showDataUntil();
        return true;
    }
    // When the user declines losing counts, the edit returns to the month still in force.
    if (!layOut(m_saleMonths, calendarMonth, true)) {
        showDataUntil();
        return false;
    }
    m_untilChosen = true;
    return true;
}

void ReturnsPage::showDataUntil()
{
    // The previous flag is saved and restored, not cleared, so a call made while the page is
    // already updating leaves it set.
    const bool updating = std::exchange(m_updating, true);
    m_txtDadosAte->setEnabled(!m_saleMonths.empty());
    if (!m_saleMonths.empty()) {
        // The edit offers months from the first sale month through the latest claim month the
        // product allows.
        m_txtDadosAte->setDateRange(DateOf(m_firstMonth),
                                    DateOf(LatestClaimMonth(m_saleMonths, CurrentProduct)));
        m_txtDadosAte->setDate(DateOf(m_until));
    }
    m_updating = updating;
}

bool ReturnsPage::layOut(std::vector<int> saleMonths, int until, bool ask)
{
    // The counts are read before the grid is cleared below, so they can be put back in the new
    // layout.
    const Counts counts = shownCounts();
    const int first =
        saleMonths.empty() ? 0 : *std::min_element(saleMonths.begin(), saleMonths.end());
    // The end month is clamped to the table's reach: not before the first sale month and not past
    // LatestClaimMonth, e.g. a month typed before the first sale becomes the first sale month.
    until = std::max(until, first);
    if (!saleMonths.empty())
        until = std::min(until, LatestClaimMonth(saleMonths, CurrentProduct));
    const std::set<int> rows(saleMonths.begin(), saleMonths.end());
    std::set<int> goneSales;
    bool pastUntil = false;
    // A count is lost when its sale month is no longer a row, or when its claim month falls after
    // the new end month.
    for (const auto &[cell, text] : counts) {
        if (!rows.count(cell.first))
            goneSales.insert(cell.first);
        else if (cell.second > until)
            pastUntil = true;
    }
    // Only callers passing ask get the question; with ask false the counts are dropped silently,
    // though the product is still marked unsaved below.
    if (ask && (!goneSales.empty() || pastUntil)) {
        QString question;
        if (!goneSales.empty())
            question += goneSales.size() == 1
                            ? QStringLiteral("O mês de venda %1 não está mais na aba Vendas: os "
                                             "retornos digitados para ele serão descartados. ")
                                  .arg(MonthList(goneSales))
                            : QStringLiteral("Os meses de venda %1 não estão mais na aba Vendas: "
                                             "os retornos digitados para eles serão "
                                             "descartados. ")
                                  .arg(MonthList(goneSales));
        if (pastUntil)
            question += QStringLiteral("Com dados até %1, os retornos digitados nos meses "
                                       "seguintes serão descartados. ")
                            .arg(MonthYear(until));
        question += QStringLiteral("Deseja continuar?");
        if (Ask(question, QStringLiteral("Atenção"), MessageIcon::Question, Buttons::YesNo) !=
            Answer::Yes)
            return false;
    }
    if (!goneSales.empty() || pastUntil)
        UnsavedChanges = true;

    m_saleMonths = std::move(saleMonths);
    m_firstMonth = first;
    m_until = until;
    const int rowCount = int(m_saleMonths.size());
    // Columns run from the first sale month through the end month inclusive: sales from month F
    // and an end at F + 5 give six claim columns.
    const int columnCount = rowCount == 0 ? 0 : m_until - m_firstMonth + 1;
    const bool updating = std::exchange(m_updating, true);
    m_gridRetornos->clearContents();
    // Two more rows and columns than the data hold the hidden headings and the totals.
    ResizeGrid(m_gridRetornos, rowCount + 2, columnCount + 2, 0, 0);
    // Total cells take the palette's button brush, closed cells the grey, so the cells that take
    // counts stay white.
    const QBrush heading = m_gridRetornos->palette().brush(QPalette::Button);
    QStringList columnHeadings{QStringLiteral("Venda")};
    // The empty first label stands for the hidden heading row, so each header label lines up with
    // its table row.
    QStringList rowHeadings{QString()};
    SetCellText(m_gridRetornos, 0, 0, QStringLiteral("Venda"));
    SetCellText(m_gridRetornos, 0, columnCount + 1, QStringLiteral("Total"));
    SetCellText(m_gridRetornos, rowCount + 1, 0, QStringLiteral("Total"));
    for (int c = 1; c <= columnCount; ++c) {
        columnHeadings << MonthYear(claimMonthOfColumn(c));
        SetCellText(m_gridRetornos, 0, c, columnHeadings.back());
    }
    columnHeadings << QStringLiteral("Total");
    m_gridRetornos->setRowHidden(0, true);
    m_gridRetornos->setColumnHidden(0, true);
    for (int r = 1; r <= rowCount + 1; ++r) {
        rowHeadings << (r <= rowCount ? MonthYear(saleMonthOfRow(r)) : QStringLiteral("Total"));
        if (r <= rowCount)
            SetCellText(m_gridRetornos, r, 0, rowHeadings.back());
        for (int c = 1; c <= columnCount + 1; ++c) {
            QTableWidgetItem *item = m_gridRetornos->item(r, c);
            if (r > rowCount || c > columnCount)
                item->setBackground(heading);
            else if (!cellOpen(r, c))
                item->setBackground(ClosedCell);
        }
    }
    m_gridRetornos->setHorizontalHeaderLabels(columnHeadings);
    m_gridRetornos->setVerticalHeaderLabels(rowHeadings);
    // Column 0 gets 900 twips and the others 800.
    for (int c = 0; c < columnCount + 2; ++c)
        m_gridRetornos->setColumnWidth(c, TwipsToPixels(c == 0 ? 900 : 800));
    m_updating = updating;
    // Counts whose cells survived the new layout are put back; the others, already agreed to or
    // unasked, are gone.
    fill(counts);
    showDataUntil();
    return true;
}

void ReturnsPage::fill(const Counts &counts)
{
    // Maps each sale month to its grid row, so a count finds its row whatever the order of the
    // sale months.
    std::map<int, int> rowOf;
    for (int r = 1; r <= int(m_saleMonths.size()); ++r)
        rowOf.emplace(saleMonthOfRow(r), r);
    for (const auto &[cell, text] : counts) {
        const auto row = rowOf.find(cell.first);
        // The column is the claim month's offset from the first sale month plus one: first month F
        // and claim F + 2 go to column 3; counts of missing sale months or past the end month are
        // skipped.
        if (row != rowOf.end() && cell.second <= m_until)
            SetCellText(m_gridRetornos, row->second, cell.second - m_firstMonth + 1, text);
    }
    updateTotals();
}

void ReturnsPage::updateTotals()
{
    const int rowCount = int(m_saleMonths.size());
    const int columnCount = rowCount == 0 ? 0 : m_until - m_firstMonth + 1;
    // Sums are kept per column with index 0 unused, in 64 bits so many 32-bit counts cannot
    // overflow, and empty until a count is seen, so a row with no valid count shows a blank total
    // while a row of zeros shows 0.
    std::vector<std::optional<qint64>> columns(std::size_t(columnCount) + 1);
    std::optional<qint64> all;
    const auto add = [](std::optional<qint64> &sum, qint64 value) {
        sum = sum.value_or(0) + value;
    };
    // Totals are written with the regional locale's digit grouping.
    const QLocale locale = RegionalLocale();
    const auto shown = [&locale](const std::optional<qint64> &sum) {
        return sum ? locale.toString(*sum) : QString();
    };
    for (int r = 1; r <= rowCount; ++r) {
        std::optional<qint64> row;
        for (int c = 1; c <= columnCount; ++c) {
            // A cell whose text is no valid count adds nothing to any total.
            if (const auto count = CountOf(CellText(m_gridRetornos, r, c))) {
                add(row, *count);
                add(columns[std::size_t(c)], *count);
                add(all, *count);
            }
        }
        SetCellText(m_gridRetornos, r, columnCount + 1, shown(row));
    }
    for (int c = 1; c <= columnCount; ++c)
        SetCellText(m_gridRetornos, rowCount + 1, c, shown(columns[std::size_t(c)]));
    SetCellText(m_gridRetornos, rowCount + 1, columnCount + 1, shown(all));
}

std::optional<std::vector<ReturnRecord>> ReturnsPage::shownRows(std::pair<int, int> *badCell) const
{
    // Cells are read row by row, left to right, and the first with text that is no valid count
    // stops the reading and is reported in badCell.
    std::vector<ReturnRecord> rows;
    for (int r = 1; r <= int(m_saleMonths.size()); ++r) {
        for (int c = 1; c <= m_until - m_firstMonth + 1; ++c) {
            const QString text = CellText(m_gridRetornos, r, c);
            // An empty cell gives no record, while a typed 0 gives a record of count 0.
            if (text.trimmed().isEmpty())
                continue;
            const auto count = CountOf(text);
            if (!count) {
                if (badCell)
                    *badCell = {r, c};
                return std::nullopt;
            }
            rows.push_back(RecordOf(saleMonthOfRow(r), claimMonthOfColumn(c), *count));
        }
    }
    return rows;
}

std::optional<int> ReturnsPage::untilToStore(const std::vector<ReturnRecord> &rows) const
{
    // A month never chosen, or a table without rows, stores nothing.
    if (!m_untilChosen || m_saleMonths.empty())
        return std::nullopt;
    std::optional<int> last;
    for (const ReturnRecord &r : rows)
        if (const auto claim = CalendarMonth(r.ClaimYear, r.ClaimMonth))
            last = std::max(last.value_or(*claim), *claim);
    // The last month holding a claim is what "Dados até" means without a stored one.
    if (last == m_until)
        return std::nullopt;
    return m_until;
}

bool ReturnsPage::showsRecord() const
{
    // Unplaced records mean the grid cannot show everything the product holds.
    if (!m_unplaced.empty())
        return false;
    const auto rows = shownRows(nullptr);
    if (!rows)
        return false;
    bool shownReadable = true;
    bool storedReadable = true;
    // Comparing maps of (sale, claim) to count ignores the order of the records, and an unreadable
    // stored list never matches.
    const auto shown = CountsOf(*rows, &shownReadable);
    const auto stored = CountsOf(CurrentProduct.Returns, &storedReadable);
    return storedReadable && shown == stored && untilToStore(*rows) == CurrentProduct.ReturnsUntil;
}

bool ReturnsPage::acceptShown()
{
    if (!followTypedSales())
        return false;
    // Records are written only when the grid differs from what the product holds.
    return showsRecord() || accept();
}

bool ReturnsPage::accept()
{
    // The sales are accepted first, since FindReturnFault checks the sale months against the
    // accepted sales.
    if (m_acceptSales && !m_acceptSales())
        return false;
    if (!followTypedSales())
        return false;
    std::pair<int, int> bad;
    const auto rows = shownRows(&bad);
    if (!rows) {
        // The faulty cell is made current so the user sees which count to correct.
        m_gridRetornos->setCurrentCell(bad.first, bad.second);
        ShowMessage(QStringLiteral("A quantidade da venda de %1, retorno em %2, deve ser um "
                                   "número inteiro de 0 a 2147483647.")
                        .arg(MonthYear(saleMonthOfRow(bad.first)),
                             MonthYear(claimMonthOfColumn(bad.second))),
                    Texts::WarningTitle, MessageIcon::Warning);
        return false;
    }
    if (!m_unplaced.empty()) {
        // The message quotes only the first unplaced record and counts the others.
        const ReturnRecord &r = m_unplaced.front();
        const QString why = QStringLiteral("(o mês de venda não está nas vendas, o mês de retorno "
                                           "vem antes dele ou repete outro)");
        const QString sale = QString::fromStdString(r.SaleMonth + '/' + r.SaleYear);
        const QString claim = QString::fromStdString(r.ClaimMonth + '/' + r.ClaimYear);
        const QString question =
            m_unplaced.size() == 1
                ? QStringLiteral("Uma linha de retornos do produto não tem lugar na tabela %1: a "
                                 "da venda de %2, retorno em %3, quantidade %4. Ao aceitar, ela "
                                 "será descartada. Deseja continuar?")
                      .arg(why, sale, claim, QString::number(r.Count))
                : QStringLiteral("%1 linhas de retornos do produto não têm lugar na tabela %2; a "
                                 "primeira é a da venda de %3, retorno em %4, quantidade %5. Ao "
                                 "aceitar, elas serão descartadas. Deseja continuar?")
                      .arg(QString::number(m_unplaced.size()), why, sale, claim,
                           QString::number(r.Count));
        if (Ask(question, QStringLiteral("Atenção"), MessageIcon::Question, Buttons::YesNo) !=
            Answer::Yes)
            return false;
        // Once agreed, the unplaced records are dropped for good, and the product is marked
        // unsaved since they are lost.
        m_unplaced.clear();
        UnsavedChanges = true;
    }

    // The check runs on a copy, so a fault leaves CurrentProduct as it was.
    ProductData checked = CurrentProduct;
    checked.Returns = *rows;
    if (const auto fault = FindReturnFault(checked)) {
        const ReturnRecord &r = checked.Returns[fault->row];
        // Any fault field other than sale_month and count is reported as a claim month before the
        // sale or repeated.
        const QString why = fault->field == "sale_month"
                                ? QStringLiteral("o mês de venda não está nas vendas aceitas")
                            : fault->field == "count"
                                ? QStringLiteral("a quantidade é negativa")
                                : QStringLiteral("o mês de retorno vem antes do mês "
                                                 "de venda ou repete outro");
        ShowMessage(QStringLiteral("Os retornos da venda de %1/%2, retorno em %3/%4, não podem "
                                   "ficar no produto: %5.")
                        .arg(QString::fromStdString(r.SaleMonth),
                             QString::fromStdString(r.SaleYear),
                             QString::fromStdString(r.ClaimMonth),
                             QString::fromStdString(r.ClaimYear), why),
                    Texts::WarningTitle, MessageIcon::Warning);
        return false;
    }
    // An accept that changes nothing leaves the product and the unsaved mark untouched.
    if (!showsRecord()) {
        CurrentProduct.Returns = *rows;
        CurrentProduct.ReturnsUntil = untilToStore(*rows);
        UnsavedChanges = true;
    }
    // Saving is offered only once the general data have been accepted.
    if (GeneralDataAccepted)
        emit saveEnabledChanged(true);
    return true;
}

void ReturnsPage::cmdImportar_Click()
{
    const QString path =
        AskFileName(this, FileQuestion::Open, QStringLiteral("Importar Retornos"), QDir::homePath(),
                    QStringLiteral("Tabelas CSV (*.csv *.txt);;Todos os arquivos (*)"));
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty())
        importFile(path);
}

bool ReturnsPage::importFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const auto refuse = [&name](const QString &why) {
        ShowMessage(QStringLiteral("Não foi possível importar o arquivo \"%1\". %2 Nada foi "
                                   "importado.")
                        .arg(name, why),
                    Texts::WarningTitle, MessageIcon::Warning);
        return false;
    };
    QByteArray bytes;
    if (const QString why = ReadRegularFile(path, MaxFileBytes, bytes); !why.isEmpty())
        return refuse(why);
    // The claim months reach no further than the sales shown allow, checked before any layout.
    const std::vector<int> typed =
        m_typedSalesMonths ? KnownMonths(m_typedSalesMonths()) : m_saleMonths;
    const ReturnsCsvResult result = ParseReturnsCsv(
        std::string_view(bytes.data(), std::size_t(bytes.size())),
        typed.empty() ? std::nullopt : std::optional(LatestClaimMonth(typed, CurrentProduct)));
    if (!result.table)
        return refuse(QString::fromStdString(ReturnsCsvErrorText(result.error)));
    const ReturnsCsvTable &table = *result.table;

    // The file's sale months must be rows of the grid, that is months typed in "Vendas".
    if (!followTypedSales())
        return false;
    const std::set<int> rows(m_saleMonths.begin(), m_saleMonths.end());
    for (const ReturnsCsvCell &cell : table.cells) {
        if (!rows.count(cell.saleMonth))
            return refuse(QStringLiteral("Linha %1, coluna %2: o mês de venda %3 não está na "
                                         "aba Vendas.")
                              .arg(cell.line)
                              .arg(cell.saleColumn)
                              .arg(MonthYear(cell.saleMonth)));
    }

    // Counts already in the grid are replaced only with the user's consent.
    if (!shownCounts().empty() &&
        Ask(QStringLiteral("A tabela de retornos já tem quantidades. Deseja substituí-las pelas "
                           "do arquivo \"%1\"?")
                .arg(name),
            QStringLiteral("Atenção"), MessageIcon::Question, Buttons::YesNo) != Answer::Yes)
        return false;

    Counts counts;
    // The file's last claim month becomes the end month, else the current one stays; layOut clamps
    // it to the table's reach.
    int until = table.lastClaimMonth.value_or(m_until);
    for (const ReturnsCsvCell &cell : table.cells)
        counts.emplace(std::pair(cell.saleMonth, cell.claimMonth), QString::number(cell.count));
    const bool updating = std::exchange(m_updating, true);
    // Clearing the grid first makes layOut carry no old counts and ask nothing, so the table holds
    // exactly the file's counts.
    m_gridRetornos->clearContents();
    m_updating = updating;
    layOut(m_saleMonths, until, false);
    fill(counts);
    // An imported table counts as a chosen month, so the columns no longer follow the last sale
    // month.
    m_untilChosen = true;
    UnsavedChanges = true;
    return true;
}
