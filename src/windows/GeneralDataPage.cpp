/*
 * The general-data panel of the product holds its name, failure unit, warranty days, number of
 * user groups, lot size and user-group grid. Name and unit are written to CurrentProduct and
 * FailureUnit as they are typed. The numbers and the groups reach the record only through accept,
 * which validates the boxes, resizes the grid through setGroupRows, merges the typed rows with the
 * stored groups through AcceptGroups, and sets the accepted and unsaved flags. The grid has a
 * heading row 0, group rows 1 to m_groupRows, and a TOTAL row below them kept current by
 * showTotal. m_keptGroups counts the leading grid rows that still line up with
 * CurrentProduct.Groups, which is indexed from 1.
 */
#include "GeneralDataPage.h"

#include "GridCells.h"
#include "GridEditor.h"
#include "WindowSupport.h"
#include "database/ProductDatabase.h"
#include "model/AppState.h"
#include "model/GroupAcceptance.h"
#include "model/MessageTexts.h"
#include "model/NumericText.h"
#include "shell/Platform.h"
#include "shell/TwipsLayout.h"

#include <QCollator>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QValidator>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace {

// The unit box reloads its list from the database each time the list is opened.
class UnitComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;
    // Set by the constructor to ComboUnit_DropDown, so the list is read again just before it
    // opens.
    std::function<void()> beforePopup;

    void showPopup() override
    {
        if (beforePopup)
            beforePopup();
        QComboBox::showPopup();
    }
};

// A name is one line: a block pasted into the box keeps its first line.
class OneLine : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override
    {
        // Cuts the text at its first CR or LF and keeps the cursor inside what is left:
        // "Motor\r\nPeça" becomes "Motor". Every result is Acceptable.
        const qsizetype lineBreak = input.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
        if (lineBreak >= 0) {
            input.truncate(lineBreak);
            pos = std::min(pos, int(lineBreak));
        }
        return Acceptable;
    }
};

// |floor(value of the text)|, 1 for 0: how the count boxes read a whole number.
double PositiveWhole(const QString &text)
{
    // "-7.9" floors to -8 and gives 8; "0.4" floors to 0 and gives 1.
    const double v = std::fabs(std::floor(NumericValue(text)));
    return v == 0 ? 1 : v;
}

// A 16-bit whole number read from a box, or none when the value does not fit.
std::optional<std::int16_t> Whole16(double value, double low)
{
    // Rounds to nearest, halves to even under the default mode, so 2.5 gives 2; NaN, infinities,
    // values below low and values above 32767 give none.
    const double rounded = std::nearbyint(value);
    if (!std::isfinite(rounded) || rounded < low || rounded > 32767)
        return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

} // namespace

