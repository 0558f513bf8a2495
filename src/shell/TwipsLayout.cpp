/*
 * Converts design rectangles given in twips into pixel geometry through TwipsToPixels, and
 * TwipsLayout builds labels, text boxes and filled lines as children of its parent. Each builder
 * creates the widget, names it, and sends it through place(), which calls SetTwipsGeometry.
 * Because nothing here uses a Qt layout manager, every control stays at the fixed pixel rectangle
 * it was given until it is moved again.
 */
#include "TwipsLayout.h"

#include "Platform.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

QFont DesignFont(double pointSize)
{
    QFont font;
    // Qt tries the families in this order and uses the first one installed.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    // When none of the listed families is present, the hint still steers Qt to some sans-serif
    // face.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    return font;
}

void SetTwipsGeometry(QWidget *widget, double left, double top, double width, double height)
{
    // Each value is converted on its own: at 15 twips a pixel, left 1440 and width 2880 become 96
    // and 192 pixels.
    widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                        TwipsToPixels(height));
}

void FitTwipsGeometry(QWidget *widget, double left, double top, double width, double height)
{
    if (width > 0 && height > 0)
        SetTwipsGeometry(widget, left, top, width, height);
}

void MoveTwips(QWidget *widget, double left, double top)
{
    widget->move(TwipsToPixels(left), TwipsToPixels(top));
}

QString Indexed(const char *name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

QLabel *TwipsLayout::label(const QString &name, const QString &text, double left, double top,
                           double width, double height) const
{
    // The parent owns the label through Qt's parent-child tree and deletes it with itself.
    auto *label = new QLabel(text, m_parent);
    // An empty name leaves the label with Qt's empty object name, so no lookup by name can find
    // it.
    if (!name.isEmpty())
        label->setObjectName(name);
    return place(label, left, top, width, height);
}

QLineEdit *TwipsLayout::box(const QString &name, double left, double top, double width,
                            double height) const
{
    auto *box = new QLineEdit(m_parent);
    box->setObjectName(name);
    return place(box, left, top, width, height);
}

QFrame *TwipsLayout::line(const QString &name, double left, double top, double width, double height,
                          const QColor &colour) const
{
    auto *line = new QFrame(m_parent);
    line->setObjectName(name);
    // With no frame, only the filled background shows, so the rectangle reads as a solid bar of
    // the colour.
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, colour);
    line->setPalette(palette);
    return place(line, left, top, width, height);
}
