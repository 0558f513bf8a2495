/*
 * Paints the logo at any size into a square, transparent pixmap: a rounded tile with a vertical
 * gradient, then a curve and a base line. Every coordinate and width is scaled from size.
 */
#include "Logo.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

QPixmap ProgramLogo(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient tile(0, 0, 0, size);
    tile.setColorAt(0, QColor(40, 90, 170));
    tile.setColorAt(1, QColor(15, 45, 110));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    // Each corner radius is an eighth of the size.
    p.drawRoundedRect(QRectF(0, 0, size, size), size / 8.0, size / 8.0);

    // A Weibull density with shape 2, over its axis.
    const double margin = size * 0.15;
    const double w = size - 2 * margin;
    const double h = size - 2 * margin;
    QPainterPath curve;
    for (int i = 0; i <= 40; ++i) {
        const double t = 2.5 * i / 40.0;
        // 2t·e^(−t²) peaks near t = 0.707 with a value of about 0.858, so dividing by 0.86 brings
        // the peak just under the full height h. At t = 2.5, f is about 0.011, so the curve ends
        // almost on the axis.
        const double f = 2 * t * std::exp(-t * t) / 0.86;
        const QPointF point(margin + w * i / 40.0, size - margin - h * f);
        if (i == 0)
            curve.moveTo(point);
        else
            curve.lineTo(point);
    }
    // The pen widths have lower limits so that small icons still get visible lines.
    p.setPen(QPen(QColor(250, 200, 60), std::max(1.5, size / 24.0)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    p.setPen(QPen(Qt::white, std::max(1.0, size / 40.0)));
    p.drawLine(QPointF(margin, size - margin), QPointF(size - margin, size - margin));
    return pixmap;
}
