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

constexpr double Dpi = 96; // the page's unit is the charts' logical pixel

double Mm(double mm)
{
    return mm / 25.4 * Dpi;
}

QFont Font(double points, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    // No ligatures: the text of the file reads and searches as typed ("fi", not one glyph).
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

void SetUpWriter(QPdfWriter &writer, const QString &productName)
{
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Portrait);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(static_cast<int>(Dpi));
    writer.setTitle(QStringLiteral("Relatório de Análise de Garantia: ") + productName);
    writer.setCreator(QStringLiteral("Veltrio 2000"));
}

} // namespace

std::int16_t ComputeReportAnalyses(ReportContext &context,
                                   const std::vector<std::unique_ptr<ReportSection>> &sections)
{
    context.multiLot.reset();
    ProductData product = context.product;
    FitSalesMonthsToSeries(product);
    SingleLotResult single;
    if (const auto code = RunSingleLot(product, single))
        return code;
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
    for (const auto &section : sections)
        section->run(context);
    return EngineOk;
}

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

double ReportDocument::textHeight(const QFont &font, const QString &text, double width) const
{
    const QFontMetricsF metrics(font, &m_device);
    return metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
}

void ReportDocument::ensureSpace(double height)
{
    if (m_y + height > m_bottom && m_y > m_top)
        newPage();
}

void ReportDocument::block(const QFont &font, const QString &text, double spaceAfter)
{
    const double height = textHeight(font, text, m_width);
    ensureSpace(height);
    QPainter &painter = m_pagePainter.painter();
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(m_left, m_y, m_width, height), Qt::TextWordWrap, text);
    m_y += height + spaceAfter;
}

void ReportDocument::title(const QString &text)
{
    block(Font(17, true), text, 4);
    QPainter &painter = m_pagePainter.painter();
    painter.setPen(QPen(Qt::black, 1.2));
    painter.drawLine(QPointF(m_left, m_y), QPointF(m_left + m_width, m_y));
    m_y += 10;
}

void ReportDocument::heading(const QString &text)
{
    // A heading never ends a page: it keeps some room for what follows it.
    ensureSpace(textHeight(Font(13, true), text, m_width) + 120);
    m_y += 8;
    block(Font(13, true), text, 2);
    QPainter &painter = m_pagePainter.painter();
    painter.setPen(QPen(QColor(90, 90, 90), 0.6));
    painter.drawLine(QPointF(m_left, m_y), QPointF(m_left + m_width, m_y));
    m_y += 8;
}

void ReportDocument::subheading(const QString &text, double keep)
{
    ensureSpace(textHeight(Font(10.5, true), text, m_width) + keep);
    m_y += 4;
    block(Font(10.5, true), text, 4);
}

void ReportDocument::paragraph(const QString &text)
{
    block(Font(9), text, 6);
}

void ReportDocument::facts(const std::vector<std::pair<QString, QString>> &pairs)
{
    const QFont labelFont = Font(9, true);
    const QFont valueFont = Font(9);
    const QFontMetricsF labels(labelFont, &m_device);
    double labelWidth = 0;
    for (const auto &[label, value] : pairs)
        labelWidth = std::max(labelWidth, labels.horizontalAdvance(label));
    labelWidth = std::min(labelWidth + 12, m_width * 0.55);
    QPainter &painter = m_pagePainter.painter();
    for (const auto &[label, value] : pairs) {
        const double height = std::max(textHeight(labelFont, label, labelWidth - 12),
                                       textHeight(valueFont, value, m_width - labelWidth));
        ensureSpace(height);
        painter.setPen(Qt::black);
        painter.setFont(labelFont);
        painter.drawText(QRectF(m_left, m_y, labelWidth - 12, height), Qt::TextWordWrap, label);
        painter.setFont(valueFont);
        painter.drawText(QRectF(m_left + labelWidth, m_y, m_width - labelWidth, height),
                         Qt::TextWordWrap, value);
        m_y += height + 2;
    }
    m_y += 6;
}

void ReportDocument::table(const QStringList &header, const std::vector<QStringList> &rows)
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
        widths[c] += 10;
    }
    double total = 0;
    for (double w : widths)
        total += w;
    // Spare width is shared out; a table too wide is narrowed to the text width.
    const double stretch = m_width / total;
    if (stretch < 1 || columns > 3) {
        for (double &w : widths)
            w *= stretch;
        total = m_width;
    }
    double headerHeight = 0;
    for (int c = 0; c < columns; ++c)
        headerHeight = std::max(headerHeight, textHeight(headerFont, header[c], widths[c] - 6) + 6);
    const double rowHeight = cellMetrics.height() + 5;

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
    ensureSpace(headerHeight + 2 * rowHeight);
    drawHeader();
    for (const QStringList &row : rows) {
        if (m_y + rowHeight > m_bottom) {
            newPage();
            drawHeader();
        }
        double x = m_left;
        painter.setFont(cellFont);
        painter.setPen(Qt::black);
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
    m_y += 10;
}

void ReportDocument::chart(ChartControl &chart, double height)
{
    ensureSpace(height);
    chart.drawVector(m_pagePainter, QRectF(m_left, m_y, m_width, height));
    m_y += height + 10;
}

void ReportDocument::newPage()
{
    pageFooter();
    m_device.newPage();
    ++m_page;
    m_y = m_top;
}

void ReportDocument::finish()
{
    pageFooter();
}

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
                 const ReportProgress &progress)
{
    const QString name = QString::fromStdString(context.product.Name);
    std::vector<const ReportSection *> shown;
    for (const auto &section : sections)
        if (section->applies(context))
            shown.push_back(section.get());
    const int steps = 2 * int(shown.size());

    // The first pass counts the pages, so that the second can number them "n de N".
    const auto render = [&](QPdfWriter &writer, int totalPages, int pass) {
        ChartPagePainter page;
        if (!page.begin(&writer))
            return -1;
        ReportDocument document(page, writer, name + QStringLiteral(" – Veltrio 2000"), totalPages);
        document.title(QStringLiteral("Relatório de Análise de Garantia"));
        document.facts({
            {QStringLiteral("Produto"), name},
            {QStringLiteral("Data"), context.created.toString(QStringLiteral("dd/MM/yyyy HH:mm"))},
            {QStringLiteral("Programa"),
             QStringLiteral("Veltrio 2000, versão %1").arg(QStringLiteral(VELTRIO_VERSION))},
        });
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

    QBuffer counting;
    counting.open(QIODevice::WriteOnly);
    int pages = 0;
    {
        QPdfWriter writer(&counting);
        SetUpWriter(writer, name);
        pages = render(writer, 0, 0);
    }
    QSaveFile file(path);
    if (pages < 0 || !file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("cannot write '%1': %2").arg(path, file.errorString());
        return false;
    }
    {
        QPdfWriter writer(&file);
        SetUpWriter(writer, name);
        if (render(writer, pages, 1) < 0) {
            error = QStringLiteral("cannot write '%1'").arg(path);
            file.cancelWriting();
            return false;
        }
    }
    if (progress)
        progress(QString(), steps, steps);
    if (!file.commit()) {
        error = QStringLiteral("cannot write '%1': %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
