/*
 * Shows the splash dialog, laying out the logo and the labels in twips on a fixed-size, frameless,
 * always-on-top window centred on the screen. One timer drives what follows: its first tick (500
 * ms) shows the main window and raises the splash, then the interval grows to 1500 ms, and the
 * second tick closes the dialog. The busy pointer is set in the constructor and cleared in
 * closeEvent, so every way of closing restores it.
 */
#include "OpenForm.h"

#include "Logo.h"
#include "Platform.h"
#include "TwipsLayout.h"
#include "WindowPlacement.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTimer>

namespace {

// Places the label through TwipsLayout from the rectangle's twip values, then changes a copy of
// its font and sets it back. Word wrap makes long texts break inside the given width instead of
// running past it.
QLabel *AddLabel(QWidget *parent, const QString &name, const QString &text, const QRect &twips,
                 double pointSize, bool bold = false)
{
    QLabel *label =
        TwipsLayout(parent).label(name, text, twips.x(), twips.y(), twips.width(), twips.height());
    QFont font = label->font();
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

} // namespace

OpenForm::OpenForm(QWidget *mainWindow, QWidget *parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("OpenForm"));
    setFixedSize(TwipsToPixels(7380), TwipsToPixels(4410));
    setAutoFillBackground(true);

    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    // Must come after setFixedSize so that rect() already has the final size and the box outlines
    // the whole window.
    frame->setGeometry(rect());

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("imgLogo"));
    logo->setPixmap(ProgramLogo(96));
    // The position is in twips but the size is 96 pixels, matching the 96-pixel logo requested
    // above.
    logo->setGeometry(TwipsToPixels(480), TwipsToPixels(840), 96, 96);

    AddLabel(this, QStringLiteral("lblProductName"), QStringLiteral("Veltrio 2000"),
             QRect(2520, 720, 4560, 720), 24, true);
    AddLabel(this, QStringLiteral("lblPlatform"), QStringLiteral("Windows 95"),
             QRect(2520, 1500, 4560, 420), 14);
    AddLabel(this, QStringLiteral("lblVersion"),
             QStringLiteral("Version %1.%2.%3")
                 .arg(VELTRIO_VERSION_MAJOR)
                 .arg(VELTRIO_VERSION_MINOR)
                 .arg(VELTRIO_VERSION_PATCH),
             QRect(2520, 1980, 4560, 360), 11);
    AddLabel(this, QStringLiteral("lblCompany"), QStringLiteral("Análise de prazos de garantia"),
             QRect(2520, 2520, 4560, 300), 9);
    AddLabel(this, QStringLiteral("lblCopyright"),
             QStringLiteral("© Os autores do Veltrio 2000. GPL versão 3 ou posterior."),
             QRect(480, 3240, 6600, 300), 8);
    AddLabel(this, QStringLiteral("lblWarning"),
             QStringLiteral("Este programa é protegido por leis de direitos autorais. Os "
                            "resultados são estimativas e devem ser conferidos pelo usuário."),
             QRect(480, 3600, 6600, 600), 8);

    // Parented to the dialog, so it is deleted with it.
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("TimerOpening"));
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, &OpenForm::TimerOpening_Timer);

    CentreOnScreen(this, VerticalPlace::Centre, ScreenArea::Whole);

    m_timer->start();
    // Cleared again only in closeEvent.
    SetBusyPointer(true);
}

void OpenForm::TimerOpening_Timer()
{
    ++m_ticks;
    if (m_ticks == 1) {
        if (m_mainWindow)
            m_mainWindow->show();
        // The main window shows over everything; the splash stays in front for its last 1.5 s.
        raise();
        // Changing the interval of a running QTimer restarts it, so the closing tick comes 1500 ms
        // after this one.
        m_timer->setInterval(1500);
        return;
    }
    m_timer->stop();
    close();
}

void OpenForm::closeEvent(QCloseEvent *event)
{
    // The dialog can be closed before the second tick, so the timer is stopped here too, or a late
    // tick would call close again.
    m_timer->stop();
    SetBusyPointer(false);
    QDialog::closeEvent(event);
}
