#pragma once

// Controls at the design places of the old layouts, given in twips (15 twips a logical pixel).

#include <QColor>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QWidget;

// Places a control at a design rectangle given in twips.
void SetTwipsGeometry(QWidget *widget, double left, double top, double width, double height);

// Builds the controls of one parent at their design places.
class TwipsLayout
{
public:
    explicit TwipsLayout(QWidget *parent) : m_parent(parent) {}

    // A label (unnamed when the name is empty), one line high unless told.
    QLabel *label(const QString &name, const QString &text, double left, double top, double width,
                  double height = 255) const;
    // A text box, 330 twips high unless told.
    QLineEdit *box(const QString &name, double left, double top, double width,
                   double height = 330) const;
    // A drawn line: a filled rectangle of the colour.
    QFrame *line(const QString &name, double left, double top, double width, double height,
                 const QColor &colour) const;
    // Any control of this parent at a design place.
    template <typename W>
    W *place(W *widget, double left, double top, double width, double height) const
    {
        SetTwipsGeometry(widget, left, top, width, height);
        return widget;
    }

private:
    QWidget *m_parent;
};
