#pragma once

#include "platform/vpnapi/XQVPNConnectionState.h"
#include "ui/mainwindow/locations/LocationsListDecisions.h"

#include <QCache>
#include <QPixmap>
#include <QStyledItemDelegate>

#include <functional>

class SelectableTableRowView;

namespace linguaset {
class Localizer;
}

// Paints the rows of the locations list: section headers (title, fold indicator) and locations
// (round flag, name with the search match stressed, three service indicators and the status part:
// a connected or connecting label, or the connect or disconnect button while hovered).
class NetworkRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    struct Environment
    {
        std::function<XQVPNConnectionState()> connectionState;
        std::function<bool()> alwaysOn;
    };

    // Where the parts of a location row go, for painting and hit tests.
    struct Geometry
    {
        QRectF background;
        QRectF flag;
        QRectF title;
        QRectF status;
        QRectF indicators[3]; // split tunnelling, DNS filtering, private DNS (empty when hidden)
    };
    static Geometry geometry(const QRectF &rowRect, const bool shown[3]);

    static QColor selectedColor(); // "#1B273A"
    static QColor hoverColor();
    static QColor headerTitleColor();

    NetworkRowDelegate(linguaset::Localizer &localizer, Environment environment, QObject *parent = nullptr);

    void setHoveredRow(int row) { m_hoveredRow = row; }
    int hoveredRow() const { return m_hoveredRow; }

    // The status part of a row as it is painted now; none when hidden.
    std::optional<NetworkCellStatusViewState> statusOf(const QModelIndex &index) const;
    // True when the point (in the row's coordinates of rowRect) is on the row's status button.
    bool isOnStatusButton(const QModelIndex &index, const QRectF &rowRect, const QPointF &point) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    static constexpr qreal rowCornerRadius = 5;

    void paintHeader(QPainter *painter, const QRectF &rect, const QModelIndex &index) const;
    void paintLocation(QPainter *painter, const QRectF &rect, const QModelIndex &index) const;
    void paintTitle(QPainter *painter, const QRectF &rect, const QString &name, const QString &search,
                    bool selected) const;
    void paintStatus(QPainter *painter, const QRectF &rect, NetworkCellStatusViewState state) const;
    QPixmap flagPixmap(const QString &source, qreal dpr) const;

    linguaset::Localizer &m_localizer;
    Environment m_env;
    // The selection of the current location's row (the kit's selectable row view).
    SelectableTableRowView *m_rowView;
    int m_hoveredRow = -1;
    mutable QCache<QString, QPixmap> m_flags{512};
};
