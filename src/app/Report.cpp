/*
 * Computes the report's analyses on copies of the product and lays the PDF out page by page.
 * ComputeReportAnalyses runs the single-lot step, then the multi-lot step when there are sales
 * months, then each section's own run, and stores every result in the context. ReportDocument
 * keeps a cursor m_y between m_top and m_bottom. Headings wait in m_waiting and are drawn by
 * place() only together with the first height of what follows them. WriteReport renders twice:
 * once into memory to count the pages, then into a QSaveFile with "Página n de N" footers,
 * committed only when both passes succeed.
 */
#include "Report.h"

#include "database/ProductJson.h"
#include "engine/EngineError.h"
#include "model/NumericText.h"
#include "shell/ChartControl.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The writer's resolution is set to this value, so one device unit is 1/96 inch and Mm(25.4) gives
// 96.
constexpr double Dpi = 96; // the page's unit is the charts' logical pixel

// Millimetres to device units: Mm(18) = 18 / 25.4 * 96 ≈ 68.0.
double Mm(double mm)
{
    return mm / 25.4 * Dpi;
}

// Every font of the report comes from here, so callers pick only a size and a weight.
QFont Font(double points, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    // No ligatures: the text of the file reads and searches as typed ("fi", not one glyph).
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// Both passes call this, so the counting pass lays out on the same page size and resolution as the
// file; any difference would make the counted total disagree with the real pages.
void SetUpWriter(QPdfWriter &writer, const QString &productName)
{
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Portrait);
    // No device margins: the document keeps its own through m_left, m_top and m_bottom.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(static_cast<int>(Dpi));
    writer.setTitle(QStringLiteral("Relatório de Análise de Garantia: ") + productName);
    writer.setCreator(QStringLiteral("Veltrio 2000"));
}

} // namespace

// multiLot is cleared first, so a reused context keeps no earlier result. The work is done on a
// local copy of the product, and context.product is replaced only after every engine step has
// succeeded. A failing step returns its code with the product left as given, and multiLot left
// empty.
std::int16_t ComputeReportAnalyses(ReportContext &context,
                                   const std::vector<std::unique_ptr<ReportSection>> &sections)
{
    context.multiLot.reset();
    ProductData product = context.product;
    FitSalesMonthsToSeries(product);
    SingleLotResult single;
    if (const auto code = RunSingleLot(product, single))
        return code;
    // The multi-lot step is fed single.Product, so it sees the single-lot results and not the raw
    // inputs.
    if (single.Product.SalesMonths > 0) {
        MultiLotOptions options;
        options.ClaimsPerPost = context.claimsPerPost;
        MultiLotResult multi;
        if (const auto code = RunMultiLot(single.Product, options, multi))
            return code;
        context.multiLot = std::move(multi);
    }
    context.product = std::move(single.Product);
    context.sample = std::move(single.Sample);
    // The sections run last, when product, sample and multiLot are all final.
    for (const auto &section : sections)
        section->run(context);
    return EngineOk;
}

// Margins are 18 mm on the left and right and 16 mm at the top. The body stops 20 mm above the
// page's foot, which leaves room for the footer drawn at 14 mm. On A4 (210 mm ≈ 793 units),
// m_width comes to about 657 units.
ReportDocument::ReportDocument(ChartPagePainter &page, QPagedPaintDevice &device,
                               const QString &footer, int totalPages)
    : m_pagePainter(page), m_device(device), m_footer(footer), m_totalPages(totalPages)
{
    m_left = Mm(18);
    m_top = Mm(16);
    m_width = device.width() - 2 * m_left;
    m_bottom = device.height() - Mm(20);
    m_y = m_top;
}

// A rectangle 1e6 units tall means only the width limits the wrapping. Metrics on the device match
// what the painter draws.
double ReportDocument::textHeight(const QFont &font, const QString &text, double width) const
{
    const QFontMetricsF metrics(font, &m_device);
    return metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
}

// No new page while the cursor is still at the top. A block taller than a page is then drawn past
// the bottom instead of starting blank pages one after another.
void ReportDocument::ensureSpace(double height)
{
    if (m_y + height > m_bottom && m_y > m_top)
        newPage();
}

// Section heading: 8 above, the text, 2, a rule, then 8 below (18 besides the text). Part heading:
// 4 above and 4 below (8 besides the text). place() subtracts these same sums to get the text
// height back.
double ReportDocument::headingHeight(const Heading &heading) const
{
    return heading.section ? 8 + textHeight(Font(13, true), heading.text, m_width) + 2 + 8
                           : 4 + textHeight(Font(10.5, true), heading.text, m_width) + 4;
}

