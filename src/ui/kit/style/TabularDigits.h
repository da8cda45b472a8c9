#pragma once

#include <QFont>
#include <QString>

class QPainter;
class QRectF;

// Text whose digits take equal widths, so a figure does not shift as it changes: each digit sits
// centred in a cell as wide as the font's widest digit; every other run of characters keeps its
// own advance. (Qt 6.4 cannot ask the font for its tabular figures.)
class TabularDigits
{
public:
    explicit TabularDigits(const QFont &font);

    // The width the text takes.
    qreal width(const QString &text) const;
    // The text cut at the end with an ellipsis so that it fits `available` (whole when it fits).
    QString elided(const QString &text, qreal available) const;
    // Draws one line of text in the rectangle with the horizontal and vertical alignment given.
    void draw(QPainter &painter, const QRectF &rect, Qt::Alignment alignment, const QString &text) const;

    qreal digitCell() const { return m_digitCell; }

private:
    QFont m_font;
    qreal m_digitCell = 0;
};
