/*
 * Shows two radio buttons for the chart copy format, checked according to ChartCopyFormat, and
 * writes that global as soon as one is clicked. OK only closes the dialog, so there is nothing to
 * cancel: closing by the frame keeps any click already made.
 */
#include "FrmOptions.h"

#include "Platform.h"
#include "WindowPlacement.h"
#include "model/AppState.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Converts a rectangle given in design units to pixels by passing each of its four values through
// TwipsToPixels.
QRect Twips(int left, int top, int width, int height)
{
    return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}

} // namespace

FrmOptions::FrmOptions(QWidget *parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Opções"));
    setFixedSize(TwipsToPixels(3735), TwipsToPixels(1830));

    auto *frame = new QGroupBox(QStringLiteral("Copiar Gráficos Como ... "), this);
    frame->setObjectName(QStringLiteral("FrameFormat"));
    frame->setGeometry(Twips(120, 120, 3495, 975));
    const char *captions[] = {"Bitmap", "Metafile"};
    for (int i = 0; i < 2; ++i) {
        m_optFormat[i] = new QRadioButton(QString::fromLatin1(captions[i]), frame);
        m_optFormat[i]->setObjectName(QStringLiteral("OptFormat(%1)").arg(i));
        // The two buttons sit at x 240 and 1920 inside the frame, 1680 design units apart.
        m_optFormat[i]->setGeometry(Twips(240 + 1680 * i, 420, 1455, 315));
    }
    m_optFormat[ChartCopyFormat == ChartCopyBitmap ? 0 : 1]->setChecked(true);
    for (int i = 0; i < 2; ++i)
        connect(m_optFormat[i], &QRadioButton::clicked, this, [this, i] { OptFormat_Click(i); });

    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    // 3735 − 120 − 1095 = 2520, so the button's right edge sits 120 units inside the dialog, the
    // same margin the frame keeps (120 + 3495 = 3615).
    ok->setGeometry(Twips(3735 - 120 - 1095, 1260, 1095, 405));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    CentreOnScreen(this, VerticalPlace::UpperThird);
}

void FrmOptions::OptFormat_Click(int index)
{
    // Index 0 selects bitmap; any other index selects metafile.
    ChartCopyFormat = index == 0 ? ChartCopyBitmap : ChartCopyMetafile;
}