// All the waiting headings and the first piece of what follows are measured as one, so they move
// to a new page together. For example, a section heading with 20 units of text needs 38, and with
// a paragraph of 30 it asks for 68.
void ReportDocument::place(double firstHeight)
{
    double height = firstHeight;
    for (const Heading &heading : m_waiting)
        height += headingHeight(heading);
    ensureSpace(height);
    QPainter &painter = m_pagePainter.painter();
    for (const Heading &heading : m_waiting) {
        const QFont font = Font(heading.section ? 13 : 10.5, true);
        const double textHeight = headingHeight(heading) - (heading.section ? 18 : 8);
        m_y += heading.section ? 8 : 4;
        // A section heading keeps only 2 units under its text, because its rule and 8 more units
        // follow.
        write(font, heading.text, textHeight, heading.section ? 2 : 4);
        if (heading.section) {
            painter.setPen(QPen(QColor(90, 90, 90), 0.6));
            painter.drawLine(QPointF(m_left, m_y), QPointF(m_left + m_width, m_y));
            m_y += 8;
        }
        // Remembered for the chart watch, which reports the heading above each chart.
        m_lastHeading = heading.text;
        m_lastHeadingPage = m_page;
    }
    m_waiting.clear();
}

// Draws at the cursor without checking for room; callers make room first through place() or
// ensureSpace().
void ReportDocument::write(const QFont &font, const QString &text, double height, double spaceAfter)
{
    QPainter &painter = m_pagePainter.painter();
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(m_left, m_y, m_width, height), Qt::TextWordWrap, text);
    m_y += height + spaceAfter;
}

// Measure, then place (which also flushes the waiting headings), then draw at the measured height.
void ReportDocument::block(const QFont &font, const QString &text, double spaceAfter)
{
    const double height = textHeight(font, text, m_width);
    place(height);
    write(font, text, height, spaceAfter);
}

// A note under a table or a chart: a paragraph, after the gap that ends the block above it.
double ReportDocument::noteHeight(const QString &note) const
{
    // The extra 6 is the gap after the note. Callers pass noteHeight - 6 to write() as the text
    // height and 6 as the gap; an empty note takes no room.
    return note.isEmpty() ? 0 : textHeight(Font(9), note, m_width) + 6;
}

// The title goes through block(), so the rule is drawn under its last line, 10 units above
// whatever follows.
void ReportDocument::title(const QString &text)
{
    block(Font(17, true), text, 4);
    QPainter &painter = m_pagePainter.painter();
    painter.setPen(QPen(Qt::black, 1.2));
    painter.drawLine(QPointF(m_left, m_y), QPointF(m_left + m_width, m_y));
    m_y += 10;
}

// Only queued: nothing is drawn until something that follows calls place(), or until finish().
void ReportDocument::heading(const QString &text)
{
    m_waiting.push_back({text, true});
}

void ReportDocument::subheading(const QString &text)
{
    m_waiting.push_back({text, false});
}

void ReportDocument::paragraph(const QString &text)
{
    block(Font(9), text, 6);
}

// The label column is the widest label plus a 12-unit gap, capped at 55% of the text width. Longer
// labels wrap inside the label column minus the gap. Each row is as tall as its taller column,
// plus 2.
void ReportDocument::facts(const std::vector<std::pair<QString, QString>> &pairs)
{
    const QFont labelFont = Font(9, true);
    const QFont valueFont = Font(9);
    const QFontMetricsF labels(labelFont, &m_device);
    double labelWidth = 0;
    for (const auto &[label, value] : pairs)
        labelWidth = std::max(labelWidth, labels.horizontalAdvance(label));
    labelWidth = std::min(labelWidth + 12, m_width * 0.55);
    std::vector<double> heights;
    for (const auto &[label, value] : pairs)
        heights.push_back(std::max(textHeight(labelFont, label, labelWidth - 12),
                                   textHeight(valueFont, value, m_width - labelWidth)) +
                          2);
    QPainter &painter = m_pagePainter.painter();
    const std::size_t n = pairs.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Two lines at least go together: the first two under their heading, the last two.
        const double pair = heights[i] + (i + 1 < n && (i == 0 || i + 2 == n) ? heights[i + 1] : 0);
        // The first row goes through place() so the waiting headings stay with the first two rows.
        if (i == 0)
            place(pair);
        else
            ensureSpace(pair);
        const double height = heights[i] - 2;
        painter.setPen(Qt::black);
        painter.setFont(labelFont);
        painter.drawText(QRectF(m_left, m_y, labelWidth - 12, height), Qt::TextWordWrap,
                         pairs[i].first);
        painter.setFont(valueFont);
        painter.drawText(QRectF(m_left + labelWidth, m_y, m_width - labelWidth, height),
                         Qt::TextWordWrap, pairs[i].second);
        m_y += heights[i];
    }
    m_y += 6;
}