GeneralDataPage::GeneralDataPage(QWidget *parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("FrameData(0)"));
    setFont(DesignFont(9.75));
    const TwipsLayout at(this);
    const int labelWidth = 2580;
    at.label(QStringLiteral("Label1(0)"), QStringLiteral("Discriminação do Produto"), 240, 270,
             labelWidth);
    m_txtName = at.box(QStringLiteral("TxtName"), 2880, 240, 1455);
    m_txtName->setValidator(new OneLine(m_txtName));

    at.label(QStringLiteral("Label1(1)"), QStringLiteral("Unidade Para Falhas"), 240, 705,
             labelWidth);
    auto *unit = new UnitComboBox(this);
    unit->setObjectName(QStringLiteral("ComboUnit"));
    // Editable, but typed units are never added to the list; the list comes only from the
    // database.
    unit->setEditable(true);
    unit->setInsertPolicy(QComboBox::NoInsert);
    at.place(unit, 2880, 675, 1455, 330);
    unit->beforePopup = [this] { ComboUnit_DropDown(); };
    m_comboUnit = unit;

    at.label(QStringLiteral("Label1(2)"), QStringLiteral("Prazo de Garantia (em dias) "), 240, 1110,
             labelWidth);
    m_txtVar[0] = at.box(QStringLiteral("TxtVar(0)"), 2880, 1080, 1455);
    at.label(QStringLiteral("Label1(3)"), QStringLiteral("Unidade Para Uso do Produto    "), 240,
             1470, labelWidth);
    m_txtUnit = at.box(QStringLiteral("TxtUnit"), 2880, 1440, 1455);
    // Derived from the unit by ComboUnit_Change as "<unit>/dia", so it can be neither typed into
    // nor focused.
    m_txtUnit->setReadOnly(true);
    m_txtUnit->setFocusPolicy(Qt::NoFocus);
    at.label(QStringLiteral("Label1(4)"), QStringLiteral("Número de Grupos de Usuários"), 240, 1830,
             labelWidth);
    m_txtVar[1] = at.box(QStringLiteral("TxtVar(1)"), 2880, 1800, 1455);
    at.label(QStringLiteral("Label1(5)"), QStringLiteral("Tamanho do Lote"), 1200, 2190, 1620);
    m_txtLote = at.box(QStringLiteral("TxtLote"), 2880, 2160, 1455);

    m_txtVar[0]->setText(QStringLiteral("360"));
    m_txtVar[1]->setText(QStringLiteral("1"));

    m_gridUsers = new QTableWidget(this);
    m_gridUsers->setObjectName(QStringLiteral("GridUsers"));
    SetUpGrid(m_gridUsers);
    at.place(m_gridUsers, 240, 2760, 4092, 1692);

    m_cmdAceitar = new QPushButton(QStringLiteral("Aceitar"), this);
    m_cmdAceitar->setObjectName(QStringLiteral("cmdAceitar"));
    at.place(m_cmdAceitar, 240, 4560, 1215, 375);

    // Only the panel's caption takes the larger font.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setFont(DesignFont(8.25));

    connect(m_txtName, &QLineEdit::textChanged, this, &GeneralDataPage::TxtName_Change);
    connect(m_comboUnit, &QComboBox::currentTextChanged, this, &GeneralDataPage::ComboUnit_Change);
    connect(m_txtVar[0], &QLineEdit::textChanged, this, &GeneralDataPage::TxtVar0_Change);
    connect(m_cmdAceitar, &QPushButton::clicked, this, &GeneralDataPage::cmdAceitar_Click);
    // Covers every line edit, including the combo's own, so Enter moves focus in each of them.
    for (QLineEdit *box : findChildren<QLineEdit *>())
        box->installEventFilter(this);
    // Every change the user makes counts as unsaved; the window's own fills do not.
    const auto changed = [] { UnsavedChanges = true; };
    // textEdited fires only for the user's typing, never for setText, so showProduct and the
    // normalising of the warranty box leave the flag alone.
    for (QLineEdit *box : {m_txtName, m_txtVar[0], m_txtVar[1], m_txtLote, m_comboUnit->lineEdit()})
        connect(box, &QLineEdit::textEdited, this, changed);
    connect(m_comboUnit, &QComboBox::activated, this, changed);
    SelectAllOnFocus(m_txtVar[0]);
    SelectAllOnFocus(m_txtVar[1]);
    m_usersEditor = new GridEditor(m_gridUsers, GridEditor::Kind::Users, this);
    // Any edit of the grid refreshes the TOTAL row.
    m_usersEditor->setCellsChanged([this] { showTotal(); });
}

void GeneralDataPage::startNew()
{
    // A heading row, one group row and the total row, so m_groupRows is 1 and no stored group is
    // matched.
    BuildGroupGrid(3, 3);
    m_keptGroups = 0;
    m_txtLote->setText(QStringLiteral("100"));
    ComboUnit_DropDown();
    // The second unit of the list; a list of one unit gives that one.
    if (m_comboUnit->count() > 1)
        m_comboUnit->setCurrentIndex(1);
    else if (m_comboUnit->count() == 1)
        m_comboUnit->setCurrentIndex(0);
}

void GeneralDataPage::showProduct(const ProductData &p)
{
    // GroupCount group rows plus the heading and total rows.
    BuildGroupGrid(3, p.GroupCount + 2);
    m_keptGroups = p.GroupCount;
    for (int r = 1; r <= m_gridUsers->rowCount() - 2; ++r) {
        if (r >= int(p.Groups.size()))
            break;
        SetCellText(m_gridUsers, r, 1, QString::fromStdString(p.Groups[r].Name));
        // Shares are shown in the default number text here but as "#0.00" after accept;
        // showsRecord accepts either form.
        SetCellText(m_gridUsers, r, 2, DefaultNumberText(p.Groups[r].Percent));
    }
    showTotal();
    m_txtName->setText(QString::fromStdString(p.Name));
    m_txtName->setCursorPosition(0);
    m_txtVar[0]->setText(QString::number(p.WarrantyDays));
    m_txtVar[1]->setText(QString::number(p.GroupCount));
    m_txtLote->setText(QString::number(p.LotSize));
    m_comboUnit->setEditText(FailureUnit);
}

