/*
 * Reads an xlsx workbook back by extracting its XML parts with the external unzip program and
 * streaming them through QXmlStreamReader. It then checks a sheet against the JSON rows of the
 * same table. ReadXlsx first takes the sheet names from the workbook part, the shared string table
 * and each cell style's bold flag. It then parses each sheet part and resolves every cell's style
 * and shared-string index against those tables. VerifySheetIsJson walks the heading row and
 * compares each heading's column with the JSON member that JsonMembers maps it to. A part that
 * cannot be extracted reads as empty, so its table is empty.
 */
#include "XlsxReading.h"

#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>

namespace {

QByteArray Part(const QString &path, const QString &member)
{
    // An unzip missing from the path, a member missing from the archive and a run longer than 30
    // seconds all end here as empty bytes with a warning.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, member});
    if (!unzip.waitForFinished(30000) || unzip.exitStatus() != QProcess::NormalExit ||
        unzip.exitCode() != 0) {
        qWarning("unzip -p %s %s failed", qPrintable(path), qPrintable(member));
        return {};
    }
    return unzip.readAllStandardOutput();
}

// "C12" as row 11, column 2.
std::pair<int, int> CellPlace(const QString &reference)
{
    int column = 0;
    qsizetype i = 0;
    // Letters are read in base 26 with A as 1: "AA3" gives column 27, so row 2, column 26. A
    // reference with neither letters nor digits gives row -1, column -1.
    for (; i < reference.size() && reference[i].isLetter(); ++i)
        column = column * 26 + (reference[i].unicode() - u'A' + 1);
    return {reference.mid(i).toInt() - 1, column - 1};
}

QStringList SharedStrings(const QByteArray &xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Each si element opens a new entry whose position is its shared-string index; t texts
        // join the latest entry, and a t before any si is dropped.
        if (reader.name() == QLatin1String("si"))
            strings << QString();
        else if (reader.name() == QLatin1String("t") && !strings.isEmpty())
            strings.last() += reader.readElementText(); // each run of a rich text too
    }
    return strings;
}

// The style indexes (cellXfs) whose font is bold.
std::vector<bool> BoldStyles(const QByteArray &xml)
{
    std::vector<bool> fontsBold, styles;
    QXmlStreamReader reader(xml);
    QString section;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const auto name = reader.name();
            // The section tells which list the next elements belong to; cellStyleXfs is tracked so
            // that its xf elements are not counted as cellXfs.
            if (name == QLatin1String("fonts") || name == QLatin1String("cellXfs") ||
                name == QLatin1String("cellStyleXfs"))
                section = name.toString();
            else if (name == QLatin1String("font") && section == QLatin1String("fonts"))
                fontsBold.push_back(false);
            else if (name == QLatin1String("b") && section == QLatin1String("fonts"))
                fontsBold.back() = true;
            else if (name == QLatin1String("xf") && section == QLatin1String("cellXfs")) {
                // Example: fonts regular then bold, and cellXfs with fontId 0, 1, 1, give {false,
                // true, true}. A fontId past the fonts counts as not bold, and a missing fontId
                // reads as 0.
                const auto font = std::size_t(reader.attributes().value("fontId").toInt());
                styles.push_back(font < fontsBold.size() && fontsBold[font]);
            }
        } else if (reader.isEndElement() && reader.name().toString() == section) {
            section.clear();
        }
    }
    return styles;
}

} // namespace

const XlsxCell *XlsxSheet::cell(int row, int column) const
{
    const auto it = cells.find({row, column});
    // nullptr means no c element was seen at that place.
    return it == cells.end() ? nullptr : &it->second;
}

int XlsxSheet::rowCount() const
{
    // The map orders by row, then column, so its last key holds the highest row: cells only in
    // rows 0 and 4 give 5.
    return cells.empty() ? 0 : cells.rbegin()->first.first + 1;
}

