#include "TwipsLayout.h"

#include "Platform.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

void SetTwipsGeometry(QWidget *widget, double left, double top, double width, double height)
{
    widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                        TwipsToPixels(height));
}

QLabel *TwipsLayout::label(const QString &name, const QString &text, double left, double top,
                           double width, double height) const
{
    auto *label = new QLabel(text, m_parent);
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
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, colour);
    line->setPalette(palette);
    return place(line, left, top, width, height);
}