void GeneralDataPage::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    // Keeps "Aceitar" aligned with the grid's left edge and a fixed 500 twips above the panel's
    // bottom edge as the panel resizes.
    m_cmdAceitar->move(m_gridUsers->x(), height() - m_cmdAceitar->height() - TwipsToPixels(500));
}

bool GeneralDataPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QGroupBox::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter) {
        // Enter in the group-count box first applies the count, then moves on; other keys go
        // through unchanged.
        if (watched == m_txtVar[1])
            TxtVar1_Enter();
        focusNextChild(); // Enter moves on as Tab does
        return true;
    }
    return false;
}

void GeneralDataPage::TxtName_Change(const QString &text)
{
    // Written to the record at every keystroke, before and without any accept.
    CurrentProduct.Name = text.toStdString();
    emit productNameChanged(text);
}

void GeneralDataPage::ComboUnit_DropDown()
{
    const QString text = m_comboUnit->currentText();
    // Signals are blocked so that clearing the list does not fire ComboUnit_Change with empty text
    // and wipe FailureUnit; the typed text is restored afterwards.
    const QSignalBlocker block(m_comboUnit);
    m_comboUnit->clear();
    // A sorted list box: alphabetical whatever the case, as the product list sorts its names.
    QStringList units = ReadUnits();
    QCollator collator(RegionalLocale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // A stable sort, so units the collator treats as equal keep the order ReadUnits gave them.
    std::stable_sort(units.begin(), units.end(), [&collator](const QString &a, const QString &b) {
        return collator.compare(a, b) < 0;
    });
    m_comboUnit->addItems(units);
    // No item stays selected; the box shows the text it had before the reload.
    m_comboUnit->setCurrentIndex(-1);
    m_comboUnit->setEditText(text);
}

void GeneralDataPage::ComboUnit_Change(const QString &text)
{
    FailureUnit = text;
    // "km" shows "km/dia" in the read-only box.
    m_txtUnit->setText(text + QStringLiteral("/dia"));
    emit unitChanged(text);
}

void GeneralDataPage::TxtVar0_Change(const QString &text)
{
    // "0" becomes "1", "-30" becomes "30" and "360.9" becomes "360". The setText call fires this
    // slot again, but the normalised text then equals itself and the slot stops.
    const QString normal = QString::number(PositiveWhole(text), 'f', 0);
    if (normal != text)
        m_txtVar[0]->setText(normal);
}

void GeneralDataPage::TxtVar1_Enter()
{
    const double v = PositiveWhole(m_txtVar[1]->text());
    // A count over 32767 warns and leaves the grid as it was.
    if (!Whole16(v, 1)) {
        ShowMessage(QStringLiteral("O número de grupos de usuários deve ser um número inteiro "
                                   "entre 1 e 32767."),
                    Texts::WarningTitle, MessageIcon::Warning);
        return;
    }
    setGroupRows(static_cast<int>(v));
}

bool GeneralDataPage::groupRowHoldsData(int row) const
{
    if (!CellText(m_gridUsers, row, 1).trimmed().isEmpty() ||
        !CellText(m_gridUsers, row, 2).trimmed().isEmpty())
        return true;
    // Beyond typed text, only rows still aligned with a stored group can hold data: the factors
    // and model set on that group.
    if (row > m_keptGroups || row >= int(CurrentProduct.Groups.size()))
        return false;
    const UserGroup &g = CurrentProduct.Groups[row];
    return g.LocationGiven || g.GammaGiven || g.ThetaGiven || g.AccelFactor != 1 ||
           g.ReductionFactor != 1;
}

bool GeneralDataPage::setGroupRows(int n)
{
    // Only shrinking can ask: going from 5 groups to 2 with data in rows 3 and 5 names "dos grupos
    // 3 a 5". Declining restores the box to the current count.
    if (n < m_groupRows) {
        int first = 0;
        int last = 0;
        for (int r = n + 1; r <= m_groupRows; ++r) {
            if (groupRowHoldsData(r)) {
                first = first ? first : r;
                last = r;
            }
        }
        if (first) {
            const QString which = first == last
                                      ? QStringLiteral("do grupo %1").arg(first)
                                      : QStringLiteral("dos grupos %1 a %2").arg(first).arg(last);
            const Answer answer =
                Ask(QStringLiteral("Com %1 grupos, os dados %2 (nome, percentual, fatores e "
                                   "modelo de uso) serão descartados. Deseja continuar?")
                        .arg(n)
                        .arg(which),
                    QStringLiteral("Atenção"), MessageIcon::Question, Buttons::YesNo);
            if (answer != Answer::Yes) {
                m_txtVar[1]->setText(QString::number(m_groupRows));
                return false;
            }
        }
        // Dropped rows are no longer matched with stored groups, even if the count grows again.
        m_keptGroups = std::min(m_keptGroups, n);
    }
    m_txtVar[1]->setText(QString::number(n));
    BuildGroupGrid(3, n + 2);
    // A grid count that differs from the record's withdraws the acceptance of the groups.
    if (n != CurrentProduct.GroupCount)
        GroupsAccepted = false;
    return true;
}

bool GeneralDataPage::showsRecord() const
{
    const ProductData &p = CurrentProduct;
    // Compared as text, so a warranty box showing "0360" already differs from a stored 360.
    if (m_txtVar[0]->text() != QString::number(p.WarrantyDays) ||
        m_txtLote->text() != QString::number(p.LotSize) ||
        m_txtVar[1]->text() != QString::number(p.GroupCount) || m_groupRows != p.GroupCount ||
        int(p.Groups.size()) != p.GroupCount + 1)
        return false;
    for (int i = 1; i <= p.GroupCount; ++i) {
        const UserGroup &g = p.Groups[i];
        const QString share = CellText(m_gridUsers, i, 2);
        if (CellText(m_gridUsers, i, 1).trimmed() != QString::fromStdString(g.Name) ||
            (share != FormatWithSeparator(g.Percent, QStringLiteral("#0.00"), 44) &&
             share != DefaultNumberText(g.Percent)))
            return false;
    }
    return true;
}

bool GeneralDataPage::acceptShown()
{
    // An unchanged panel is not accepted again, so it raises no messages and does not mark the
    // product unsaved.
    return showsRecord() || accept();
}

void GeneralDataPage::BuildGroupGrid(int columns, int rows)
{
    ResizeGrid(m_gridUsers, rows, columns, 1, 1);
    // The grid keeps two extra rows, the heading and the total, which is why n groups always means
    // n + 2 rows.
    m_groupRows = rows - 2;
    const double gridWidth = PixelsToTwips(m_gridUsers->width());
    const double first = std::nearbyint(300 * ScaleX);
    m_gridUsers->setColumnWidth(0, TwipsToPixels(first));
    const double lineWidth = 1;
    for (int k = 1; k < columns; ++k) {
        // Each data column gets half of the width left after column 0 and fixed margins, clamped
        // below at one pixel.
        const double width = std::nearbyint((gridWidth - first - 280) / 2 - lineWidth * 30);
        m_gridUsers->setColumnWidth(k, std::max(1, TwipsToPixels(width)));
    }
    for (int i = 1; i < rows; ++i) {
        SetCellText(m_gridUsers, i, 0, QString::number(i));
        // The former total row, now a group's row, starts empty.
        if (CellText(m_gridUsers, i, 1).trimmed() == QLatin1String("TOTAL")) {
            SetCellText(m_gridUsers, i, 1, QString());
            SetCellText(m_gridUsers, i, 2, QString());
        }
    }
    SetCellText(m_gridUsers, 0, 1, QStringLiteral("Grupos"));
    SetCellText(m_gridUsers, rows - 1, 1, QStringLiteral("TOTAL"));
    SetCellText(m_gridUsers, 0, 2, QStringLiteral("Percentual"));
    showTotal();
    m_gridUsers->clearSelection();
    // The current cell moves to the heading corner without selecting anything.
    m_gridUsers->selectionModel()->setCurrentIndex(m_gridUsers->model()->index(0, 0),
                                                   QItemSelectionModel::NoUpdate);
    SetCellText(m_gridUsers, 0, 0, QString());
}

void GeneralDataPage::showTotal()
{
    double total = 0;
    // Empty shares are skipped; the others are read with a decimal comma accepted.
    for (int i = 1; i <= m_groupRows; ++i) {
        const QString share = CellText(m_gridUsers, i, 2).trimmed();
        if (!share.isEmpty())
            total += NumericValue(CommaToPoint(share));
    }
    SetCellText(m_gridUsers, m_groupRows + 1, 2,
                FormatWithSeparator(total, QStringLiteral("#0.00"), 44));
}

void GeneralDataPage::cmdAceitar_Click()
{
    accept();
}

bool GeneralDataPage::accept()
{
    // What does not fit the record is refused before anything changes. The lot size is read
    // as the other boxes of numbers are ("50,7" as "50.7") and must be whole.
    const auto groups = Whole16(NumericValue(m_txtVar[1]->text()), 1);
    const auto warranty = Whole16(NumericValue(m_txtVar[0]->text()), 1);
    const double lotValue = NumericValue(CommaToPoint(m_txtLote->text()));
    const auto lot = lotValue == std::floor(lotValue) ? Whole16(lotValue, 1) : std::nullopt;
    if (!groups || !warranty || !lot) {
        // Only the first failing box is named, in the order groups, warranty, lot.
        const QString what = !groups     ? QStringLiteral("O número de grupos de usuários")
                             : !warranty ? QStringLiteral("O prazo de garantia (em dias)")
                                         : QStringLiteral("O tamanho do lote");
        ShowMessage(what + QStringLiteral(" deve ser um número inteiro entre 1 e 32767."),
                    Texts::WarningTitle, MessageIcon::Warning);
        return false;
    }

    const int n = *groups;
    // The grid follows the typed count even when Enter was not pressed in the box.
    if (m_groupRows != n && !setGroupRows(n))
        return false;

    GeneralDataAccepted = true;
    emit saveEnabledChanged(true);

    // Indexed from 1 like the grid; an empty share stays unset rather than being read as 0.
    std::vector<TypedGroup> typed(n + 1);
    for (int i = 1; i <= n; ++i) {
        const QString name = CellText(m_gridUsers, i, 1);
        const QString share = CellText(m_gridUsers, i, 2);
        typed[i].name = name.trimmed().toStdString(); // blanks around a name do not count
        if (!share.trimmed().isEmpty())
            typed[i].share = NumericValue(CommaToPoint(share));
    }
    // Rows that kept their place keep their factors and use model, whatever the count did.
    std::vector<UserGroup> kept = CurrentProduct.Groups;
    // Only index 0 and the rows still aligned with the record are offered for reuse: a record of 5
    // groups shrunk to 2 offers 3 entries.
    kept.resize(std::min<std::size_t>(kept.size(), std::size_t(m_keptGroups) + 1));
    AcceptedGroups accepted = AcceptGroups(typed, kept, true);
    // After this accept, every one of the n rows lines up with the record.
    m_keptGroups = n;

    ProductData &p = CurrentProduct;
    EngineInputsChanged();
    p.WarrantyDays = *warranty;
    p.LotSize = *lot;
    p.GroupCount = static_cast<std::int16_t>(n);
    p.Groups = std::move(accepted.groups);
    // The grid shows the groups as AcceptGroups returned them, with shares in "#0.00".
    for (int i = 1; i <= n; ++i) {
        SetCellText(m_gridUsers, i, 1, QString::fromStdString(p.Groups[i].Name));
        SetCellText(m_gridUsers, i, 2,
                    FormatWithSeparator(p.Groups[i].Percent, QStringLiteral("#0.00"), 44));
    }
    showTotal();
    if (accepted.sharesOff)
        ShowMessage(QStringLiteral("Os percentuais fornecidos não somam 100%. Favor, verifique-os "
                                   "e, se necessário, corrija-os."),
                    QStringLiteral("Atenção"), MessageIcon::Warning);

    emit groupsAccepted();
    GroupsAccepted = true;
    UnsavedChanges = true;

    // The analyses sample 20 units a lot unit and share: say at once when that will not fit.
    double shares = 0;
    for (int i = 1; i <= n; ++i)
        shares += p.Groups[i].Percent;
    // A lot of 1638 at 100 % gives 32760 and fits; 1639 gives 32780 and warns, although the lot is
    // still accepted.
    if (20.0 * p.LotSize * shares / 100 > 32767)
        ShowMessage(QStringLiteral("O tamanho do lote foi aceito, mas com esses percentuais as "
                                   "análises não poderão ser feitas: 20 × lote × soma dos "
                                   "percentuais / 100 passa de 32767 (no máximo 1638 unidades a "
                                   "100%). Reduza o tamanho do lote para fazer as análises."),
                    Texts::WarningTitle, MessageIcon::Warning);
    return true;
}
