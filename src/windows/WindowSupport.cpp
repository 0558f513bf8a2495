/*
 * Builds and reads the number boxes that windows use. LabelledBoxes lays boxes out in a grid and
 * makes each label its box's buddy and accessible name. BoxNumber and BoxWholeNumber read the
 * typed text as a C-locale number once commas become points. RefuseBox warns using that accessible
 * name, so it names a label only for boxes that passed through LabelledBoxes. EngineInputsChanged
 * forwards to the analysis host, if one exists.
 */
#include "WindowSupport.h"

#include "AnalysisHost.h"
#include "model/MessageTexts.h"
#include "model/NumericText.h"
#include "shell/Platform.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <QWidget>

#include <cmath>

namespace {

// Event filter that selects the whole text of the line edit it watches each time that edit gains
// focus.
class SelectAllFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The static_cast holds because SelectAllOnFocus installs this filter only on a QLineEdit.
        if (event->type() == QEvent::FocusIn) {
            // After the press that gave the focus has placed the cursor.
            auto *box = static_cast<QLineEdit *>(watched);
            // The box is the timer's context object, so the queued selectAll is dropped if the box
            // is destroyed first.
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
        }
        // Returning false lets the focus event reach the box as usual.
        return false;
    }
};

} // namespace

void FocusNextControl(QWidget *widget)
{
    // Only a key press is built, with no release, and sendEvent delivers it synchronously to the
    // widget.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &tab);
}

void SelectAllOnFocus(QLineEdit *box)
{
    // The filter is parented to the box, so it is deleted with it.
    box->installEventFilter(new SelectAllFilter(box));
}

QLineEdit *NumberBox(QWidget *parent, const QString &name, const QString &text)
{
    auto *box = new QLineEdit(text, parent);
    box->setObjectName(name);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return box;
}

QGridLayout *LabelledBoxes(QWidget *parent, std::initializer_list<LabelledBox> boxes, int perRow,
                           QObject *filter)
{
    auto *grid = new QGridLayout;
    // Pair i goes to row i / perRow, label column 2 * (i % perRow) and box column one to its
    // right; with perRow 2, the fourth pair (i = 3) lands in row 1, columns 2 and 3.
    int i = 0;
    for (const LabelledBox &field : boxes) {
        auto *label = new QLabel(QString::fromUtf8(field.label), parent);
        // The buddy lets the label's mnemonic move the focus to the box.
        label->setBuddy(field.box);
        field.box->setAccessibleName(label->text());
        grid->addWidget(label, i / perRow, 2 * (i % perRow));
        grid->addWidget(field.box, i / perRow, 2 * (i % perRow) + 1);
        // The filter is shared by every box and not owned here; the caller keeps it alive and
        // gives the returned grid, which has no parent, to a widget.
        field.box->installEventFilter(filter);
        ++i;
    }
    return grid;
}

std::optional<double> BoxNumber(const QLineEdit *box)
{
    // "12,5" becomes "12.5" and reads as 12.5 whatever the system locale is.
    const QString text = CommaToPoint(box->text().trimmed());
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    // Infinite and NaN results count as no number.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> BoxWholeNumber(const QLineEdit *box, int low, int high)
{
    const auto value = BoxNumber(box);
    // The range is inclusive and is checked on the double before the cast, so the cast cannot
    // overflow; "3,0" gives 3, "3,5" gives none.
    if (!value || *value != std::floor(*value) || *value < low || *value > high)
        return std::nullopt;
    return static_cast<int>(*value);
}

std::nullopt_t RefuseBox(QLineEdit *box)
{
    ShowMessage(
        QStringLiteral("Valor inválido em \"%1\". Favor, corrija.").arg(box->accessibleName()),
        Texts::WarningTitle, MessageIcon::Warning);
    // Focus first, then select, so the user's next keystroke replaces the bad text.
    box->setFocus();
    box->selectAll();
    // Returning nullopt lets a reader write return RefuseBox(box); from a function that returns an
    // optional.
    return std::nullopt;
}

void EngineInputsChanged()
{
    // When no host exists, the change is dropped.
    if (AnalysisHost *host = AnalysisHost::instance())
        host->inputsChanged();
}
