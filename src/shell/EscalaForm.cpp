/*
 * A fixed-size modal dialog for the minimum, maximum and origin of a chart's vertical and
 * horizontal axes, laid out in twips. Six line edits sit in two group boxes, indexed 0 to 2 for
 * the vertical axis and 3 to 5 for the horizontal one. An event filter lets only number keys into
 * them. Ok checks both axes, shows a message for each problem, pulls each origin into its range
 * and accepts. EditChartScale fills the dialog from a ChartControl, converting between axis units
 * and label units, and writes the accepted values back in one batched update.
 */
#include "EscalaForm.h"

#include "ChartControl.h"
#include "Platform.h"
#include "model/AppState.h"
#include "model/NumericText.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace {

const QString Title = QStringLiteral("Veltrio 2000");

// Each of the four twip values is converted to pixels on its own.
QRect Twips(int left, int top, int width, int height)
{
    return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}

bool IsBlank(const QLineEdit *box)
{
    return box->text().trimmed().isEmpty();
}

std::optional<double> Reading(const QLineEdit *box)
{
    return LocaleReading(box->text());
}

} // namespace

EscalaForm::EscalaForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("EscalaForm"));
    setWindowTitle(QStringLiteral("Veltrio"));
    setFixedSize(TwipsToPixels(5265), TwipsToPixels(2985));

    const char *frames[] = {"Eixo Vertical", "Eixo Horizontal"};
    const char *captions[] = {"&Mínimo", "Má&ximo", "&Origem"};
    // Box k is 3 * f + row, so the horizontal origin (f 1, row 2) is box 5, named EscalaTxt(5);
    // values() and checkAxis use the same indices.
    for (int f = 0; f < 2; ++f) {
        auto *frame = new QGroupBox(QString::fromUtf8(frames[f]), this);
        frame->setObjectName(QStringLiteral("EscalaFrm(%1)").arg(f));
        frame->setGeometry(Twips(120 + f * 2580, 120, 2430, 1980));
        for (int row = 0; row < 3; ++row) {
            const int k = 3 * f + row;
            auto *label = new QLabel(QString::fromUtf8(captions[row]), frame);
            label->setObjectName(QStringLiteral("EscalaLbl(%1)").arg(k));
            label->setGeometry(Twips(120, 420 + row * 480, 900, 315));
            auto *box = new QLineEdit(frame);
            box->setObjectName(QStringLiteral("EscalaTxt(%1)").arg(k));
            box->setGeometry(Twips(1020, 390 + row * 480, 1260, 345));
            box->installEventFilter(this);
            label->setBuddy(box);
            m_boxes[k] = box;
        }
    }

    auto *ok = new QPushButton(QStringLiteral("O&k"), this);
    ok->setObjectName(QStringLiteral("OkCmnd"));
    ok->setGeometry(Twips(120, 2340, 1215, 405));
    // Enter in a box clicks Ok; Cancel never becomes the default, even with the focus.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &EscalaForm::OkCmnd_Click);
    auto *cancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancel->setObjectName(QStringLiteral("CancelCmnd"));
    // Cancel is placed at 5265 - 120 - 1215 = 3930 twips, keeping the same 120-twip margin on the
    // right as Ok keeps on the left.
    cancel->setGeometry(Twips(5265 - 120 - 1215, 2340, 1215, 405));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &EscalaForm::reject);
}

void EscalaForm::setAxisTitles(const QString &vertical, const QString &horizontal)
{
    const QString titles[] = {vertical, horizontal};
    const char *frames[] = {"Eixo Vertical", "Eixo Horizontal"};
    for (int f = 0; f < 2; ++f) {
        // The frames are found by the object names the constructor gave them.
        auto *frame = findChild<QGroupBox *>(QStringLiteral("EscalaFrm(%1)").arg(f));
        const QString title = titles[f].trimmed();
        const QString caption = QString::fromUtf8(frames[f]);
        // The unit a title gives in brackets ("Tempo [Dias]") names the axis in a few letters; the
        // whole title is the tip.
        const QRegularExpressionMatch unit =
            QRegularExpression(QStringLiteral("\\[[^\\]]+\\]")).match(title);
        // Examples: "Tempo [Dias]" shows "Eixo Horizontal [Dias]"; "Valor" shows "Eixo Vertical:
        // Valor"; an empty title shows the caption alone. The first bracketed part with at least
        // one character is taken.
        const QString shown = title.isEmpty()   ? caption
                              : unit.hasMatch() ? caption + u' ' + unit.captured(0)
                                                : caption + QStringLiteral(": ") + title;
        // The title is cut with an ellipsis to the frame's width less 240 twips.
        frame->setTitle(frame->fontMetrics().elidedText(shown, Qt::ElideRight,
                                                        frame->width() - TwipsToPixels(240)));
        frame->setToolTip(title.isEmpty() ? caption : caption + QStringLiteral(": ") + title);
    }
}

void EscalaForm::setValues(const Values &values)
{
    for (int k = 0; k < 6; ++k)
        m_boxes[k]->setText(FormatByMagnitude(FormatAutomatic, values[k]));
}

EscalaForm::Values EscalaForm::values() const
{
    Values values{};
    // A box that does not read as a number gives 0.
    for (int k = 0; k < 6; ++k)
        values[k] = Reading(m_boxes[k]).value_or(0);
    return values;
}

