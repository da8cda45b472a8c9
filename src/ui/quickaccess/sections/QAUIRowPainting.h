#pragma once

#include "ui/kit/assets/NSImage.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// Drawing shared by the quick-access section rows.
namespace qauirows {

// Roles of the rows' models.
enum Role : int {
    TitleRole = Qt::UserRole + 1,
    ValueRole,
    KindRole,
    NetworkIdRole,
    FlagRole,       // NSImage
    HasNetworkRole, // the row shows a location
    IsOnRole,
    BadgeColorRole,
    BadgeTextRole,
    IsButtonRole,  // state area shows its button
    CheckIconRole, // status line shows the check icon
};

QColor textColor();      // white
QColor secondaryColor(); // captions and values
QColor hoverColor();     // "#FFFFFF0D"
QFont titleFont();
QFont smallFont();

// The circular flag (a neutral disc without an image).
void drawFlag(QPainter *painter, const QRectF &rect, const NSImage &flag);
// Elided text in rect, vertically centred.
void drawText(QPainter *painter, const QRectF &rect, const QString &text, const QFont &font,
              const QColor &color, Qt::Alignment alignment = Qt::AlignLeft);
// The accent-blue button with a white centred title.
void drawButton(QPainter *painter, const QRectF &rect, const QString &title);
// Width of a button with this title.
qreal buttonWidth(const QString &title);
// The rounded hover fill of a row.
void drawHover(QPainter *painter, const QRectF &rect);

} // namespace qauirows