void ReportDocument::table(const QStringList &header, const std::vector<QStringList> &rows,
                           const QString &note)
{
    const QFont headerFont = Font(7.5, true);
    const QFont cellFont = Font(7.5);
    const QFontMetricsF headerMetrics(headerFont, &m_device);
    const QFontMetricsF cellMetrics(cellFont, &m_device);
    const int columns = int(header.size());
    // A column is as wide as its widest cell and its longest header word; headers wrap.
    std::vector<double> widths(columns, 0.0);
    for (int c = 0; c < columns; ++c) {
        for (const QString &word : header[c].split(QLatin1Char(' ')))
            widths[c] = std::max(widths[c], headerMetrics.horizontalAdvance(word));
        for (const QStringList &row : rows)
            if (c < row.size())
                widths[c] = std::max(widths[c], cellMetrics.horizontalAdvance(row[c]));
        // 10 units per column: 3 on each side of the text rectangle (width - 6) and some spare
        // room.
        widths[c] += 10;
    }
    double total = 0;
    for (double w : widths)
        total += w;
    // Spare width is shared out; a table too wide is narrowed to the text width.
    const double stretch = m_width / total;
    // With more than three columns the table always fills the text width, widened or narrowed.
    // With three or fewer, a table that fits keeps its natural width. For example, 5 columns
    // summing 400 units on a 657-unit width are each scaled by about 1.64.
    if (stretch < 1 || columns > 3) {
        for (double &w : widths)
            w *= stretch;
        total = m_width;
    }
    double headerHeight = 0;
    for (int c = 0; c < columns; ++c)
        headerHeight = std::max(headerHeight, textHeight(headerFont, header[c], widths[c] - 6) + 6);
    // One line per row: cells are elided, not wrapped.
    const double rowHeight = cellMetrics.height() + 5;
    // The gap under the table and the note go with the last row.
    const double end = 10 + noteHeight(note);

    QPainter &painter = m_pagePainter.painter();
    const auto drawHeader = [&] {
        double x = m_left;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(225, 225, 225));
        painter.drawRect(QRectF(m_left, m_y, total, headerHeight));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(Qt::black);
        painter.setFont(headerFont);
        for (int c = 0; c < columns; ++c) {
            painter.drawText(QRectF(x + 3, m_y + 3, widths[c] - 6, headerHeight - 6),
                             Qt::AlignCenter | Qt::TextWordWrap, header[c]);
            x += widths[c];
        }
        m_y += headerHeight;
    };
    const std::size_t n = rows.size();
    // The header with its first two rows; a table of two rows at most with its note.
    place(headerHeight + std::min<std::size_t>(n, 2) * rowHeight + (n <= 2 ? end : 0));
    drawHeader();
    for (std::size_t i = 0; i < n; ++i) {
        // The last row never starts a page alone: the last two go over together.
        const double needed = i + 2 == n   ? 2 * rowHeight + end
                              : i + 1 == n ? rowHeight + end
                                           : rowHeight;
        if (m_y + needed > m_bottom) {
            newPage();
            // A page break inside the table repeats the header at the top of the new page.
            drawHeader();
        }
        double x = m_left;
        painter.setFont(cellFont);
        painter.setPen(Qt::black);
        const QStringList &row = rows[i];
        for (int c = 0; c < columns && c < row.size(); ++c) {
            const Qt::Alignment align =
                Qt::AlignVCenter | (c == 0 ? Qt::AlignLeft : Qt::AlignRight);
            const QString text = cellMetrics.elidedText(row[c], Qt::ElideRight, widths[c] - 6);
            painter.drawText(QRectF(x + 3, m_y, widths[c] - 6, rowHeight), align, text);
            x += widths[c];
        }
        m_y += rowHeight;
        painter.setPen(QPen(QColor(200, 200, 200), 0.5));
        painter.drawLine(QPointF(m_left, m_y), QPointF(m_left + total, m_y));
    }
    // The gap that end counted in.
    m_y += 10;
    if (!note.isEmpty())
        write(Font(9), note, noteHeight(note) - 6, 6);
}

// Reserves the chart, its 10-unit gap and its note, so the note never leaves the chart's page.
void ReportDocument::chart(ChartControl &chart, double height, const QString &note)
{
    place(height + 10 + noteHeight(note));
    chart.drawVector(m_pagePainter, QRectF(m_left, m_y, m_width, height));
    // Called after drawing, with the page the chart landed on and the heading last drawn.
    if (m_chartWatch)
        m_chartWatch(chart, m_page, m_lastHeading, m_lastHeadingPage);
    m_y += height + 10;
    if (!note.isEmpty())
        write(Font(9), note, noteHeight(note) - 6, 6);
}