// first is 0 for the vertical axis or 3 for the horizontal one. Every check runs, so one axis can
// show several messages, and any failure makes the result false.
bool EscalaForm::checkAxis(int first, const QString &prefix, const QString &incomplete)
{
    QLineEdit *minimum = m_boxes[first];
    QLineEdit *maximum = m_boxes[first + 1];
    QLineEdit *origin = m_boxes[first + 2];
    bool ok = true;
    const auto fail = [&ok](const QString &text) {
        ShowMessage(text, Title, MessageIcon::Critical);
        ok = false;
    };
    if (IsBlank(minimum) || IsBlank(maximum))
        fail(incomplete);
    const auto low = Reading(minimum);
    const auto high = Reading(maximum);
    if (!low || !high)
        fail(prefix + QStringLiteral("Expressão numérica inválida para mínimo ou máximo."));
    else if (*low >= *high)
        fail(prefix + QStringLiteral("Valores incorretos: mínimo é maior que valor máximo."));
    // A blank origin takes the minimum's text before the origin is checked.
    if (IsBlank(origin))
        origin->setText(minimum->text());
    if (!Reading(origin))
        fail(prefix + QStringLiteral("Expressão numérica inválida para a origem."));
    return ok;
}

// An origin below the minimum takes the minimum, then one above the maximum the maximum.
void EscalaForm::pullOriginIntoRange(int first)
{
    QLineEdit *origin = m_boxes[first + 2];
    const auto low = Reading(m_boxes[first]);
    const auto high = Reading(m_boxes[first + 1]);
    if (!low || !high || !Reading(origin))
        return;
    // Example: minimum 0, maximum 10, origin -5 becomes 0; origin 15 becomes 10. The box's text is
    // copied, so the number keeps the form that was typed.
    if (*Reading(origin) < *low)
        origin->setText(m_boxes[first]->text());
    if (*Reading(origin) > *high)
        origin->setText(m_boxes[first + 1]->text());
}

void EscalaForm::OkCmnd_Click()
{
    bool ok = checkAxis(0, QStringLiteral("Vertical: "),
                        QStringLiteral("Valores de mínimo e máximo incompletos."));
    pullOriginIntoRange(0);
    // checkAxis comes before "&& ok" so the horizontal axis is still checked and reported when the
    // vertical one failed.
    ok = checkAxis(3, QStringLiteral("Horizontal: "),
                   QStringLiteral("Horizontal: Valores de mínimo e máximo incompletos.")) &&
         ok;
    // On failure the dialog stays open with the boxes as they were edited.
    if (!ok)
        return;
    pullOriginIntoRange(0);
    pullOriginIntoRange(3);
    accept();
}

bool EscalaForm::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (!box)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        // After the press that gave the focus has placed the cursor.
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
    } else if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Keys that type nothing (arrows, Delete), and those the dialog acts on, pass.
        if (text.isEmpty() || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
            key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
            key->key() == Qt::Key_Escape || key->key() == Qt::Key_Backspace)
            return false;
        const QChar c = text.at(0);
        // Digits, the minus sign and E for an exponent are typed as they are; any other printable
        // key beeps and is swallowed.
        if (text.size() == 1 && (c.isDigit() || c == u'-' || c == u'E' || c == u'e'))
            return false;
        if (text == QLatin1String(",") || text == QLatin1String(".")) {
            // Either key types the regional decimal separator, which the boxes are read with.
            box->insert(RegionalLocale().decimalPoint());
            return true;
        }
        Beep();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool EditChartScale(ChartControl &chart)
{
    using Axis = ChartControl::Axis;
    EscalaForm form(chart.window());
    form.setAxisTitles(chart.axisTitle(Axis::Y), chart.axisTitle(Axis::X));
    // The limits in what the axes' labels count (days on a period axis), read back into the axes'
    // own units.
    const double y = chart.axisLabelUnit(Axis::Y);
    const double x = chart.axisLabelUnit(Axis::X);
    // Example: a period axis with 30 days per unit and a maximum of 12 shows 360 in the box; an
    // accepted 360 is divided back to 12.
    form.setValues({chart.axisMin(Axis::Y) * y, chart.axisMax(Axis::Y) * y,
                    chart.axisOrigin(Axis::Y) * y, chart.axisMin(Axis::X) * x,
                    chart.axisMax(Axis::X) * x, chart.axisOrigin(Axis::X) * x});
    if (form.exec() != QDialog::Accepted)
        return false;
    EscalaForm::Values v = form.values();
    // Boxes 0 to 2 are divided by the vertical unit, boxes 3 to 5 by the horizontal one.
    for (int k = 0; k < 6; ++k)
        v[k] /= k < 3 ? y : x;
    // A hidden second axis carries the second group on the same scale as the first.
    const bool commonScale = !chart.isAxisVisible(Axis::Y2) && chart.seriesCount(2) > 0;
    // Batched, so the nine settings cause a single redraw when batching ends.
    chart.setBatched(true);
    chart.setAxisMin(Axis::Y, v[0]);
    chart.setAxisMax(Axis::Y, v[1]);
    chart.setAxisOrigin(Axis::Y, v[2]);
    if (commonScale) {
        chart.setAxisMin(Axis::Y2, v[0]);
        chart.setAxisMax(Axis::Y2, v[1]);
        chart.setAxisOrigin(Axis::Y2, v[2]);
    }
    chart.setAxisMin(Axis::X, v[3]);
    chart.setAxisMax(Axis::X, v[4]);
    chart.setAxisOrigin(Axis::X, v[5]);
    chart.setBatched(false);
    // The focus goes back to the chart after the dialog closes.
    chart.setFocus();
    return true;
}
