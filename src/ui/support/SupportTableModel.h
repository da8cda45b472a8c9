#pragma once

#include "ui/support/SupportTab.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

namespace linguaset {
class Localizer;
}

// The support rows as a list model: title, description and icon of each row.
class SupportTableModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { DescriptionRole = Qt::UserRole + 1, IconRole };

    explicit SupportTableModel(linguaset::Localizer &localizer, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void setTabs(const QList<SupportTab> &tabs, bool localLogs);
    const QList<SupportTab> &tabs() const { return m_tabs; }
    SupportTabInfo info(int row) const;

private:
    linguaset::Localizer &m_localizer;
    QList<SupportTab> m_tabs;
    bool m_localLogs = false;
};

// Paints one support row: the hover background, the icon, title and description, and the arrow
// (its hovered image under the pointer).
class SupportCellDelegate : public QStyledItemDelegate
{
public:
    static constexpr int rowHeight = 72;
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
