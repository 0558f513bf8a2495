#pragma once

// Controls at the design places of the old layouts, given in twips (15 twips a logical pixel).

#include <QColor>
#include <QFont>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QWidget;

// The font the windows were designed with, or the nearest one installed (Liberation Sans has the
// metrics of Arial), so that texts fit their design places.
QFont DesignFont(double pointSize);

// A control's name with its array index, as the designs name them: "Frame(0)".
QString Indexed(const char *name, int index);

// Places a control at a design rectangle given in twips.
void SetTwipsGeometry(QWidget *widget, double left, double top, double width, double height);
// The same for a resize rule: a rule that leaves no room (width or height not above 0) leaves
// the control where it was.
void FitTwipsGeometry(QWidget *widget, double left, double top, double width, double height);
// Moves a control to a place given in twips.
void MoveTwips(QWidget *widget, double left, double top);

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