// The footer is drawn before switching pages, so each page gets its own number; the last page's
// footer comes from finish().
void ReportDocument::newPage()
{
    pageFooter();
    m_device.newPage();
    ++m_page;
    m_y = m_top;
}

void ReportDocument::finish()
{
    // Must come once after the last section, or the last page has no footer.
    place(0); // headings of nothing still show
    pageFooter();
}

// The footer sits 14 mm from the foot, below m_bottom (20 mm), so body text never reaches it. With
// totalPages 0 (the counting pass) it shows only the page number, and the page count is
// unaffected.
void ReportDocument::pageFooter()
{
    QPainter &painter = m_pagePainter.painter();
    const double y = m_device.height() - Mm(14);
    painter.setPen(QPen(QColor(90, 90, 90), 0.6));
    painter.drawLine(QPointF(m_left, y), QPointF(m_left + m_width, y));
    painter.setFont(Font(8));
    painter.setPen(Qt::black);
    const QRectF line(m_left, y + 3, m_width, Mm(6));
    painter.drawText(line, Qt::AlignLeft | Qt::AlignTop, m_footer);
    const QString number = m_totalPages > 0
                               ? QStringLiteral("Página %1 de %2").arg(m_page).arg(m_totalPages)
                               : QStringLiteral("Página %1").arg(m_page);
    painter.drawText(line, Qt::AlignRight | Qt::AlignTop, number);
}

bool WriteReport(const QString &path, const ReportContext &context,
                 const std::vector<std::unique_ptr<ReportSection>> &sections, QString &error,
                 const ReportProgress &progress, const ReportDocument::ChartWatch &chartWatch)
{
    const QString name = QString::fromStdString(context.product.Name);
    // Sections that do not apply are left out of both passes and out of the progress count.
    std::vector<const ReportSection *> shown;
    for (const auto &section : sections)
        if (section->applies(context))
            shown.push_back(section.get());
    // Two steps per section, because each pass reports every section.
    const int steps = 2 * int(shown.size());

    // The first pass counts the pages, so that the second can number them "n de N".
    const auto render = [&](QPdfWriter &writer, int totalPages, int pass) {
        ChartPagePainter page;
        if (!page.begin(&writer))
            return -1;
        ReportDocument document(page, writer, name + QStringLiteral(" – Veltrio 2000"), totalPages);
        // The chart watch is set only on the second pass, so each chart is reported once, with its
        // final page.
        if (pass == 1)
            document.setChartWatch(chartWatch);
        document.title(QStringLiteral("Relatório de Análise de Garantia"));
        document.facts({
            {QStringLiteral("Produto"), name},
            {QStringLiteral("Data"), context.created.toString(QStringLiteral("dd/MM/yyyy HH:mm"))},
            {QStringLiteral("Programa"),
             QStringLiteral("Veltrio 2000, versão %1").arg(QStringLiteral(VELTRIO_VERSION))},
        });
        // Pass 0 reports 0 to k - 1 and pass 1 reports k to 2k - 1, out of 2k. With 3 sections,
        // the second pass starts at 3 of 6.
        int done = pass * int(shown.size());
        for (const ReportSection *section : shown) {
            if (progress)
                progress(section->title(), done, steps);
            document.heading(section->title());
            section->write(document, context);
            ++done;
        }
        document.finish();
        page.end();
        return document.pageCount();
    };

    // Used only to count the pages; its bytes are discarded.
    QBuffer counting;
    counting.open(QIODevice::WriteOnly);
    int pages = 0;
    {
        // The counting writer lives in its own scope, so it is done before the real file is
        // opened.
        QPdfWriter writer(&counting);
        SetUpWriter(writer, name);
        pages = render(writer, 0, 0);
    }
    QSaveFile file(path);
    // A failed count stops before anything touches the path.
    if (pages < 0 || !file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("não foi possível gravar \"%1\" (%2)").arg(path, file.errorString());
        return false;
    }
    {
        QPdfWriter writer(&file);
        SetUpWriter(writer, name);
        if (render(writer, pages, 1) < 0) {
            error = QStringLiteral("não foi possível gravar \"%1\"").arg(path);
            // The target file is left as it was.
            file.cancelWriting();
            return false;
        }
    }
    // A last call with no section name: the window's progress handler skips it.
    if (progress)
        progress(QString(), steps, steps);
    // The target is replaced only here, after the whole document has been written.
    if (!file.commit()) {
        error = QStringLiteral("não foi possível gravar \"%1\" (%2)").arg(path, file.errorString());
        return false;
    }
    return true;
}
