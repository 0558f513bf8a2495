/*
 * Builds the fixed-size about dialog in code: a centred logo, lines of centred text, a sunken
 * rule, a left-aligned notice, and a default OK button that accepts the dialog. Positions and
 * sizes are given in twips and converted with TwipsToPixels or TwipsLayout. The logo is the
 * exception, being placed as 48 pixels square.
 */
#include "About.h"

#include "Logo.h"
#include "Platform.h"
#include "TwipsLayout.h"
#include "WindowPlacement.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

QLabel *AddLine(QWidget *parent, const QString &name, const QString &text, int top, int height,
                Qt::Alignment alignment = Qt::AlignHCenter | Qt::AlignTop)
{
    // Every line shares left 240 and width 6030, the same as the rule below, so text and rule line
    // up. Word wrap lets a line take more rows within its height.
    QLabel *label = TwipsLayout(parent).label(name, text, 240, top, 6030, height);
    label->setAlignment(alignment);
    label->setWordWrap(true);
    return label;
}

} // namespace

About::About(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("Sobre o Veltrio"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    // The size is fixed before the logo is placed, because the logo's left edge is computed from
    // width().
    setFixedSize(TwipsToPixels(6510), TwipsToPixels(5535));

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setPixmap(ProgramLogo(48));
    // The logo is centred horizontally, (width - 48) / 2 pixels from the left.
    picture->setGeometry((width() - 48) / 2, TwipsToPixels(120), 48, 48);

    QLabel *product =
        AddLine(this, QStringLiteral("Label1"),
                QStringLiteral("Veltrio 2000  para Windows 95 e Windows NT"), 900, 300);
    QFont bold = product->font();
    bold.setBold(true);
    product->setFont(bold);
    AddLine(this, QStringLiteral("Label2"),
            QStringLiteral("© Os autores do Veltrio 2000. GPL versão 3 ou posterior."), 1230, 300);
    AddLine(this, QStringLiteral("Label3"), QStringLiteral("Desenvolvido em C++ com Qt (LGPL v3)."),
            1560, 300);
    AddLine(this, QStringLiteral("Label4"), QStringLiteral("Gráficos: QCustomPlot (GPL v3)."), 1860,
            300);
    AddLine(this, QStringLiteral("Label5"),
            QStringLiteral("Autores: equipe de engenharia de confiabilidade do Veltrio."), 2160,
            300);
    // This line is taller than the others so that the three rows of its text fit.
    QLabel *contact = AddLine(this, QStringLiteral("Label10(1)"), QString(), 2490, 780);
    contact->setText(QStringLiteral("Equipe Veltrio") + QChar('\r') + QChar('\n') +
                     QStringLiteral("Suporte: consulte o responsável pela instalação") +
                     QChar('\r') + QChar('\n') + QStringLiteral("suporte@veltrio.example"));

    auto *rule = new QFrame(this);
    rule->setObjectName(QStringLiteral("Line1"));
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(TwipsToPixels(240), TwipsToPixels(3360), TwipsToPixels(6030), 2);

    AddLine(this, QStringLiteral("lblDisclaimer"),
            QStringLiteral("Aviso: os resultados deste programa são estimativas obtidas de "
                           "modelos e dos dados fornecidos pelo usuário. Confira-os antes de "
                           "decidir prazos de garantia ou o porte da assistência técnica."),
            3480, 1200, Qt::AlignLeft | Qt::AlignTop);

    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    // As the default button, it is pressed when the user presses Enter.
    ok->setDefault(true);
    ok->setGeometry(TwipsToPixels(5040), TwipsToPixels(4860), TwipsToPixels(1215),
                    TwipsToPixels(375));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // Centring comes last, once the size is fixed.
    CentreOnScreen(this, VerticalPlace::UpperThird);
}