std::vector<XlsxSheet> ReadXlsx(const QString &path)
{
    std::vector<XlsxSheet> sheets;
    const QByteArray workbook = Part(path, QStringLiteral("xl/workbook.xml"));
    QXmlStreamReader names(workbook);
    while (!names.atEnd())
        if (names.readNext() == QXmlStreamReader::StartElement &&
            names.name() == QLatin1String("sheet"))
            sheets.push_back({names.attributes().value("name").toString(), false, {}});
    const QStringList strings = SharedStrings(Part(path, QStringLiteral("xl/sharedStrings.xml")));
    const std::vector<bool> bold = BoldStyles(Part(path, QStringLiteral("xl/styles.xml")));

    // The writer numbers the sheets' parts in the workbook's order.
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        // The first sheet's part is sheet1.xml, hence s + 1.
        QXmlStreamReader reader(Part(path, QStringLiteral("xl/worksheets/sheet%1.xml").arg(s + 1)));
        std::pair<int, int> place;
        XlsxCell cell;
        bool sharedString = false;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == QLatin1String("pane")) {
                // Only a frozen pane split exactly below the first row counts; any other pane sets
                // the flag to false.
                sheets[s].frozenHeading =
                    reader.attributes().value("state") == QLatin1String("frozen") &&
                    reader.attributes().value("ySplit") == QLatin1String("1");
            } else if (reader.isStartElement() && reader.name() == QLatin1String("c")) {
                const auto attributes = reader.attributes();
                place = CellPlace(attributes.value("r").toString());
                // t="s" marks an index into the shared strings; any other cell's value is read as
                // a number. A missing s attribute reads as style 0.
                sharedString = attributes.value("t") == QLatin1String("s");
                const auto style = std::size_t(attributes.value("s").toInt());
                // Resetting here keeps one cell's text or number from carrying into the next.
                cell = XlsxCell{};
                cell.bold = style < bold.size() && bold[style];
            } else if (reader.isStartElement() && reader.name() == QLatin1String("v")) {
                const QString value = reader.readElementText();
                // strings.value gives an empty text for an index outside the table.
                if (sharedString)
                    cell.text = strings.value(value.toInt());
                else
                    cell.number = value.toDouble();
            } else if (reader.isEndElement() && reader.name() == QLatin1String("c")) {
                // The cell is stored when its element closes, after its value. A cell without a v
                // element is stored with no number and an empty text.
                sheets[s].cells[place] = cell;
            }
        }
        // A malformed part is reported, but the cells read before the error are kept.
        if (reader.hasError())
            qWarning("sheet %zu of %s: %s", s + 1, qPrintable(path),
                     qPrintable(reader.errorString()));
    }
    return sheets;
}

bool SameWorkbookNumber(double workbook, double json)
{
    // Relative bound: a JSON value of 3954.6 allows a difference of up to about 3.95e-12. A JSON
    // value of 0 leaves no slack, so only exact equality passes.
    return workbook == json || std::fabs(workbook - json) <= 1e-15 * std::fabs(json);
}

std::map<QString, QString> JsonMembers(const TableDecl &table)
{
    std::map<QString, QString> members;
    for (const ColumnDecl &column : table.columns)
        if (column.outputs & ToFile)
            members[QString::fromStdString(column.heading)] =
                column.outputs & ToJson ? QString::fromStdString(column.key) : QString();
    return members;
}

void VerifySheetIsJson(const XlsxSheet &sheet, const QJsonArray &rows,
                       const std::map<QString, QString> &members)
{
    QVERIFY2(sheet.frozenHeading, qPrintable(sheet.name));
    QCOMPARE(sheet.rowCount(), int(rows.size()) + 1);
    // The heading row is read from column 0 until the first missing cell, so a gap ends the
    // columns.
    for (int c = 0; const XlsxCell *heading = sheet.cell(0, c); ++c) {
        QVERIFY(heading->bold && !heading->number);
        const auto member = members.find(heading->text);
        QVERIFY2(member != members.end(), qPrintable(heading->text));
        const QString &key = member->second;
        for (int r = 0; r < int(rows.size()); ++r) {
            const QString where = QStringLiteral("%1 row %2 %3")
                                      .arg(sheet.name)
                                      .arg(r + 1)
                                      .arg(key.isEmpty() ? heading->text : key);
            // JSON row r is sheet row r + 1, since the heading takes row 0.
            const XlsxCell *cell = sheet.cell(r + 1, c);
            if (key.isEmpty()) {
                QVERIFY2(!cell || !cell->number, qPrintable(where));
                continue;
            }
            const QJsonValue value = rows[r].toObject().value(key);
            // An absent member, null, an empty string and false all require that no cell exists.
            if (value.isUndefined() || value.isNull() || value == QJsonValue(QString()) ||
                value == QJsonValue(false)) {
                QVERIFY2(!cell, qPrintable(where));
            } else if (value.isBool()) {
                // true must show as some non-empty text, not as a number.
                QVERIFY2(cell && !cell->number && !cell->text.isEmpty(), qPrintable(where));
            } else if (value.isDouble()) {
                QVERIFY2(cell && cell->number, qPrintable(where));
                QVERIFY2(SameWorkbookNumber(*cell->number, value.toDouble()),
                         qPrintable(where + QStringLiteral(": %1 in the workbook, %2 in JSON")
                                                .arg(*cell->number, 0, 'g', 17)
                                                .arg(value.toDouble(), 0, 'g', 17)));
            } else {
                QVERIFY2(cell && !cell->number, qPrintable(where));
                QCOMPARE(cell->text, value.toString());
            }
        }
    }
    // Without a first heading the loop above checks nothing, so an empty heading row is failed
    // here explicitly.
    QVERIFY2(sheet.cell(0, 0), qPrintable(sheet.name));
}
